#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Model/PXDShareInternalLinkModel.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDData.h"

std::shared_ptr<PXDShareInternalLinkModel> PXDShareInternalLinkModel::linkModelWithDict(const ns::Dictionary& dict) {
  return std::make_shared<PXDShareInternalLinkModel>(dict);
}

std::shared_ptr<PXDShareInternalLinkModel> PXDShareInternalLinkModel::copyWithZone() const {
  auto copy = std::make_shared<PXDShareInternalLinkModel>(ns::Dictionary{});
  copy->takeValuesForCopy(*this);
  return copy;
}

float PXDShareInternalLinkModel::getModelHeight() const {
  return modelHeight(PXDRequestManager::sharedManager()->userID());
}

std::string PXDShareInternalLinkModel::transferPathWithInternalPath(const std::string& linkText) const {
  return inheritedLinkPath(linkText, PXDData::makeInternalLinkPrefix(), NameJoin::Plain);
}
