/*
 * Stores permission entries and prepares the wording of a refusal. The entries and the id go into
 * the call, while the two limit texts never reach the server: checkContext() hands them to the
 * error table as arguments. All four fields share one mutex.
 */
#include "oldgen/requests/sharing/KMSetInterLinkPermRequest.h"

#include "oldgen/requests/sharing/KMSharingTables.h"

kit::ClassTokenPtr KMSetInterLinkPermRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMSetInterLinkPermRequest>("KMSetInterLinkPermRequest");
  return token;
}

ns::Array KMSetInterLinkPermRequest::infoArr() const {
  std::lock_guard lock(fieldsMutex_);
  return infoArr_;
}
void KMSetInterLinkPermRequest::setInfoArr(ns::Array infoArr) {
  std::lock_guard lock(fieldsMutex_);
  infoArr_ = std::move(infoArr);
}
std::string KMSetInterLinkPermRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}
void KMSetInterLinkPermRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}
std::optional<std::string> KMSetInterLinkPermRequest::permErrorString() const {
  std::lock_guard lock(fieldsMutex_);
  return permErrorString_;
}
void KMSetInterLinkPermRequest::setPermErrorString(std::optional<std::string> text) {
  std::lock_guard lock(fieldsMutex_);
  permErrorString_ = std::move(text);
}
ns::Value KMSetInterLinkPermRequest::timeErrorString() const {
  std::lock_guard lock(fieldsMutex_);
  return timeErrorString_;
}
void KMSetInterLinkPermRequest::setTimeErrorString(ns::Value days) {
  std::lock_guard lock(fieldsMutex_);
  timeErrorString_ = std::move(days);
}

// gns() has released the lock before the session is asked about, so fieldsMutex_ is not held
// during that call.
bool KMSetInterLinkPermRequest::canBuild() const { return !gns().empty() && hasSessionToBuild(); }

KMTableCheckedRequest::Call KMSetInterLinkPermRequest::call() const {
  std::lock_guard lock(fieldsMutex_);
  // An empty infoArr_ is still sent, as an empty "permconfigs" list; only a missing id or session
  // stops the build.
  return {"/perm1", "set", accessControlPort(), ns::Dictionary{{"docid", gns_}, {"permconfigs", infoArr_}}};
}

RequestTableCheck::Context KMSetInterLinkPermRequest::checkContext() const {
  // Both texts are read under one lock, so they match each other. They are read when the check
  // asks, so the caller sets them before a failed answer is checked.
  std::lock_guard lock(fieldsMutex_);
  RequestTableCheck::Context context;
  // An unset text becomes "", so the argument is present either way.
  context.arguments.set(KMSharingTables::kPermErrorString, permErrorString_.value_or(""));
  // The limit is passed as a number in spite of the field's name: a value of 30 gives the argument
  // 30.
  context.arguments.set(KMSharingTables::kTimeErrorString, static_cast<long long>(timeErrorString_.integerValue()));
  return context;
}

std::shared_ptr<const ErrorTable> KMSetInterLinkPermRequest::errorTable() const {
  return KMSharingTables::checker(KMSharingChecker::InterLinkPerm);
}
