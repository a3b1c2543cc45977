/*
 * Writes permission entries in one of two body shapes and words the administrator's limits in the
 * alerts of a refused write. The caller sets the limit texts on the request; checkContext carries
 * them as named arguments to the error table, which is shared by all instances and so cannot hold
 * them itself. The fields are guarded by one mutex, which the getters and setters take for a
 * single field and call and checkContext for all they read.
 */
#include "newgen/requests/sharing/PXDSetInterLinkPermRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/requests/sharing/PXDSharingTables.h"

namespace {

using C = ErrorClass;

// These names join checkContext, which stores the values, to errorTable, which reads them back;
// both sides must use the same ones.
constexpr const char* kPermissionNames = "permErrorString";
constexpr const char* kDays = "timeErrorString";

}  // namespace

std::shared_ptr<PXDSetInterLinkPermRequest> PXDSetInterLinkPermRequest::initWithArray_AndGns_AndInherit(
    ns::Array infoArr, std::string gns, bool inherit) {
  return std::make_shared<PXDSetInterLinkPermRequest>(std::move(infoArr), std::move(gns), inherit);
}

kit::ClassTokenPtr PXDSetInterLinkPermRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDSetInterLinkPermRequest>("PXDSetInterLinkPermRequest");
  return token;
}

ns::Array PXDSetInterLinkPermRequest::infoArr() const {
  std::lock_guard lock(fieldsMutex_);
  return infoArr_;
}
void PXDSetInterLinkPermRequest::setInfoArr(ns::Array infoArr) {
  std::lock_guard lock(fieldsMutex_);
  infoArr_ = std::move(infoArr);
}
std::string PXDSetInterLinkPermRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}
void PXDSetInterLinkPermRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}
bool PXDSetInterLinkPermRequest::inherit() const {
  std::lock_guard lock(fieldsMutex_);
  return inherit_;
}
void PXDSetInterLinkPermRequest::setInherit(bool inherit) {
  std::lock_guard lock(fieldsMutex_);
  inherit_ = inherit;
}
std::optional<std::string> PXDSetInterLinkPermRequest::permErrorString() const {
  std::lock_guard lock(fieldsMutex_);
  return permErrorString_;
}
void PXDSetInterLinkPermRequest::setPermErrorString(std::optional<std::string> text) {
  std::lock_guard lock(fieldsMutex_);
  permErrorString_ = std::move(text);
}
ns::Value PXDSetInterLinkPermRequest::timeErrorString() const {
  std::lock_guard lock(fieldsMutex_);
  return timeErrorString_;
}
void PXDSetInterLinkPermRequest::setTimeErrorString(ns::Value days) {
  std::lock_guard lock(fieldsMutex_);
  timeErrorString_ = std::move(days);
}

PXDSharingRequest::Call PXDSetInterLinkPermRequest::call() const {
  // Asked before the lock is taken, so the base class's code does not run while the fields are
  // held; the mutex is not recursive.
  const std::string resource = permissionResource();
  std::lock_guard lock(fieldsMutex_);
  ns::Dictionary body{{"docid", gns_}};
  // The two resources name the entries differently, and only "/perm2" is told the inherit flag;
  // for the other resource the flag has no effect on the body.
  if (resource == "/perm2") {
    body.set("perminfos", infoArr_);
    body.set("inherit", inherit_);
  } else {
    body.set("permconfigs", infoArr_);
  }
  return {resource, "set", accessControlPort(), std::move(body)};
}

PXDRequestTableCheck::Context PXDSetInterLinkPermRequest::checkContext() const {
  std::lock_guard lock(fieldsMutex_);
  PXDRequestTableCheck::Context context;
  // Unset names become an empty text, so the alert then shows an empty pair of quotes.
  context.arguments.set(kPermissionNames, permErrorString_.value_or(""));
  // The value is turned into a whole number here because the alert's text formats it with %ld; 30
  // reads as 30天.
  context.arguments.set(kDays, static_cast<long long>(timeErrorString_.integerValue()));
  return context;
}

std::shared_ptr<const ErrorTable> PXDSetInterLinkPermRequest::errorTable() const {
  // The shared write table is wrapped twice, for frozen and for real-name wording, then the
  // reactions to the two limits are exchanged: the old ones go out before the new ones come in.
  // Only the alerts change at that step, not the rows that lead codes to these classes.
  static const auto table = std::make_shared<const ErrorTable>(
      ErrorTables::withRealNameAlerts(
          ErrorTables::withFrozenNotices(PXDSharingTables::internalLinkWrite(), "无法执行共享，您的账号已被冻结",
                                         "无法执行共享，该文档已被冻结"),
          "您未完成实名认证，无法执行共享，请在Web客户端进行验证")
          .withoutReactions({C::KMRequestInterLinkSetOverMaxTimeException, C::KMRequestInterLinkSetOverMaxPermeException})
          .withReactions({
              ErrorTables::alert(C::KMRequestInterLinkSetOverMaxTimeException,
                                 TextSpec::fixed("管理员已限制您设定的SharedLink有效期，不允许超过%ld天", {kDays}, true)),
              ErrorTables::alert(C::KMRequestInterLinkSetOverMaxPermeException,
                                 TextSpec::composed([](const TextInputs& in) {
                                   // Only the lead-in is localized; the names are put in quotes
                                   // behind it just as the caller gave them, so they must already
                                   // be in the user's language.
                                   return in.localize("管理员已限制您可设定的访问权限为") + "\"" +
                                          in.answer.arguments.get(kPermissionNames).stringValue() + "\"";
                                 })),
          })
          .named("setInterLinkPerm"));
  return table;
}
