#include "PXDController/PXD_CommentModule/PXDCommentModel.h"

#include <cmath>

#include "PXDController/PXDScreenHelpers.h"
#include "common/metadata/CommentRules.h"
#include "newgen/store/PXDData.h"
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
    if (std::isfinite(d) && d == std::floor(d)) return std::to_string(value.integerValue());
    return value.stringValue();
  }
  if (value.isNilOrNull()) return {};
  return value.stringValue();
}

std::shared_ptr<PXDCommentModel> PXDCommentModel::cmModelWithDict(const ns::Dictionary& dict) {
  auto model = std::make_shared<PXDCommentModel>();
  model->initWithDict(dict);
  return model;
}

void PXDCommentModel::initWithDict(const ns::Dictionary& dict) {
  commentId = dict.get("id");
  comment = commentTextAt(dict, "comment");
  answerto = commentTextAt(dict, "answerto");
  commentator = commentTextAt(dict, "commentator");
  commentatorId = dict.get("commentatorid");
  time = PXDData::getDateFromNumberTime(dict.get("time"));
}

std::string PXDCommentModel::headerText() const {
  return commentrules::headerText(commentator.value_or(""), answerto.value_or(""),
                                  pxdscreen::localized("%@ 回复 %@ :"));
}

double PXDCommentModel::getCellHeight() {
  const double width = commentrules::textColumnWidth(!ui::isPad(), ui::Screen::mainScreen().bounds().width());
  nameSize = commentrules::measureCommentText(headerText(), width);
  contentSize = commentrules::measureCommentText(comment.value_or(""), width);
  cellHeight = commentrules::rowHeight(nameSize.height, contentSize.height);
  return cellHeight;
}
