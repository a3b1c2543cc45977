#include "newgen/requests/sharing/PXDDepartmentSearchRequest.h"

#include "newgen/requests/sharing/PXDSharingTables.h"

std::shared_ptr<PXDDepartmentSearchRequest> PXDDepartmentSearchRequest::initWithKey(std::string key) {
  return std::make_shared<PXDDepartmentSearchRequest>(std::move(key));
}

kit::ClassTokenPtr PXDDepartmentSearchRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDDepartmentSearchRequest>("PXDDepartmentSearchRequest");
  return token;
}

std::string PXDDepartmentSearchRequest::key() const {
  std::lock_guard lock(fieldsMutex_);
  return key_;
}

void PXDDepartmentSearchRequest::setKey(std::string key) {
  std::lock_guard lock(fieldsMutex_);
  key_ = std::move(key);
}

PXDSharingRequest::Call PXDDepartmentSearchRequest::call() const {
  return {"/department", "search", accessControlPort(), ns::Dictionary{{"key", key()}}};
}

std::shared_ptr<const ErrorTable> PXDDepartmentSearchRequest::errorTable() const {
  return PXDSharingTables::sharingQuery(className());
}
