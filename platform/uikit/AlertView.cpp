/*
 * Runs an alert whose buttons are known by index and whose events go to a delegate. Title,
 * message, buttons and fields are only stored until show() copies them into a new AlertBox and
 * hands it to the overlay base class, which owns the window and the timing. Taps and dismissals
 * from code both end in finish, which tells the delegate and starts the closing. The delegate is
 * held weakly and may be gone at any step, so it is locked and checked before it is called.
 */
#include "platform/uikit/AlertView.h"

#include <stdexcept>

#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Screen.h"

namespace ui {

UI_AUTOMATION_REGISTER(alertViewVerbs) { ListAutomation::registerVerbs(); }

AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message,
                     std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                     const std::vector<std::string>& otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
  if (cancelButtonTitle) {
    buttons_.push_back(*cancelButtonTitle);
    cancelIndex_ = 0;
  }
  for (const auto& t : otherButtonTitles) buttons_.push_back(t);
}

AlertView::~AlertView() = default;

std::int64_t AlertView::addButtonWithTitle(const std::string& title) {
  buttons_.push_back(title);
  return static_cast<std::int64_t>(buttons_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(std::int64_t index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttons_[static_cast<std::size_t>(index)];
}

// With the cancel button at 0 this gives 1; with it moved to 2 it gives 0; with a cancel button
// alone it gives -1, which updateFirstOtherButton takes as nothing to do.
std::int64_t AlertView::firstOtherButtonIndex() const {
  for (std::int64_t i = 0; i < numberOfButtons(); ++i)
    if (i != cancelIndex_) return i;
  return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle s) {
  style_ = s;
  // Setting a style, even the same one again, makes new fields: text typed so far is dropped, and
  // fields fetched earlier no longer belong to the alert.
  fields_.clear();
  auto field = [](bool secure, const std::string& placeholder) {
    auto f = std::make_shared<TextField>();
    f->setBorderStyle(TextBorderStyle::RoundedRect);
    f->setBackgroundColor(Color::whiteColor());
    f->setFont(Font::systemFontOfSize(13));
    f->setSecureTextEntry(secure);
    f->setPlaceholder(placeholder);
    return f;
  };
  switch (s) {
    case AlertViewStyle::Default: break;
    case AlertViewStyle::SecureTextInput: fields_.push_back(field(true, "")); break;
    case AlertViewStyle::PlainTextInput: fields_.push_back(field(false, "")); break;
    case AlertViewStyle::LoginAndPasswordInput:
      fields_.push_back(field(false, "Login"));
      fields_.push_back(field(true, "Password"));
      break;
  }
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(std::int64_t index) {
  if (index < 0 || index >= static_cast<std::int64_t>(fields_.size()))
    throw std::out_of_range("textFieldIndex (" + std::to_string(index) +
                            ") is outside of the bounds of the array of text fields");
  return fields_[static_cast<std::size_t>(index)];
}

void AlertView::show() {
  if (isVisible()) return;
  auto self = sharedAs<AlertView>();
  // The delegate hears of the alert before its content is read below, so a title, button or style
  // it changes in this call still shows.
  if (auto d = delegate_.lock()) d->willPresentAlertView(*this);
  std::vector<AlertButtonSpec> specs;
  // Each spec carries the button's own index, so a tap reports that index wherever the box puts
  // the button on the screen.
  for (std::int64_t i = 0; i < numberOfButtons(); ++i)
    specs.push_back({buttons_[static_cast<std::size_t>(i)],
                     i == cancelIndex_ ? AlertActionStyle::Cancel : AlertActionStyle::Default, i, true, false});
  auto box = std::make_shared<AlertBox>(AlertBox::Kind::Alert);
  box->setContent(title_, message_, specs, fields_);
  // The alert owns the fields and the box, so their callbacks refer back to it weakly to avoid a
  // cycle.
  std::weak_ptr<AlertView> weak = self;
  box->setOnButton([weak](std::int64_t index) {
    if (auto a = weak.lock()) a->tapButtonAtIndex(index);
  });
  for (auto& f : fields_)
    f->addAction_forControlEvents(
        [weak](const std::shared_ptr<Control>&) {
          if (auto a = weak.lock()) a->updateFirstOtherButton();
        },
        ControlEvents::EditingChanged);
  Rect frame = placeAlertBox(*box, Screen::mainScreen().bounds(), std::nullopt);
  // No outside-tap callback is given, so a tap beside the alert does not answer it.
  presentBox(box, frame, true, nullptr, kFadeDuration, [weak] {
    auto a = weak.lock();
    if (!a) return;
    if (auto d = a->delegate_.lock()) d->didPresentAlertView(*a);
  });
  // Comes after presentBox because it works on box(), the box being shown. It sets the first other
  // button's state before anything is typed.
  updateFirstOtherButton();
  if (!fields_.empty()) fields_.front()->becomeFirstResponder();
}

void AlertView::updateFirstOtherButton() {
  if (!box()) return;
  std::int64_t first = firstOtherButtonIndex();
  if (first < 0) return;
  auto d = delegate_.lock();
  // The platform asks only while the alert takes text.
  bool enabled = style_ == AlertViewStyle::Default || !d || d->alertViewShouldEnableFirstOtherButton(*this);
  box()->setButtonEnabled(first, enabled);
}

void AlertView::tapButtonAtIndex(std::int64_t index) {
  if (canAnswer()) finish(index, true, true);
}

void AlertView::dismissWithClickedButtonIndex_animated(std::int64_t index, bool animated) {
  if (canAnswer()) finish(index, false, animated);
}

// The delegate is locked once for the clicked and will-dismiss calls, so both reach the same
// object even if the first call sets another delegate. The index is passed on unchecked, so code
// may dismiss with one that has no button, such as -1.
void AlertView::finish(std::int64_t index, bool clicked, bool animated) {
  auto self = sharedAs<AlertView>();
  auto d = delegate_.lock();
  if (clicked && d) d->alertView_clickedButtonAtIndex(*this, index);
  if (d) d->alertView_willDismissWithButtonIndex(*this, index);
  for (auto& f : fields_)
    if (f->isFirstResponder()) Responder::forceResign(*f);
  // The closure holds the alert strongly, keeping it alive until the did-dismiss call. The
  // delegate is looked up afresh there, so one released during the fade is skipped.
  closeAfter(animated ? kFadeDuration : 0, [self, index] {
    if (auto del = self->delegate_.lock()) del->alertView_didDismissWithButtonIndex(*self, index);
  });
}

}  // namespace ui
