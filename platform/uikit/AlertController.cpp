/*
 * Shows a title, a message, actions and text fields as a modal screen: a full-size backdrop view
 * holding one AlertBox. Until loadView has made that box, the setters only store what they are
 * given. From then on, each change to the content runs rebuild, which hands the box its whole
 * content again and places it. A tapped button comes back as an index into the action list, and
 * tapAction marks the controller answered, dismisses it and leaves the handler to the dismissal's
 * completion.
 */
#include "platform/uikit/AlertController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/LayoutContainerView.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Screen.h"

namespace ui {

UI_AUTOMATION_REGISTER(alertControllerVerbs) { ListAutomation::registerVerbs(); }

// The link to the box is empty until rebuild first runs with a box. A change before that is only
// stored, and rebuild copies it into the button's spec later.
void AlertAction::setEnabled(bool v) {
  enabled_ = v;
  if (auto box = box_.lock()) box->setButtonEnabled(index_, v);
}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
  // The base setter is called directly since there is no box to rebuild yet. Without a title the
  // base's own value stays, and titled() counts an empty one as none.
  if (title) ViewController::setTitle(*title);
  // It shows over the presenting screen, which stays on screen beneath.
  setModalPresentationStyle(ModalPresentationStyle::Custom);
}

AlertController::~AlertController() = default;

void AlertController::setMessage(std::optional<std::string> m) {
  message_ = std::move(m);
  rebuild();
}

void AlertController::setTitle(const std::string& title) {
  ViewController::setTitle(title);
  rebuild();
}

// A null action is ignored. The check for a second cancel action comes before any change, so a
// throw leaves the list as it was.
void AlertController::addAction(const AlertActionPtr& action) {
  if (!action) return;
  if (action->style() == AlertActionStyle::Cancel)
    for (const auto& a : actions_)
      if (a->style() == AlertActionStyle::Cancel)
        throw InternalInconsistencyException("an alert controller can only have one action with a style of cancel");
  // The index is the position in the list: the third action gets 2, the same number rebuild puts
  // in its spec, so setEnabled reaches the right button.
  action->index_ = static_cast<std::int64_t>(actions_.size());
  actions_.push_back(action);
  rebuild();
}

// Null clears the preference. Actions are matched by pointer, so an equal title is not enough.
void AlertController::setPreferredAction(const AlertActionPtr& action) {
  if (action && std::find(actions_.begin(), actions_.end(), action) == actions_.end())
    throw InternalInconsistencyException("the preferred action must be one of the alert controller's actions");
  preferredAction_ = action;
  rebuild();
}

void AlertController::addTextFieldWithConfigurationHandler(
    std::function<void(const std::shared_ptr<TextField>&)> configure) {
  if (style_ != AlertControllerStyle::Alert)
    throw InternalInconsistencyException("Text fields can only be added to an alert controller of style alert");
  auto f = std::make_shared<TextField>();
  f->setBorderStyle(TextBorderStyle::RoundedRect);
  f->setBackgroundColor(Color::whiteColor());
  f->setFont(Font::systemFontOfSize(13));
  // The handler runs before the field joins the list, so textFields() does not yet contain it
  // during the call.
  if (configure) configure(f);
  fields_.push_back(f);
  rebuild();
}

bool AlertController::isPopover() const { return style_ == AlertControllerStyle::ActionSheet && isPad(); }

// Gives the popover's anchor in window coordinates. The bar item comes first, but only if its view
// is in a window; otherwise the source view is tried.
std::optional<Rect> AlertController::anchorRect() const {
  auto& pop = const_cast<AlertController*>(this)->popoverPresentationController();
  if (auto item = pop.barButtonItem.lock()) {
    auto v = item->customView() ? item->customView() : item->barView();
    if (v && v->window()) return v->convertRect_toView(v->bounds(), nullptr);
  }
  if (auto v = pop.sourceView.lock()) {
    // An empty source rect at the origin counts as unset and stands for the whole view; an empty
    // one at (10, 20) is kept as a point to show from.
    Rect r = pop.sourceRect.isEmpty() && pop.sourceRect.origin == Point{} ? v->bounds() : pop.sourceRect;
    return v->convertRect_toView(r, nullptr);
  }
  return std::nullopt;
}

