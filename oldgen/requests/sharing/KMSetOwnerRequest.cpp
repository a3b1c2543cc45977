/*
 * Describes the storing of a document's owners: canBuild() asks for an id and a session, call()
 * packs the id and the caller's entries, and errorTable() names the check made for this operation.
 */
#include "oldgen/requests/sharing/KMSetOwnerRequest.h"

#include "oldgen/requests/sharing/KMSharingTables.h"

kit::ClassTokenPtr KMSetOwnerRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMSetOwnerRequest>("KMSetOwnerRequest");
  return token;
}

ns::Array KMSetOwnerRequest::infoArr() const {
  std::lock_guard lock(fieldsMutex_);
  return infoArr_;
}
void KMSetOwnerRequest::setInfoArr(ns::Array infoArr) {
  std::lock_guard lock(fieldsMutex_);
  infoArr_ = std::move(infoArr);
}
std::string KMSetOwnerRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}
void KMSetOwnerRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

// The id is tested first, so without one the session is not asked about.
bool KMSetOwnerRequest::canBuild() const { return !gns().empty() && hasSessionToBuild(); }

KMTableCheckedRequest::Call KMSetOwnerRequest::call() const {
  std::lock_guard lock(fieldsMutex_);
  // The entries are copied in unchanged under the lock; an empty list still goes out as
  // "userconfigs".
  return {"/owner", "set", accessControlPort(), ns::Dictionary{{"docid", gns_}, {"userconfigs", infoArr_}}};
}

std::shared_ptr<const ErrorTable> KMSetOwnerRequest::errorTable() const { return KMSharingTables::setOwner(); }
