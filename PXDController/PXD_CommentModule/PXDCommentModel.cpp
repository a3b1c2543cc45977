#include "PXDController/PXD_CommentModule/PXDCommentModel.h"

#include "PXDController/PXDScreenHelpers.h"

std::shared_ptr<PXDCommentModel> PXDCommentModel::cmModelWithDict(const ns::Dictionary& dict) {
  auto model = std::make_shared<PXDCommentModel>();
  model->initWithDict(dict);
  return model;
}

std::string PXDCommentModel::localizedText(std::string_view key) const { return pxdscreen::localized(key); }
