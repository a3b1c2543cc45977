/*
 * Describes the owner queries on "/owner": one class serves both, since the method is a field.
 * canBuild() tells whether the fields suffice, call() turns them into the request's parts, and
 * both read them under fieldsMutex_.
 */
#include "oldgen/requests/sharing/KMOwnerInfoRequset.h"

#include "oldgen/requests/sharing/KMSharingTables.h"

kit::ClassTokenPtr KMOwnerInfoRequset::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMOwnerInfoRequset>("KMOwnerInfoRequset");
  return token;
}

std::string KMOwnerInfoRequset::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}
void KMOwnerInfoRequset::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}
std::string KMOwnerInfoRequset::method() const {
  std::lock_guard lock(fieldsMutex_);
  return method_;
}
void KMOwnerInfoRequset::setMethod(std::string method) {
  std::lock_guard lock(fieldsMutex_);
  method_ = std::move(method);
}

bool KMOwnerInfoRequset::canBuild() const {
  std::lock_guard lock(fieldsMutex_);
  // Both fields are needed: "d1" with "check" passes, "d1" with "" does not.
  return !gns_.empty() && !method_.empty();
}

KMTableCheckedRequest::Call KMOwnerInfoRequset::call() const {
  // Held across both reads, so id and method belong together; the locking getters must not be
  // called from here.
  std::lock_guard lock(fieldsMutex_);
  return {"/owner", method_, accessControlPort(), ns::Dictionary{{"docid", gns_}}};
}

std::shared_ptr<const ErrorTable> KMOwnerInfoRequset::errorTable() const {
  return KMSharingTables::checker(KMSharingChecker::OwnerInfo);
}
