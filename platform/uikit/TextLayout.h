// Measuring text the way labels and the system's own size helpers do.
//
// Every font renders with the one bundled face (see Font.h), so a bounding
// size, a line count or a truncated text comes out the same on every machine.
// Drawing (GraphicsContext::drawText) uses the very same layout, so what is
// measured is what is drawn. Sizes are in points.
#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Color.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Geometry.h"

namespace ui {

class GraphicsContext;

// Stored numbers as the platform keeps them.
enum class LineBreakMode {
  ByWordWrapping = 0,
  ByCharWrapping = 1,
  ByClipping = 2,
  ByTruncatingHead = 3,
  ByTruncatingTail = 4,
  ByTruncatingMiddle = 5,
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

inline constexpr double kTextUnlimited = std::numeric_limits<double>::infinity();

// Attributes of a run of text. An unset field takes the layout's value.
struct TextAttributes {
  FontPtr font;
  std::optional<Color> foregroundColor;
  std::optional<Color> backgroundColor;
  std::string link;  // URL text of a link run; empty: not a link
  bool underline = false;
  bool operator==(const TextAttributes& o) const;
};

// Text with attribute runs. Locations and lengths count UTF-16 units, as the
// system's ranges do; runs always cover the whole text without gaps.
class AttributedString {
 public:
  struct Run {
    std::size_t location = 0;
    std::size_t length = 0;
    TextAttributes attributes;
  };

  AttributedString() = default;
  explicit AttributedString(std::string text, TextAttributes attributes = {});

  const std::string& string() const { return text_; }
  std::size_t length() const { return length_; }  // UTF-16 units
  const std::vector<Run>& runs() const { return runs_; }
  // Attributes at a UTF-16 index (the last run's past the end; empty when no text).
  TextAttributes attributesAtIndex(std::size_t index) const;

  // Sets the given (set) fields over the range; other fields stay. The range
  // is cut to the text.
  void addAttributes_range(const TextAttributes& attributes, std::size_t location, std::size_t length);
  // Replaces every field over the range.
  void setAttributes_range(const TextAttributes& attributes, std::size_t location, std::size_t length);
  void appendAttributedString(const AttributedString& other);
  void appendString(const std::string& text, const TextAttributes& attributes = {});
  AttributedString attributedSubstringFromRange(std::size_t location, std::size_t length) const;
  bool operator==(const AttributedString&) const = default;

 private:
  template <typename Change>
  void changeRange(std::size_t location, std::size_t length, Change&& change);
  void normalize();
  std::string text_;
  std::size_t length_ = 0;
  std::vector<Run> runs_;
};

// How a text is set: the font for unattributed parts, wrapping, line limit.
struct TextStyle {
  FontPtr font;  // null: the system font of 17 points
  LineBreakMode lineBreakMode = LineBreakMode::ByWordWrapping;
  int numberOfLines = 0;  // 0: as many as needed
  double lineSpacing = 0;  // added between lines
  TextAlignment alignment = TextAlignment::Left;
};

// One text laid out in a box. Width or height may be kTextUnlimited.
//
// Wrapping modes break Latin text at spaces (a word longer than the width is
// broken between characters) and CJK text between characters; the char-wrap
// mode breaks anywhere. With a line limit (or a height that ends the text
// early) the last line shown takes the rest of the text: cut there for the
// wrapping and clipping modes, shortened with "…" for the truncating ones
// (head "…yz", middle "ab…yz", tail "ab…"). A single line (numberOfLines 1 or
// an unlimited width) is shortened the same way when it is too wide.
class TextLayout {
 public:
  TextLayout(const std::string& text, const TextStyle& style, Size box = {kTextUnlimited, kTextUnlimited});
  TextLayout(const AttributedString& text, const TextStyle& style, Size box = {kTextUnlimited, kTextUnlimited});
  ~TextLayout();
  TextLayout(TextLayout&&) noexcept;
  TextLayout& operator=(TextLayout&&) noexcept;

  // The size the shown lines take, unrounded (the platform's bounding rect).
  Size boundingSize() const;
  // The bounding size rounded up to whole points (what size-to-fit answers).
  Size sizeThatFits() const { return {std::ceil(boundingSize().width), std::ceil(boundingSize().height)}; }
  int lineCount() const;
  // The text as shown: only the shown lines, truncated where the mode says.
  const std::string& displayedText() const;
  // Each shown line's text (without its line break).
  std::vector<std::string> lines() const;
  // True when not all of the text is shown.
  bool isTruncated() const;

  // Draws the shown lines from the top of `rect`, aligned across its width;
  // runs without a colour take `color`.
  void drawInRect(GraphicsContext& context, Rect rect, Color color) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The bounding size of a text laid out within `size` (either side may be
// kTextUnlimited): boundingRectWithSize for plain and attributed text.
Size boundingRectWithSize(const std::string& text, Size size, const TextStyle& style);
Size boundingRectWithSize(const AttributedString& text, Size size, const TextStyle& style);
// Width and height of a text on one line (sizeWithAttributes), unrounded.
Size sizeWithFont(const std::string& text, const FontPtr& font);

}  // namespace ui