void AlertController::rebuild() {
  if (!box_) return;
  std::vector<AlertButtonSpec> specs;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    const auto& a = actions_[i];
    a->box_ = box_;
    specs.push_back({a->title(), a->style(), static_cast<std::int64_t>(i), a->isEnabled(), a == preferredAction_});
  }
  std::optional<std::string> title;
  if (titled()) title = this->title();
  box_->setContent(title, message_, specs, fields_);
  layoutBox();
}

void AlertController::loadView() {
  // The callbacks below hold the controller weakly because it owns the view and the box that keep
  // them; a strong reference would be a cycle that never frees it.
  std::weak_ptr<AlertController> weak = sharedAs<AlertController>();
  auto v = std::make_shared<LayoutContainerView>(Screen::mainScreen().bounds(), [weak] {
    if (auto a = weak.lock()) a->layoutBox();
  });
  bool popover = isPopover();
  v->setBackgroundColor(popover ? Color::clearColor() : Color(0, 0, 0, 0.4));
  v->setOpaque(false);
  v->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  if (popover) {
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addAction([weak](const std::shared_ptr<GestureRecognizer>&) {
      if (auto a = weak.lock()) a->tapOutside();
    });
    v->addGestureRecognizer(tap);
  }
  // The view is set before rebuild runs, because layoutBox works only on a view that is already
  // loaded.
  setView(v);
  box_ = std::make_shared<AlertBox>(style_ == AlertControllerStyle::Alert ? AlertBox::Kind::Alert
                                    : popover                           ? AlertBox::Kind::Popover
                                                                        : AlertBox::Kind::Sheet);
  box_->setOnButton([weak](std::int64_t index) {
    auto a = weak.lock();
    if (a && index >= 0 && index < static_cast<std::int64_t>(a->actions_.size()))
      a->tapAction(a->actions_[static_cast<std::size_t>(index)]);
  });
  v->addSubview(box_);
  rebuild();
}

void AlertController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (isPopover() && !anchorRect())
    ns::Log("Warning: an action sheet on the pad needs its popover's bar item or source view; shown in the middle");
  layoutBox();
  if (!fields_.empty()) fields_.front()->becomeFirstResponder();
}

// Placement is worked out in window coordinates, the ones anchorRect uses, and then converted back
// into the view's own for the frame.
void AlertController::layoutBox() {
  auto v = viewIfLoaded();
  if (!v || !box_) return;
  Rect inWindow = v->window() ? v->convertRect_toView(v->bounds(), nullptr) : v->bounds();
  Rect frame = placeAlertBox(*box_, inWindow, isPopover() ? anchorRect() : std::nullopt);
  box_->setFrame(v->convertRect_fromView(frame, nullptr));
}

// The answered flag is set before the dismissal starts, so a second tap while it runs returns
// false. A disabled action leaves the flag alone, and another action can still be tapped.
bool AlertController::tapAction(const AlertActionPtr& action) {
  if (answered_ || !action || !action->isEnabled()) return false;
  answered_ = true;
  // Keeps the controller alive to the end of this method, even if the dismissal drops the last
  // other reference.
  auto self = sharedAs<AlertController>();
  for (auto& f : fields_)
    if (f->isFirstResponder()) Responder::forceResign(*f);
  // The completion holds the action itself, so the handler and its argument outlive the controller
  // if need be. An action without a handler just closes the box.
  dismissViewControllerAnimated_completion(true, [action] {
    if (action->handler()) action->handler()(action);
  });
  return true;
}

void AlertController::tapOutside() {
  if (!isPopover() || answered_) return;
  for (const auto& a : actions_)
    if (a->style() == AlertActionStyle::Cancel) {
      // A disabled cancel action makes tapAction refuse, so the popover stays open. Without any
      // cancel action, the code below closes it and no handler runs.
      tapAction(a);
      return;
    }
  answered_ = true;
  dismissViewControllerAnimated_completion(true, nullptr);
}

}  // namespace ui
