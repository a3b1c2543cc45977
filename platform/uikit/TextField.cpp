/*
 * Holds one line of text and runs focus changes and edits through a set order: ask the delegate,
 * change the state, then tell the control's targets and the notification observers. Typing and
 * deleting meet in replaceRange_withText, which refuses unless editing_ is set; becoming and
 * resigning first responder set and clear that flag. The same flag decides which side views show
 * and so how much room the text has. Drawing and automation both take their string from
 * displayedText().
 */
#include "platform/uikit/TextField.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/GraphicsContext.h"

namespace ui {

namespace {
void post(const char* name, const void* object) {
  ns::NotificationCenter::defaultCenter()->postNotificationName(name, object);
}
}  // namespace

TextField::TextField() { setOpaque(false); }

TextField::TextField(Rect frame) : Control(frame) { setOpaque(false); }

void TextField::setText(const std::string& text) {
  text_ = text;
  // An attributed text, when there is one, has the same characters as text_, so a change of the
  // plain text drops it.
  attributedText_.reset();
  setNeedsDisplay();
}

void TextField::setAttributedText(std::optional<AttributedString> text) {
  attributedText_ = std::move(text);
  // Passing no value empties the plain text too, not only its attributes.
  text_ = attributedText_ ? attributedText_->string() : std::string{};
  setNeedsDisplay();
}

void TextField::setAttributedPlaceholder(std::optional<AttributedString> p) {
  attributedPlaceholder_ = std::move(p);
  placeholder_ = attributedPlaceholder_ ? attributedPlaceholder_->string() : std::string{};
  setNeedsDisplay();
}

// A font never set, or set to null, reads as the 17-point system font.
FontPtr TextField::font() const { return font_ ? font_ : Font::systemFontOfSize(17); }

// The old view leaves at once, but the new one is only remembered: layoutSubviews adds it when its
// mode says it shows.
void TextField::setLeftView(std::shared_ptr<View> v) {
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(v);
  setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> v) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(v);
  setNeedsLayout();
}

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::becomeFirstResponder() {
  // A field that already has the focus neither asks the delegate again nor repeats the begin
  // events.
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  auto d = delegate_.lock();
  if (d && !d->textFieldShouldBeginEditing(*this)) return false;
  auto& app = Application::sharedApplication();
  app.setKeyboardHandOver(true);
  bool became = Control::becomeFirstResponder();
  // Lowered before the result is looked at, so a refusal does not leave the hand-over flag up.
  app.setKeyboardHandOver(false);
  if (!became) return false;
  // Keeps the field alive through the callbacks below, which may drop the last other reference to
  // it.
  auto self = sharedAs<TextField>();
  // Set before the callbacks, so a delegate that types from textFieldDidBeginEditing is not
  // refused.
  editing_ = true;
  // Goes through setText, so the delegate is not asked and no EditingChanged is sent.
  if (clearsOnBeginEditing_) setText("");
  if (d) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEvents::EditingDidBegin);
  post(UITextFieldTextDidBeginEditingNotification, this);
  app.showKeyboard();
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto d = delegate_.lock();
  // A forced resign skips the question altogether, so the delegate cannot hold on to the focus.
  if (d && !Responder::isForcingResign() && !d->textFieldShouldEndEditing(*this)) return false;
  auto self = sharedAs<TextField>();
  if (!Control::resignFirstResponder()) return false;
  // Cleared before the callbacks: they see a field that has stopped editing, and typing from them
  // is refused.
  editing_ = false;
  if (d) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEvents::EditingDidEnd);
  post(UITextFieldTextDidEndEditingNotification, this);
  Application::sharedApplication().hideKeyboard();
  return true;
}

bool TextField::replaceRange_withText(Range range, const std::string& text) {
  if (!editing_) return false;
  // The delegate sees a range that lies within the text: for "abc", {2, 5} becomes {2, 1}.
  range = clampTextRange(text_, range);
  auto self = sharedAs<TextField>();
  if (auto d = delegate_.lock()) {
    if (!d->textField_shouldChangeCharactersInRange_replacementString(*this, range, text)) return false;
  }
  // The delegate may have changed the text itself; the range applies to
  // the text it saw.
  text_ = textByReplacing(text_, range, text);
  attributedText_.reset();
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::EditingChanged);
  post(UITextFieldTextDidChangeNotification, this);
  return true;
}

Range TextField::selectedRange() const { return clampTextRange(text_, selectedRange_); }

bool TextField::insertText(const std::string& text) {
  // An empty range at the end turns the insertion into a replacement, so it meets the same
  // delegate question and sends the same events.
  return replaceRange_withText({ns::utf16Length(text_), 0}, text);
}

bool TextField::deleteBackward() {
  // Without this return the length minus one below would wrap round to a huge index.
  if (text_.empty()) return false;
  // The whole last composed character goes, which may be several UTF-16 units, so no half of a
  // surrogate pair stays behind.
  Range last = ns::rangeOfComposedCharacterSequenceAtIndex(text_, ns::utf16Length(text_) - 1);
  return replaceRange_withText(last, "");
}

// Does not pass through replaceRange_withText: the delegate is asked textFieldShouldClear instead
// of the should-change question.
bool TextField::clearText() {
  auto self = sharedAs<TextField>();
  if (auto d = delegate_.lock()) {
    if (!d->textFieldShouldClear(*this)) return false;
  }
  text_.clear();
  attributedText_.reset();
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::EditingChanged);
  post(UITextFieldTextDidChangeNotification, this);
  return true;
}

