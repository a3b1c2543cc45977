// A label: one text (plain or with colour and font runs) in a box.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Font.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/View.h"

namespace ui {

class Label : public View {
 public:
  Label();
  explicit Label(Rect frame);
  static std::shared_ptr<Label> create(Rect frame = {}) { return std::make_shared<Label>(frame); }

  // Empty stands for no text. Setting the text drops any attributed text.
  const std::string& text() const { return text_; }
  virtual void setText(const std::string& text);
  // Set: the runs decide colour and font where they say; the text follows.
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  virtual void setAttributedText(std::optional<AttributedString> text);

  // The system font of 17 points unless set.
  FontPtr font() const;
  void setFont(FontPtr font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color c) { textColor_ = c; setNeedsDisplay(); }
  std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> c) { highlightedTextColor_ = c; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool v) { highlighted_ = v; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool v) { enabled_ = v; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; setNeedsDisplay(); }
  // 1 unless set; 0 means as many as needed.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int n) { numberOfLines_ = n; setNeedsLayout(); }
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode m) { lineBreakMode_ = m; setNeedsDisplay(); }
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool v) { adjustsFontSizeToFitWidth_ = v; }
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double f) { minimumScaleFactor_ = f; }
  double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(double w) { preferredMaxLayoutWidth_ = w; }

  // How the text is set (font, wrapping, lines, alignment).
  TextStyle textStyle() const;
  // Where the text goes inside `bounds` (vertically centred, as the platform).
  virtual Rect textRectForBounds_limitedToNumberOfLines(Rect bounds, int numberOfLines) const;
  // Draws the text into `rect`; subclasses override for insets.
  virtual void drawTextInRect(GraphicsContext& context, Rect rect) const;
  // The text as shown in the current bounds (truncated when it does not fit).
  std::string displayedText() const;

  Size sizeThatFits(Size size) const override;
  Size intrinsicContentSize() const override;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationTexts() const override;

 private:
  std::string text_;
  std::optional<AttributedString> attributedText_;
  FontPtr font_;
  Color textColor_{0, 0, 0, 1};
  std::optional<Color> highlightedTextColor_;
  bool highlighted_ = false;
  bool enabled_ = true;
  TextAlignment alignment_ = TextAlignment::Natural;
  int numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::ByTruncatingTail;
  bool adjustsFontSizeToFitWidth_ = false;
  double minimumScaleFactor_ = 0;
  double preferredMaxLayoutWidth_ = 0;
};

}  // namespace ui
