#include "oldgen/screens/sharing/KMShareInternalLinkModel.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"

std::shared_ptr<KMShareInternalLinkModel> KMShareInternalLinkModel::linkModelWithDict(const ns::Dictionary& dict) {
  return std::make_shared<KMShareInternalLinkModel>(dict);
}

std::shared_ptr<KMShareInternalLinkModel> KMShareInternalLinkModel::copyWithZone() const {
  auto copy = std::make_shared<KMShareInternalLinkModel>(ns::Dictionary{});
  copy->takeValuesForCopy(*this);
  return copy;
}

float KMShareInternalLinkModel::getModelHeight() const {
  return modelHeight(KMRequestManager::sharedManager()->userID());
}

std::string KMShareInternalLinkModel::transferPathWithInternalPath(const std::string& linkText) const {
  return inheritedLinkPath(linkText, KMData::makeInternalLinkPrefix(), NameJoin::NoSlashWhileEmpty);
}
