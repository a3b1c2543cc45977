/*
 * Describes the permission query for the shared base: call() gives the path, method, port and
 * body, and errorTable() the check for a failed answer. The id sits behind a mutex, so it can be
 * replaced while another thread builds.
 */
#include "oldgen/requests/sharing/KMGetAuthorityRequest.h"

#include "oldgen/requests/sharing/KMSharingTables.h"

kit::ClassTokenPtr KMGetAuthorityRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetAuthorityRequest>("KMGetAuthorityRequest");
  return token;
}

std::string KMGetAuthorityRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMGetAuthorityRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

KMTableCheckedRequest::Call KMGetAuthorityRequest::call() const {
  // gns() takes the lock just for its copy; holding fieldsMutex_ here as well would deadlock,
  // since std::mutex is not recursive.
  return {"/perm1", "get", accessControlPort(), ns::Dictionary{{"docid", gns()}}};
}

std::shared_ptr<const ErrorTable> KMGetAuthorityRequest::errorTable() const {
  return KMSharingTables::member(KMRequestMember::Authority);
}
