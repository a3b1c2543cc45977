/*
 * Keeps a sheet's buttons as one list of titles, shows them in an alert box and reports the answer
 * to the delegate. Each show method reduces its source to an optional rectangle, and present turns
 * the list into button specs, fills the box and hands it to the overlay base class. Answers come
 * back as indexes into the same list, pass the canAnswer check and end in finish, which calls the
 * delegate and starts the closing. Cancel and destructive are only remembered indexes, -1 for
 * none.
 */
#include "platform/uikit/ActionSheet.h"

#include "platform/uikit/Automation.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/ToolBar.h"

namespace ui {

UI_AUTOMATION_REGISTER(actionSheetVerbs) { ListAutomation::registerVerbs(); }

namespace {
// A null view gives no anchor, which placeAlertBox accepts: a popover is then centred on the
// screen, and a phone sheet does not use the anchor.
std::optional<Rect> frameInWindow(const std::shared_ptr<View>& v) {
  if (!v) return std::nullopt;
  return v->convertRect_toView(v->bounds(), nullptr);
}
}  // namespace

ActionSheet::ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                         const std::vector<std::string>& otherButtonTitles)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
  if (destructiveButtonTitle) {
    destructiveIndex_ = 0;
    buttons_.push_back(*destructiveButtonTitle);
  }
  for (const auto& t : otherButtonTitles) buttons_.push_back(t);
  if (cancelButtonTitle) {
    // The size before the push is the index the cancel title is about to get: with a destructive
    // title and two others it is 3.
    cancelIndex_ = static_cast<std::int64_t>(buttons_.size());
    buttons_.push_back(*cancelButtonTitle);
  }
}

ActionSheet::~ActionSheet() = default;

std::int64_t ActionSheet::addButtonWithTitle(const std::string& title) {
  buttons_.push_back(title);
  return static_cast<std::int64_t>(buttons_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(std::int64_t index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttons_[static_cast<std::size_t>(index)];
}

// Others need not be contiguous. With destructive at 0, cancel at 1 and a title added later, the
// answer is 2; with no other title it is -1.
std::int64_t ActionSheet::firstOtherButtonIndex() const {
  for (std::int64_t i = 0; i < numberOfButtons(); ++i)
    if (i != cancelIndex_ && i != destructiveIndex_) return i;
  return -1;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) { present(frameInWindow(view)); }

void ActionSheet::showFromTabBar(const std::shared_ptr<TabBar>& tabBar) {
  present(frameInWindow(std::static_pointer_cast<View>(tabBar)));
}

void ActionSheet::showFromToolbar(const std::shared_ptr<ToolBar>& toolbar) {
  present(frameInWindow(std::static_pointer_cast<View>(toolbar)));
}

void ActionSheet::showFromBarButtonItem_animated(const std::shared_ptr<BarButtonItem>& item, bool animated) {
  (void)animated;
  present(item ? frameInWindow(item->customView() ? item->customView() : item->barView()) : std::nullopt);
}

void ActionSheet::showFromRect_inView_animated(Rect rect, const std::shared_ptr<View>& view, bool animated) {
  (void)animated;
  present(view ? std::optional<Rect>(view->convertRect_toView(rect, nullptr)) : std::nullopt);
}

void ActionSheet::present(std::optional<Rect> anchor) {
  auto self = sharedAs<ActionSheet>();
  bool pad = isPad();
  Rect screen = Screen::mainScreen().bounds();
  if (isVisible()) {
    // Shown again (from another place): it moves there.
    setFrame(placeAlertBox(*box(), screen, anchor));
    return;
  }
  // Called before the specs are built, so buttons the delegate adds or changes here still appear
  // in the box.
  if (auto d = delegate_.lock()) d->willPresentActionSheet(*this);
  std::vector<AlertButtonSpec> specs;
  for (std::int64_t i = 0; i < numberOfButtons(); ++i) {
    // Cancel is tested first and wins if both indexes are equal. The spec carries i, so the box
    // reports the sheet's own numbering however it arranges the buttons.
    auto style = i == cancelIndex_        ? AlertActionStyle::Cancel
                 : i == destructiveIndex_ ? AlertActionStyle::Destructive
                                          : AlertActionStyle::Default;
    specs.push_back({buttons_[static_cast<std::size_t>(i)], style, i, true, false});
  }
  auto box = std::make_shared<AlertBox>(pad ? AlertBox::Kind::Popover : AlertBox::Kind::Sheet);
  box->setContent(title_, std::nullopt, specs, {});
  // The overlay owns the box and the box owns this handler, so a strong pointer here would keep
  // the sheet alive in a cycle.
  std::weak_ptr<ActionSheet> weak = self;
  box->setOnButton([weak](std::int64_t index) {
    if (auto s = weak.lock()) s->tapButtonAtIndex(index);
  });
  std::function<void()> outside;
  // On the phone this stays empty and the window installs no tap recogniser, so a tap beside the
  // sheet does not answer it.
  if (pad)
    outside = [weak] {
      if (auto s = weak.lock()) s->tapOutside();
    };
  Rect frame = placeAlertBox(*box, screen, anchor);
  presentBox(box, frame, !pad, outside, kSlideDuration, [weak] {
    auto s = weak.lock();
    if (!s) return;
    if (auto d = s->delegate_.lock()) d->didPresentActionSheet(*s);
  });
}

void ActionSheet::tapButtonAtIndex(std::int64_t index) {
  if (canAnswer()) finish(index, true, true);
}

void ActionSheet::tapOutside() {
  if (canAnswer()) finish(cancelIndex_, true, true);
}

// Passes clicked as false: the delegate hears will-dismiss and did-dismiss but no click.
void ActionSheet::dismissWithClickedButtonIndex_animated(std::int64_t index, bool animated) {
  if (canAnswer()) finish(index, false, animated);
}

void ActionSheet::finish(std::int64_t index, bool clicked, bool animated) {
  auto self = sharedAs<ActionSheet>();
  auto d = delegate_.lock();
  if (clicked && d) d->actionSheet_clickedButtonAtIndex(*this, index);
  if (d) d->actionSheet_willDismissWithButtonIndex(*this, index);
  // The delegate is looked up again when the delay ends, since it may have gone or been replaced
  // during the slide. By then the window and box are already released.
  closeAfter(animated ? kSlideDuration : 0, [self, index] {
    if (auto del = self->delegate_.lock()) del->actionSheet_didDismissWithButtonIndex(*self, index);
  });
}

}  // namespace ui
