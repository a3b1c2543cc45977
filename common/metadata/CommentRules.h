// The comment screens' rules, the same in both generations: the row's
// height, the input's limits and counter, how the field grows, and what
// answering somebody does to the draft. Lengths count UTF-16 units.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/uikit/Geometry.h"

namespace commentrules {

// A comment may be sent up to this long.
inline constexpr std::size_t kCommentLimit = 300;
// The counter never reads more, and a field this long or longer is cut back
// to it at the next edit that is not one backspace.
inline constexpr std::size_t kCounterCap = 9999;

// ---- the row
// The header line: the author alone, or the looked-up "%@ 回复 %@ :" filled
// with author and answered name when the comment answers somebody, each
// name drawn on its one line.
std::string headerText(std::string_view commentator, std::string_view answerto, std::string_view answerFormat);
// The text column: the screen's width minus 80 on a phone, 240 elsewhere.
double textColumnWidth(bool isPhone, double screenWidth);
// A text in the 15-point system font, as many lines as the width needs.
ui::Size measureCommentText(std::string_view text, double width);
// The row height the header and comment sizes give: 10 + header + 5 +
// comment + 5 + 15 + 15.
inline double rowHeight(double headerHeight, double commentHeight) { return headerHeight + 35 + commentHeight + 15; }

// ---- the input
struct Counter {
  std::string text;  // "<n>/300", n capped at 9999
  bool overLimit;    // shown red
};
Counter counter(std::string_view text);

// What one edit of the field does.
struct Edit {
  enum Kind { Accept, CutAndRefuse, Send, RefuseTooLong } kind = Accept;
  std::string cutText;     // CutAndRefuse: the field's new text
  std::size_t excess = 0;  // RefuseTooLong: units above 300
};
Edit edit(std::string_view current, std::size_t replacedLength, std::string_view replacement);

// The field's height for its fitting height: 34 up to 34, the fitting
// height below 100, unchanged (scrolling) from 100 to 130, 95.7 above.
struct FieldHeight {
  std::optional<double> height;  // none: keep the size
  bool scrolls;
  bool wideInsets;  // the resting insets 7/5/7/0
};
FieldHeight fieldHeight(double fittingHeight);

// Answering a person: the looked-up "回复 %@:" filled with the name; the
// draft stays only when the placeholder already reads that.
struct Answer {
  std::string placeholder;
  bool keepsDraft;
};
Answer answer(std::string_view currentPlaceholder, std::string_view answerFormat, std::string_view name);

}  // namespace commentrules
