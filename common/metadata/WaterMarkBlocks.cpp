/*
 * Turns the watermark configuration into one block of text lines and the points where copies of it
 * go. A first pass measures the enabled marks and fixes the block's size and layout; a second
 * stacks the lines in drawing order, which differs from the measuring order. The origins then
 * follow from the block size and the view size. Nothing is drawn or kept here.
 */
#include "common/metadata/WaterMarkBlocks.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/Font.h"
#include "platform/uikit/TextLayout.h"

namespace watermark {

ui::Size measureSystemText(const std::string& text, double fontSize) {
  return ui::sizeWithFont(text, ui::Font::systemFontOfSize(fontSize));
}

double fontSizeOf(const ns::Dictionary& mark) {
  // A "fontSize" that is present wins even when it is zero.
  if (const ns::Value* size = mark.find("fontSize")) return size->doubleValue();
  return mark.get("fontsize").doubleValue();
}

double alphaOf(const ns::Dictionary& mark) {
  // A transparency of 35 gives 0.35.
  return static_cast<double>(mark.get("transparency").integerValue()) / 100;
}

namespace {

// The order matters because the last enabled mark decides the layout.
std::vector<std::string> waterMarkVisitingOrder(const ns::Dictionary& marks) {
  std::vector<std::string> order;
  for (const char* key : {"user", "date", "text"})
    if (marks.contains(key)) order.emplace_back(key);
  for (const auto& [key, value] : marks)
    if (std::find(order.begin(), order.end(), key) == order.end()) order.push_back(key);
  return order;
}

}  // namespace

BlockLayout layoutBlocks(const ns::Dictionary& marks, const MarkTexts& texts, ui::Size viewSize,
                         const MeasureText& measure) {
  BlockLayout out;
  struct Measured {
    std::string mark;
    std::string text;
    ui::Size size;
  };
  std::vector<Measured> measured;
  double widest = 0;
  double height = 0;
  for (const std::string& key : waterMarkVisitingOrder(marks)) {
    const ns::Dictionary& mark = marks.get(key).dictionary();
    if (!mark.get("enabled").boolValue()) continue;
    // Each enabled mark overwrites the last: user with 1 and text with 0 give 0.
    out.layout = mark.get("layout").integerValue();
    std::vector<std::string> lines;
    if (key == "text") lines = {mark.get("content").stringValue()};
    else if (key == "user") lines = {texts.userName, texts.account};
    else if (key == "date") lines = {texts.date.value_or("")};
    // A mark of another kind has no line, yet still adds 10 to the block's height.
    if (lines.empty()) height += kLinePadding;
    for (const std::string& line : lines) {
      // An absent date measures nothing.
      const ui::Size size = key == "date" && !texts.date ? ui::Size{0, 0} : measure(line, fontSizeOf(mark));
      widest = std::max(widest, size.width);
      height += size.height + kLinePadding;
      measured.push_back({key, line, size});
    }
  }
  const double width = widest + kLinePadding;
  out.blockSize = {width, height};

  double y = 0;
  for (const char* key : {"text", "user", "date"}) {
    const ns::Dictionary& mark = marks.get(key).dictionary();
    for (const Measured& line : measured) {
      // Lines of zero width are skipped without moving y, though their height stays counted in the
      // block.
      if (line.mark != key || line.size.width == 0) continue;
      const double lineHeight = line.size.height + kLinePadding;
      out.lines.push_back({line.mark, line.text, fontSizeOf(mark), mark.get("color").stringValue(), alphaOf(mark),
                           ui::RectMake(0, y, width, lineHeight)});
      y += lineHeight;
    }
  }

  if (out.layout == 0) {
    out.origins.push_back({(viewSize.width - width) / 2, (viewSize.height - height) / 2});
  } else if (out.layout == 1) {
    // The box around the turned block: 100 by 40 becomes about 106.6 by 84.6.
    const double turnedWidth = width * std::cos(-kBlockAngle) + height * std::sin(-kBlockAngle);
    const double turnedHeight = width * std::sin(-kBlockAngle) + height * std::cos(-kBlockAngle);
    // Counts use the unturned size: a view 320 wide and a block 100 wide give 320 / 180 + 1, cut
    // to 2 columns.
    const auto columns = static_cast<std::int64_t>(viewSize.width / (width + kGridGapX) + 1);
    const auto rows = static_cast<std::int64_t>(viewSize.height / (height + kGridGapY) + 1);
    // Blocks turn about their centres, so half the growth is added to each origin. In that example
    // the first x is 3.3 + 40 = 43.3, which puts the turned box's left edge at 40; the next column
    // lies 186.6 further on.
    for (std::int64_t i = 0; i < columns; ++i)
      for (std::int64_t j = 0; j < rows; ++j)
        out.origins.push_back({(turnedWidth - width) / 2 + (turnedWidth + kGridGapX) * static_cast<double>(i) +
                                   kGridGapX / 2,
                               (turnedHeight - height) / 2 + (turnedHeight + kGridGapY) * static_cast<double>(j) +
                                   kGridGapY / 2});
  }
  return out;
}

}  // namespace watermark
