// The watermark overlay's blocks: from the watermark configuration
// ("user", "date" and "text" marks) and the texts they show, the lines of
// one block, its size and where the blocks lie in a view of a given size.
// The overlays of both generations draw what this lays out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/uikit/Geometry.h"

namespace watermark {

// Blocks are turned by this much about their centres (−30 degrees).
inline constexpr double kBlockAngle = -3.14159265358979323846 / 6;
// Grid spacing between the turned blocks' boxes, and the first box's inset.
inline constexpr double kGridGapX = 80;
inline constexpr double kGridGapY = 50;
// Extra height of every line, and extra width of a block.
inline constexpr double kLinePadding = 10;

// What the marks show besides their own texts.
struct MarkTexts {
  std::string userName;
  std::string account;
  // Nothing when the server time is unknown.
  std::optional<std::string> date;
};

// One drawn line of a block.
struct BlockLine {
  std::string mark;  // "text", "user" or "date"
  std::string text;
  double fontSize = 0;
  // The mark's "color" as written (a wrong one draws nothing).
  std::string color;
  double alpha = 0;
  // The line's frame inside its block.
  ui::Rect frame;
};

struct BlockLayout {
  // 0 one centred block, 1 a grid, any other value no block.
  std::int64_t layout = 0;
  ui::Size blockSize;
  // Stacked from the block's top: text, name, account, date.
  std::vector<BlockLine> lines;
  // The blocks' unturned top-left corners, column by column, top to bottom.
  std::vector<ui::Point> origins;
};

// One line's size on a single line in the regular system font of that size.
using MeasureText = std::function<ui::Size(const std::string& text, double fontSize)>;
// The platform's text measuring.
ui::Size measureSystemText(const std::string& text, double fontSize);

// "fontSize" when present, else "fontsize"; 0 without either.
double fontSizeOf(const ns::Dictionary& mark);
// "transparency" per cent, its fraction cut off, as an alpha.
double alphaOf(const ns::Dictionary& mark);

// The blocks for a view of `viewSize`. Enabled marks are visited as user,
// date, text, then any other key in the configuration's order; the last
// enabled one's "layout" decides.
BlockLayout layoutBlocks(const ns::Dictionary& marks, const MarkTexts& texts, ui::Size viewSize,
                         const MeasureText& measure = measureSystemText);

}  // namespace watermark
