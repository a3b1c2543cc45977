/*
 * Measures and draws one text. Each measurement and each drawing builds a fresh TextLayout from
 * the plain or attributed text and textStyle; drawContent clips to the bounds, works out the text
 * rect and passes it to drawTextInRect. text_ mirrors the attributed string, so the emptiness
 * checks look at text_ alone.
 */
#include "platform/uikit/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/GraphicsContext.h"

namespace ui {

Label::Label() { setUserInteractionEnabled(false); setOpaque(false); }

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); setOpaque(false); }

void Label::setText(const std::string& text) {
  text_ = text;
  attributedText_.reset();
  setNeedsDisplay();
  setNeedsLayout();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
  attributedText_ = std::move(text);
  text_ = attributedText_ ? attributedText_->string() : std::string{};
  setNeedsDisplay();
  setNeedsLayout();
}

FontPtr Label::font() const { return font_ ? font_ : Font::systemFontOfSize(17); }

void Label::setFont(FontPtr font) {
  font_ = std::move(font);
  setNeedsDisplay();
  setNeedsLayout();
}

TextStyle Label::textStyle() const {
  TextStyle s;
  s.font = font();
  s.lineBreakMode = lineBreakMode_;
  s.numberOfLines = numberOfLines_;
  s.alignment = alignment_;
  return s;
}

namespace {
TextLayout layoutFor(const Label& l, const TextStyle& style, Size box) {
  // Attributed text wins over plain text, so setText has to reset it or the old runs would go on
  // showing.
  if (l.attributedText()) return TextLayout(*l.attributedText(), style, box);
  return TextLayout(l.text(), style, box);
}
}  // namespace

Rect Label::textRectForBounds_limitedToNumberOfLines(Rect bounds, int numberOfLines) const {
  if (text_.empty()) return {{bounds.minX(), bounds.midY()}, {0, 0}};
  TextStyle style = textStyle();
  style.numberOfLines = numberOfLines;
  double width = bounds.width() > 0 ? bounds.width() : kTextUnlimited;
  Size used = layoutFor(*this, style, {width, kTextUnlimited}).boundingSize();
  // The height is rounded up, capped by the box and then centred: 20.3 used in a box 40 high gives
  // h = 21 and an offset of 9.5.
  double h = std::min(std::ceil(used.height), std::max(0.0, bounds.height()));
  return {{bounds.minX(), bounds.minY() + (bounds.height() - h) / 2}, {bounds.width(), h}};
}

void Label::drawTextInRect(GraphicsContext& context, Rect rect) const {
  if (text_.empty()) return;
  Color color = textColor_;
  if (highlighted_ && highlightedTextColor_) color = *highlightedTextColor_;
  TextLayout layout = layoutFor(*this, textStyle(), rect.size);
  layout.drawInRect(context, rect, color);
}

// A label draws into its own box: nothing of it shows outside its bounds,
// and a box of no width or no height shows nothing at all.
void Label::drawContent(GraphicsContext& context) const {
  const Rect box = bounds();
  // Written as !(x > 0) so that a NaN size draws nothing either.
  if (text_.empty() || !(box.width() > 0) || !(box.height() > 0)) return;
  context.saveGState();
  context.clipToRect(box);
  drawTextInRect(context, textRectForBounds_limitedToNumberOfLines(box, numberOfLines_));
  context.restoreGState();
}

std::string Label::displayedText() const {
  if (text_.empty() || !(bounds().width() > 0) || !(bounds().height() > 0)) return {};
  // The same rect that drawContent hands to drawTextInRect, so the truncation matches the drawing
  // unless a subclass changes that method.
  Rect r = textRectForBounds_limitedToNumberOfLines(bounds(), numberOfLines_);
  return layoutFor(*this, textStyle(), r.size).displayedText();
}

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  double width = kTextUnlimited;
  // A single line is measured at unlimited width, so the result can be wider than the size
  // offered. With more lines, a positive size.width wins over preferredMaxLayoutWidth_.
  if (numberOfLines_ != 1 && size.width > 0) width = size.width;
  if (numberOfLines_ != 1 && size.width <= 0 && preferredMaxLayoutWidth_ > 0) width = preferredMaxLayoutWidth_;
  return layoutFor(*this, textStyle(), {width, kTextUnlimited}).sizeThatFits();
}

Size Label::intrinsicContentSize() const {
  // A width of 0 sets no limit in sizeThatFits, which then measures the text unwrapped.
  double w = numberOfLines_ != 1 && preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : 0;
  return sizeThatFits({w, 0});
}

std::vector<std::string> Label::automationTexts() const {
  if (text_.empty()) return {};
  return {text_};
}

}  // namespace ui
