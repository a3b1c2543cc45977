#include "oldgen/screens/comments/KMCommentModel.h"

#include "oldgen/store/KMData.h"

std::shared_ptr<KMCommentModel> KMCommentModel::cmModelWithDict(const ns::Dictionary& dict) {
  auto model = std::make_shared<KMCommentModel>();
  model->initWithDict(dict);
  return model;
}

std::string KMCommentModel::localizedText(std::string_view key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}
