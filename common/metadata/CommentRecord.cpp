/*
 * Turns a server dictionary into a comment and predicts its row height. Absent texts stay apart
 * from empty ones until they are drawn or measured, when both count as empty. The height comes
 * from the shared comment rules, and the two measured sizes are kept for the cell to lay out with.
 */
#include "common/metadata/CommentRecord.h"

#include <cmath>

#include "common/metadata/CommentRules.h"
#include "common/store/DocRelationHelpers.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"

namespace {

std::optional<std::string> commentTextAt(const ns::Dictionary& dict, const char* key) {
  const ns::Value& v = dict.get(key);
  if (v.isNilOrNull()) return std::nullopt;
  return v.stringValue();
}

}  // namespace

std::string decimalText(const ns::Value& value) {
  if (value.isInteger() || value.isBool()) return std::to_string(value.integerValue());
  if (value.isReal()) {
    const double d = value.doubleValue();
    // A whole number that arrived as a real loses its fraction, so 12.0 becomes "12", while 1.5
    // keeps its own text. Infinity equals its own floor, so it must be ruled out before the
    // integer conversion.
    if (std::isfinite(d) && d == std::floor(d)) return std::to_string(value.integerValue());
    return value.stringValue();
  }
  if (value.isNilOrNull()) return {};
  return value.stringValue();
}

void CommentRecordCore::initWithDict(const ns::Dictionary& dict) {
  answerto = commentTextAt(dict, "answerto");
  comment = commentTextAt(dict, "comment");
  commentator = commentTextAt(dict, "commentator");
  commentatorId = dict.get("commentatorid");
  commentId = dict.get("id");
  time = DocRelationHelpers::getDateFromNumberTime(dict.get("time"));
}

std::string CommentRecordCore::headerText() const {
  return commentrules::headerText(commentator.value_or(""), answerto.value_or(""), localizedText("%@ 回复 %@ :"));
}

double CommentRecordCore::getCellHeight() {
  const double width = commentrules::textColumnWidth(!ui::isPad(), ui::Screen::mainScreen().bounds().width());
  nameSize = commentrules::measureCommentText(headerText(), width);
  contentSize = commentrules::measureCommentText(comment.value_or(""), width);
  cellHeight = commentrules::rowHeight(nameSize.height, contentSize.height);
  return cellHeight;
}
