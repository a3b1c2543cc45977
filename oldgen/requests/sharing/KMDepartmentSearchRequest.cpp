#include "oldgen/requests/sharing/KMDepartmentSearchRequest.h"

#include "oldgen/requests/sharing/KMSharingTables.h"

kit::ClassTokenPtr KMDepartmentSearchRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMDepartmentSearchRequest>("KMDepartmentSearchRequest");
  return token;
}

std::string KMDepartmentSearchRequest::key() const {
  std::lock_guard lock(fieldsMutex_);
  return key_;
}
void KMDepartmentSearchRequest::setKey(std::string key) {
  std::lock_guard lock(fieldsMutex_);
  key_ = std::move(key);
}

KMTableCheckedRequest::Call KMDepartmentSearchRequest::call() const {
  return {"/department", "search", accessControlPort(), ns::Dictionary{{"key", key()}}};
}

std::shared_ptr<const ErrorTable> KMDepartmentSearchRequest::errorTable() const {
  return KMSharingTables::checker(KMSharingChecker::DepartmentSearch);
}
