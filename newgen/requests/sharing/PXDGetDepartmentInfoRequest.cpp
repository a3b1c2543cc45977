#include "newgen/requests/sharing/PXDGetDepartmentInfoRequest.h"

#include "newgen/requests/sharing/PXDSharingTables.h"

std::shared_ptr<PXDGetDepartmentInfoRequest> PXDGetDepartmentInfoRequest::initWithGNS_AndMethod(std::string gns,
                                                                                             std::string method) {
  return std::make_shared<PXDGetDepartmentInfoRequest>(std::move(gns), std::move(method));
}

kit::ClassTokenPtr PXDGetDepartmentInfoRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetDepartmentInfoRequest>("PXDGetDepartmentInfoRequest");
  return token;
}

std::string PXDGetDepartmentInfoRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDGetDepartmentInfoRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string PXDGetDepartmentInfoRequest::method() const {
  std::lock_guard lock(fieldsMutex_);
  return method_;
}

void PXDGetDepartmentInfoRequest::setMethod(std::string method) {
  std::lock_guard lock(fieldsMutex_);
  method_ = std::move(method);
}

PXDSharingRequest::Call PXDGetDepartmentInfoRequest::call() const {
  std::lock_guard lock(fieldsMutex_);
  Call c{"/department", method_, accessControlPort(), std::nullopt};
  if (!gns_.empty()) c.body = ns::Dictionary{{"depid", gns_}};
  return c;
}

std::shared_ptr<const ErrorTable> PXDGetDepartmentInfoRequest::errorTable() const {
  return PXDSharingTables::sharingQuery(className());
}