bool TextField::pressReturn() {
  auto self = sharedAs<TextField>();
  bool answer = true;
  if (auto d = delegate_.lock()) answer = d->textFieldShouldReturn(*this);
  if (!answer) return false;
  // Asked before sending, because an action may add or remove listeners. The focus is checked
  // after sending, because an action may already have resigned it.
  bool ends = hasActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
  sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
  if (ends && isFirstResponder()) resignFirstResponder();
  return true;
}

bool TextField::showsSideView(TextFieldViewMode mode) const {
  switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
  }
  return false;
}

Rect TextField::leftViewRectForBounds(Rect bounds) const {
  if (!leftView_) return {};
  Size s = leftView_->bounds().size;
  // Only the view's size counts, not its own origin: a view 20 high in bounds 44 high starts 12
  // below the top.
  return {{bounds.minX(), bounds.minY() + (bounds.height() - s.height) / 2}, s};
}

Rect TextField::rightViewRectForBounds(Rect bounds) const {
  if (!rightView_) return {};
  Size s = rightView_->bounds().size;
  return {{bounds.maxX() - s.width, bounds.minY() + (bounds.height() - s.height) / 2}, s};
}

Rect TextField::textRectForBounds(Rect bounds) const {
  double left = 0, right = 0;
  // Measured from the overridable rectangle, so a subclass that moves the side view moves the text
  // with it.
  if (leftView_ && showsSideView(leftViewMode_)) left = leftViewRectForBounds(bounds).maxX() - bounds.minX();
  if (rightView_ && showsSideView(rightViewMode_)) right = bounds.maxX() - rightViewRectForBounds(bounds).minX();
  double pad = borderStyle_ == TextBorderStyle::None ? 0 : 7;
  // The border's padding serves only a side that no view takes up. With a rounded border, 200 wide
  // and a left view of 30, the text gets 200 - 30 - 7 = 163.
  if (left == 0) left = pad;
  if (right == 0) right = pad;
  return {{bounds.minX() + left, bounds.minY()}, {std::max(0.0, bounds.width() - left - right), bounds.height()}};
}

Rect TextField::editingRectForBounds(Rect bounds) const { return textRectForBounds(bounds); }
Rect TextField::placeholderRectForBounds(Rect bounds) const { return textRectForBounds(bounds); }

void TextField::layoutSubviews() {
  // A view already in the field is only given its frame, not added again. One that should be
  // hidden is removed only if this field holds it, so a view since moved to another parent stays
  // there.
  auto place = [&](const std::shared_ptr<View>& v, TextFieldViewMode mode, Rect r) {
    if (!v) return;
    if (showsSideView(mode)) {
      if (v->superview().get() != this) addSubview(v);
      v->setFrame(r);
    } else if (v->superview().get() == this) {
      v->removeFromSuperview();
    }
  };
  place(leftView_, leftViewMode_, leftViewRectForBounds(bounds()));
  place(rightView_, rightViewMode_, rightViewRectForBounds(bounds()));
}

std::string TextField::displayedText() const {
  if (text_.empty()) return placeholder_;
  if (!traits_.secureTextEntry) return text_;
  std::string dots;
  // One dot for each grapheme, not each byte or UTF-16 unit, so a character made of several code
  // points shows one dot.
  for (std::size_t i = 0, n = ns::graphemes(text_).size(); i < n; ++i) dots += "\u2022";
  return dots;
}

void TextField::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  if (borderStyle_ == TextBorderStyle::RoundedRect || borderStyle_ == TextBorderStyle::Line ||
      borderStyle_ == TextBorderStyle::Bezel) {
    context.saveGState();
    context.setStrokeColor(Color(0.8, 0.8, 0.8, 1));
    context.setLineWidth(1);
    double r = borderStyle_ == TextBorderStyle::RoundedRect ? 5 : 0;
    // The stroke is 1 wide and centred on its path; the inset of 0.5 keeps its outer half within
    // the bounds.
    context.addRoundedRect(b.insetBy(0.5, 0.5), r);
    context.strokePath();
    context.restoreGState();
  }
  bool placeholder = text_.empty();
  std::string shown = displayedText();
  if (shown.empty()) return;
  TextStyle style;
  style.font = font();
  style.numberOfLines = 1;
  style.lineBreakMode = LineBreakMode::ByClipping;
  style.alignment = alignment_;
  Rect r = placeholder ? placeholderRectForBounds(b) : editingRectForBounds(b);
  // The unlimited height lets the line be measured in full before it is centred; a line taller
  // than the field sticks out equally above and below.
  TextLayout layout(shown, style, {r.width(), kTextUnlimited});
  double h = layout.boundingSize().height;
  Rect line{{r.minX(), r.minY() + (r.height() - h) / 2}, {r.width(), h}};
  layout.drawInRect(context, line, placeholder ? Color(0.7, 0.7, 0.7, 1) : textColor_);
}

std::vector<std::string> TextField::automationTexts() const {
  // Taken from what is shown, so a secure field reports its dots and not its text.
  std::string shown = displayedText();
  if (shown.empty()) return {};
  return {shown};
}

std::vector<std::string> TextField::automationState() const {
  auto out = Control::automationState();
  if (editing_) out.push_back("editing");
  if (traits_.secureTextEntry) out.push_back("secure");
  if (text_.empty() && !placeholder_.empty()) out.push_back("placeholder");
  return out;
}

}  // namespace ui
