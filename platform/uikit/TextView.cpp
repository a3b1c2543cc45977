#include "platform/uikit/TextView.h"

#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/GraphicsContext.h"

namespace ui {

namespace {
constexpr double kLinePadding = 5;  // the text container's line fragment padding

void postTextViewNote(const char* name, const void* object) {
  ns::NotificationCenter::defaultCenter()->postNotificationName(name, object);
}
}  // namespace

TextView::TextView() { setBackgroundColor(Color::whiteColor()); }

TextView::TextView(Rect frame) : ScrollView(frame) { setBackgroundColor(Color::whiteColor()); }

void TextView::setText(const std::string& text) {
  text_ = text;
  attributedText_.reset();
  selectedRange_ = {ns::utf16Length(text_), 0};
  setNeedsDisplay();
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
  attributedText_ = std::move(text);
  text_ = attributedText_ ? attributedText_->string() : std::string{};
  selectedRange_ = {ns::utf16Length(text_), 0};
  setNeedsDisplay();
}

FontPtr TextView::font() const { return font_ ? font_ : Font::systemFontOfSize(12); }

void TextView::setSelectedRange(Range r) {
  selectedRange_ = clampTextRange(text_, r);
  auto self = sharedAs<TextView>();
  if (auto d = textDelegate_.lock()) d->textViewDidChangeSelection(*this);
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> d) {
  textDelegate_ = d;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d));
}

bool TextView::canBecomeFirstResponder() const { return editable_ || selectable_; }

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!editable_) return false;
  auto d = textDelegate_.lock();
  if (d && !d->textViewShouldBeginEditing(*this)) return false;
  auto& app = Application::sharedApplication();
  app.setKeyboardHandOver(true);
  bool became = ScrollView::becomeFirstResponder();
  app.setKeyboardHandOver(false);
  if (!became) return false;
  auto self = sharedAs<TextView>();
  editing_ = true;
  if (d) d->textViewDidBeginEditing(*this);
  postTextViewNote(UITextViewTextDidBeginEditingNotification, this);
  app.showKeyboard();
  return true;
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto d = textDelegate_.lock();
  if (d && !Responder::isForcingResign() && !d->textViewShouldEndEditing(*this)) return false;
  auto self = sharedAs<TextView>();
  if (!ScrollView::resignFirstResponder()) return false;
  editing_ = false;
  if (d) d->textViewDidEndEditing(*this);
  postTextViewNote(UITextViewTextDidEndEditingNotification, this);
  Application::sharedApplication().hideKeyboard();
  return true;
}

bool TextView::replaceRange_withText(Range range, const std::string& text) {
  if (!editing_) return false;
  range = clampTextRange(text_, range);
  auto self = sharedAs<TextView>();
  auto d = textDelegate_.lock();
  if (d && !d->textView_shouldChangeTextInRange_replacementText(*this, range, text)) return false;
  text_ = textByReplacing(text_, range, text);
  attributedText_.reset();
  selectedRange_ = {range.location + ns::utf16Length(text), 0};
  setNeedsDisplay();
  if (d) d->textViewDidChange(*this);
  postTextViewNote(UITextViewTextDidChangeNotification, this);
  return true;
}

bool TextView::insertText(const std::string& text) { return replaceRange_withText(selectedRange_, text); }

bool TextView::deleteBackward() {
  Range r = selectedRange_;
  if (r.length == 0) {
    if (r.location == 0) return false;
    r = ns::rangeOfComposedCharacterSequenceAtIndex(text_, r.location - 1);
  }
  return replaceRange_withText(r, "");
}

std::vector<std::pair<std::string, Range>> TextView::links() const {
  std::vector<std::pair<std::string, Range>> out;
  if (!attributedText_) return out;
  for (const auto& run : attributedText_->runs()) {
    if (run.attributes.link.empty()) continue;
    // Neighbouring runs of one link (split by other attributes) are one link.
    if (!out.empty() && out.back().first == run.attributes.link &&
        out.back().second.location + out.back().second.length == run.location) {
      out.back().second.length += run.length;
      continue;
    }
    out.push_back({run.attributes.link, {run.location, run.length}});
  }
  return out;
}

bool TextView::openLink(const std::string& url, Range range) {
  // Links react only in text that is selectable and not being edited.
  if (editable_ || !selectable_) return false;
  auto self = sharedAs<TextView>();
  if (auto d = textDelegate_.lock()) {
    if (!d->textView_shouldInteractWithURL_inRange_interaction(*this, url, range,
                                                               TextItemInteraction::InvokeDefaultAction))
      return false;
  }
  Application::sharedApplication().openURL(url);
  return true;
}

bool TextView::tapLink(const std::string& url) {
  for (const auto& [link, range] : links())
    if (link == url) return openLink(link, range);
  return false;
}

bool TextView::tapLinkAtIndex(std::size_t index) {
  for (const auto& [link, range] : links())
    if (index >= range.location && index < range.location + range.length) return openLink(link, range);
  return false;
}

namespace {
TextStyle styleOf(const TextView& v) {
  TextStyle s;
  s.font = v.font();
  s.numberOfLines = 0;
  s.lineBreakMode = v.lineBreakMode();
  s.lineSpacing = v.lineSpacing();
  s.alignment = v.textAlignment();
  return s;
}
}  // namespace

Size TextView::sizeThatFits(Size size) const {
  EdgeInsets i = textContainerInset_;
  double width = size.width > 0 ? size.width - i.left - i.right - 2 * kLinePadding : kTextUnlimited;
  Size text = attributedText_ ? boundingRectWithSize(*attributedText_, {width, kTextUnlimited}, styleOf(*this))
                              : boundingRectWithSize(text_, {width, kTextUnlimited}, styleOf(*this));
  double w = size.width > 0 ? size.width : std::ceil(text.width) + i.left + i.right + 2 * kLinePadding;
  return {w, std::ceil(text.height) + i.top + i.bottom};
}

void TextView::drawContent(GraphicsContext& context) const {
  if (text_.empty()) return;
  EdgeInsets i = textContainerInset_;
  double height = std::max(bounds().height(), contentSize().height) - i.top - i.bottom;
  Rect r{{i.left + kLinePadding, i.top},
         {std::max(0.0, bounds().width() - i.left - i.right - 2 * kLinePadding), std::max(0.0, height)}};
  if (attributedText_)
    context.drawTextInRect(*attributedText_, r, styleOf(*this), textColor_);
  else
    context.drawTextInRect(text_, r, styleOf(*this), textColor_);
}

std::vector<std::string> TextView::automationTexts() const {
  if (text_.empty()) return {};
  return {text_};
}

}  // namespace ui
