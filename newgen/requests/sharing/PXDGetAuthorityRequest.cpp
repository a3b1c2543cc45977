#include "newgen/requests/sharing/PXDGetAuthorityRequest.h"

#include "common/errors/ErrorTables.h"

std::shared_ptr<PXDGetAuthorityRequest> PXDGetAuthorityRequest::initWithGNS(std::string gns) {
  return std::make_shared<PXDGetAuthorityRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDGetAuthorityRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetAuthorityRequest>("PXDGetAuthorityRequest");
  return token;
}

std::string PXDGetAuthorityRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDGetAuthorityRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

PXDSharingRequest::Call PXDGetAuthorityRequest::call() const {
  return {permissionResource(), "get", accessControlPort(), ns::Dictionary{{"docid", gns()}}};
}

std::shared_ptr<const ErrorTable> PXDGetAuthorityRequest::errorTable() const {
  return ErrorTables::permissionAndLinkWithNoticeBox();
}
