#include "newgen/requests/entry/PXDThumbnailRequest.h"

#include "common/request/EntryDetailCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"

PXDThumbnailRequest::PXDThumbnailRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<PXDThumbnailRequest> PXDThumbnailRequest::initWithGNS(std::string gns) {
  return std::make_shared<PXDThumbnailRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDThumbnailRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDThumbnailRequest>("PXDThumbnailRequest");
  return token;
}

ns::Array PXDThumbnailRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  return FileServiceCall::pairOf(*manager, PXDFileServiceCall::writer(*this),
                                 EntryDetailCalls::thumbnail(gns_, manager->sPortVLSPFORMAT()));
}

ns::Value PXDThumbnailRequest::afterSend(ns::Value object) {
  PXDRequestManager::sharedManager()->removeRequest(this);
  return object;
}
