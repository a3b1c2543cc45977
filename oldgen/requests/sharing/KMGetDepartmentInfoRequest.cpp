/*
 * Turns a department id and a method name into a call on "/department". Both fields can change
 * until call() reads them, and fieldsMutex_ guards the two together.
 */
#include "oldgen/requests/sharing/KMGetDepartmentInfoRequest.h"

#include "oldgen/requests/sharing/KMSharingTables.h"

kit::ClassTokenPtr KMGetDepartmentInfoRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMGetDepartmentInfoRequest>("KMGetDepartmentInfoRequest");
  return token;
}

std::string KMGetDepartmentInfoRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMGetDepartmentInfoRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string KMGetDepartmentInfoRequest::method() const {
  std::lock_guard lock(fieldsMutex_);
  return method_;
}

void KMGetDepartmentInfoRequest::setMethod(std::string method) {
  std::lock_guard lock(fieldsMutex_);
  method_ = std::move(method);
}

KMTableCheckedRequest::Call KMGetDepartmentInfoRequest::call() const {
  // One lock covers both reads, so no setter can slip in between them. The fields are read
  // directly because gns() or method() would lock the same mutex again.
  std::lock_guard lock(fieldsMutex_);
  Call c{"/department", method_, accessControlPort(), std::nullopt};
  // The body stays nullopt for an empty id: "getsubdeps" with "d1" sends {"depid": "d1"},
  // "getroots" with "" sends no body.
  if (!gns_.empty()) c.body = ns::Dictionary{{"depid", gns_}};
  return c;
}

std::shared_ptr<const ErrorTable> KMGetDepartmentInfoRequest::errorTable() const {
  return KMSharingTables::map(KMSharingMap::Department);
}
