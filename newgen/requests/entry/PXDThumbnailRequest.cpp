#include "newgen/requests/entry/PXDThumbnailRequest.h"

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
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  std::string url = PXDFileServiceCall::urlString(*this, "/file", "thumbnail");
  ns::Dictionary body{{"docid", gns_}, {"width", kSide}, {"height", kSide}};
  return ns::Array{ns::Value(url), ns::Value(body)};
}

ns::Value PXDThumbnailRequest::afterSend(ns::Value object) {
  PXDRequestManager::sharedManager()->removeRequest(this);
  return object;
}
