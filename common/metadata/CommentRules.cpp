/*
 * Holds the decisions of the comment screens as functions without state. The screen passes in
 * texts, lengths and measured heights, and carries out the answer on its views. Record and cell
 * share the measuring function, which keeps predicted and drawn heights equal.
 */
#include "common/metadata/CommentRules.h"

#include <limits>

#include "common/helpers/NameTexts.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TextLayout.h"

namespace commentrules {

std::string headerText(std::string_view commentator, std::string_view answerto, std::string_view answerFormat) {
  if (answerto.empty()) return nametexts::shown(nametexts::Place::CommentRow, commentator);
  return nametexts::quoting(nametexts::Place::CommentRow, answerFormat, {std::string(commentator), std::string(answerto)});
}

double textColumnWidth(bool isPhone, double screenWidth) { return isPhone ? screenWidth - 80 : 240; }

ui::Size measureCommentText(std::string_view text, double width) {
  ui::TextStyle style;
  style.font = ui::Font::systemFontOfSize(15);
  // The platform's unbounded height is the largest float.
  const double unbounded = std::numeric_limits<float>::max();
  return ui::boundingRectWithSize(std::string(text), {width, unbounded}, style);
}

Counter counter(std::string_view text) {
  const std::size_t length = ns::utf16Length(text);
  // The cap affects the text alone: 12000 units read "9999/300", and the limit is still judged on
  // the full length.
  const std::size_t shown = length > kCounterCap ? kCounterCap : length;
  return {std::to_string(shown) + "/" + std::to_string(kCommentLimit), length > kCommentLimit};
}

Edit edit(std::string_view current, std::size_t replacedLength, std::string_view replacement) {
  const std::size_t length = ns::utf16Length(current);
  // Tested before the return key, so Return in a field of 10000 units cuts it to 9999 instead of
  // reporting the excess. A field of exactly 9999 passes.
  if (length > kCounterCap && replacedLength != 1)
    return {Edit::CutAndRefuse, ns::substringWithUTF16Range(current, 0, kCounterCap), 0};
  // A lone newline is the Send key; a pasted text that merely contains one is accepted as text. At
  // 310 units the send is refused with an excess of 10.
  if (replacement == "\n") {
    if (length > kCommentLimit) return {Edit::RefuseTooLong, {}, length - kCommentLimit};
    return {Edit::Send, {}, 0};
  }
  return {};
}

FieldHeight fieldHeight(double fittingHeight) {
  if (fittingHeight <= 34) return {34, false, true};
  if (fittingHeight < 100) return {fittingHeight, false, false};
  // Heights from 100 to 130 answer no height, so the field stops growing and starts to scroll.
  if (fittingHeight <= 130) return {std::nullopt, true, false};
  return {95.7, true, false};
}

Answer answer(std::string_view currentPlaceholder, std::string_view answerFormat, std::string_view name) {
  std::string placeholder = nametexts::quoting(nametexts::Place::CommentPrompt, answerFormat, {std::string(name)});
  const bool keeps = placeholder == currentPlaceholder;
  return {std::move(placeholder), keeps};
}

}  // namespace commentrules
