#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Model/PXDShareInternalLinkModel.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDData.h"

std::shared_ptr<PXDShareInternalLinkModel> PXDShareInternalLinkModel::linkModelWithDict(const ns::Dictionary& dict) {
  return std::make_shared<PXDShareInternalLinkModel>(dict);
}

std::shared_ptr<PXDShareInternalLinkModel> PXDShareInternalLinkModel::copyWithZone() const {
  auto copy = std::make_shared<PXDShareInternalLinkModel>(ns::Dictionary{});
  copy->accessortype = ns::Value();
  copy->isOpenPath = ns::Value();
  copy->isNewAdded = ns::Value();
  copy->isOwner = isOwner;
  copy->name = name;
  copy->time = time;
  copy->allowPerm = allowPerm;
  copy->prohibitPerm = prohibitPerm;
  copy->inheritpath = inheritpath;
  copy->accessorid = accessorid;
  copy->accessortype = accessortype;
  copy->parentDocid = parentDocid;
  return copy;
}

float PXDShareInternalLinkModel::getModelHeight() const {
  return modelHeight(PXDRequestManager::sharedManager()->userID());
}

std::string PXDShareInternalLinkModel::transferPathWithInternalPath(const std::string& linkText) const {
  return inheritedLinkPath(linkText, PXDData::makeInternalLinkPrefix());
}
