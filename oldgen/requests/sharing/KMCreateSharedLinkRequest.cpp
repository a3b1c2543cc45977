#include "oldgen/requests/sharing/KMCreateSharedLinkRequest.h"

#include "common/errors/SharingTables.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/requests/sharing/KMSharingTables.h"

KMCreateSharedLinkRequest::KMCreateSharedLinkRequest(std::string gns, bool isOpenPassword,
                                                     std::optional<std::int64_t> perm,
                                                     std::optional<std::int64_t> endTime,
                                                     std::optional<std::int64_t> limittimes, ns::Dictionary templateDic)
    : gns_(std::move(gns)),
      perm_(perm),
      endTime_(endTime),
      isOpenPassword_(isOpenPassword),
      limittimes_(limittimes),
      templateDic_(std::move(templateDic)) {}

kit::ClassTokenPtr KMCreateSharedLinkRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMCreateSharedLinkRequest>("KMCreateSharedLinkRequest");
  return token;
}

std::optional<std::int64_t> KMCreateSharedLinkRequest::perm() const {
  std::lock_guard lock(fieldsMutex_);
  return perm_;
}
void KMCreateSharedLinkRequest::setPerm(std::optional<std::int64_t> perm) {
  std::lock_guard lock(fieldsMutex_);
  perm_ = perm;
}
std::optional<std::int64_t> KMCreateSharedLinkRequest::endTime() const {
  std::lock_guard lock(fieldsMutex_);
  return endTime_;
}
void KMCreateSharedLinkRequest::setEndTime(std::optional<std::int64_t> endTime) {
  std::lock_guard lock(fieldsMutex_);
  endTime_ = endTime;
}
bool KMCreateSharedLinkRequest::isOpenPassword() const {
  std::lock_guard lock(fieldsMutex_);
  return isOpenPassword_;
}
void KMCreateSharedLinkRequest::setIsOpenPassword(bool on) {
  std::lock_guard lock(fieldsMutex_);
  isOpenPassword_ = on;
}
std::optional<std::int64_t> KMCreateSharedLinkRequest::limittimes() const {
  std::lock_guard lock(fieldsMutex_);
  return limittimes_;
}
void KMCreateSharedLinkRequest::setLimittimes(std::optional<std::int64_t> limittimes) {
  std::lock_guard lock(fieldsMutex_);
  limittimes_ = limittimes;
}
ns::Dictionary KMCreateSharedLinkRequest::templateDic() const {
  std::lock_guard lock(fieldsMutex_);
  return templateDic_;
}
void KMCreateSharedLinkRequest::setTemplateDic(ns::Dictionary templateDic) {
  std::lock_guard lock(fieldsMutex_);
  templateDic_ = std::move(templateDic);
}
std::shared_ptr<DocRelation> KMCreateSharedLinkRequest::sharedDocRelation() const {
  std::lock_guard lock(fieldsMutex_);
  return sharedDocRelation_;
}
void KMCreateSharedLinkRequest::setSharedDocRelation(std::shared_ptr<DocRelation> record) {
  std::lock_guard lock(fieldsMutex_);
  sharedDocRelation_ = std::move(record);
}

bool KMCreateSharedLinkRequest::canBuild() const {
  std::lock_guard lock(fieldsMutex_);
  return !gns_.empty() && perm_ && endTime_ && limittimes_;
}

std::optional<ns::URLRequest> KMCreateSharedLinkRequest::sendRequestNativeSyncWithCompletion(
    const std::function<void()>& completion) {
  (void)completion;
  return buildURLRequest();
}

std::optional<ns::Value> KMCreateSharedLinkRequest::sendRequest() {
  if (!canBuild()) return std::nullopt;
  std::optional<ns::Data> received = sendOnConnectionAndWait();
  if (!received) return std::nullopt;
  return ns::Value(std::move(*received));
}

KMTableCheckedRequest::Call KMCreateSharedLinkRequest::call() const {
  std::lock_guard lock(fieldsMutex_);
  ns::Dictionary body{{"docid", gns_}, {"open", isOpenPassword_}};
  // A value the caller did not give is left out (nothing is built then).
  if (endTime_) body.set("endtime", static_cast<long long>(*endTime_));
  if (perm_) body.set("perm", static_cast<long long>(*perm_));
  if (limittimes_) body.set("limittimes", static_cast<long long>(*limittimes_));
  return {"/link", "open", fileServicePort(), std::move(body)};
}

ns::URLRequest KMCreateSharedLinkRequest::sendPortRequestNativeSync() {
  return requestWithRequestString_isPOST_headFields_body(liveURLString("/redirect", "gethostinfo", accessControlPort()),
                                                         0, std::nullopt, std::nullopt);
}

RequestTableCheck::Context KMCreateSharedLinkRequest::checkContext() const {
  RequestTableCheck::Context context;
  context.arguments = templateDic();
  context.isFolder = SharingTables::isFolder(sharedDocRelation());
  return context;
}

void KMCreateSharedLinkRequest::afterCheck(const ErrorDecision& decision) {
  for (const std::string& step : decision.followUps) {
    if (step == SharingTables::kLinkExistsStep) setIsExternalSharedExist(true);
    if (step == SharingTables::kLinkGoneStep) setIsExternalSharedNotExist(true);
  }
}

std::shared_ptr<const ErrorTable> KMCreateSharedLinkRequest::errorTable() const {
  return KMSharingTables::map(KMSharingMap::Create);
}
