#include "newgen/requests/sharing/PXDCreateSharedLinkRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/sharing/PXDSharingTables.h"

namespace {

using C = ErrorClass;

}  // namespace

PXDCreateSharedLinkRequest::PXDCreateSharedLinkRequest(std::string gns) : gns_(std::move(gns)) {}

PXDCreateSharedLinkRequest::PXDCreateSharedLinkRequest(std::string gns, bool isOpenPassword,
                                                       std::optional<std::int64_t> perm,
                                                       std::optional<std::int64_t> endTime,
                                                       std::optional<std::int64_t> limittimes,
                                                       ns::Dictionary templateDic,
                                                       std::optional<ns::Dictionary> waterMarkDic)
    : gns_(std::move(gns)),
      perm_(perm),
      endTime_(endTime),
      isOpenPassword_(isOpenPassword),
      limittimes_(limittimes),
      templateDic_(std::move(templateDic)),
      waterMarkDic_(std::move(waterMarkDic)) {}

std::shared_ptr<PXDCreateSharedLinkRequest> PXDCreateSharedLinkRequest::initWithGNS(std::string gns) {
  return std::make_shared<PXDCreateSharedLinkRequest>(std::move(gns));
}

std::shared_ptr<PXDCreateSharedLinkRequest>
PXDCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
    std::string gns, bool isOpenPassword, std::optional<std::int64_t> perm, std::optional<std::int64_t> endTime,
    std::optional<std::int64_t> limittimes, ns::Dictionary templateDic, std::optional<ns::Dictionary> waterMarkDic) {
  return std::make_shared<PXDCreateSharedLinkRequest>(std::move(gns), isOpenPassword, perm, endTime, limittimes,
                                                      std::move(templateDic), std::move(waterMarkDic));
}

kit::ClassTokenPtr PXDCreateSharedLinkRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDCreateSharedLinkRequest>("PXDCreateSharedLinkRequest");
  return token;
}

std::optional<std::int64_t> PXDCreateSharedLinkRequest::perm() const {
  std::lock_guard lock(fieldsMutex_);
  return perm_;
}
void PXDCreateSharedLinkRequest::setPerm(std::optional<std::int64_t> perm) {
  std::lock_guard lock(fieldsMutex_);
  perm_ = perm;
}
std::optional<std::int64_t> PXDCreateSharedLinkRequest::endTime() const {
  std::lock_guard lock(fieldsMutex_);
  return endTime_;
}
void PXDCreateSharedLinkRequest::setEndTime(std::optional<std::int64_t> endTime) {
  std::lock_guard lock(fieldsMutex_);
  endTime_ = endTime;
}
bool PXDCreateSharedLinkRequest::isOpenPassword() const {
  std::lock_guard lock(fieldsMutex_);
  return isOpenPassword_;
}
void PXDCreateSharedLinkRequest::setIsOpenPassword(bool on) {
  std::lock_guard lock(fieldsMutex_);
  isOpenPassword_ = on;
}
std::optional<std::int64_t> PXDCreateSharedLinkRequest::limittimes() const {
  std::lock_guard lock(fieldsMutex_);
  return limittimes_;
}
void PXDCreateSharedLinkRequest::setLimittimes(std::optional<std::int64_t> limittimes) {
  std::lock_guard lock(fieldsMutex_);
  limittimes_ = limittimes;
}
ns::Dictionary PXDCreateSharedLinkRequest::templateDic() const {
  std::lock_guard lock(fieldsMutex_);
  return templateDic_;
}
void PXDCreateSharedLinkRequest::setTemplateDic(ns::Dictionary templateDic) {
  std::lock_guard lock(fieldsMutex_);
  templateDic_ = std::move(templateDic);
}
std::optional<ns::Dictionary> PXDCreateSharedLinkRequest::waterMarkDic() const {
  std::lock_guard lock(fieldsMutex_);
  return waterMarkDic_;
}
void PXDCreateSharedLinkRequest::setWaterMarkDic(std::optional<ns::Dictionary> waterMarkDic) {
  std::lock_guard lock(fieldsMutex_);
  waterMarkDic_ = std::move(waterMarkDic);
}
std::shared_ptr<DocRelation> PXDCreateSharedLinkRequest::sharedDocRelation() const {
  std::lock_guard lock(fieldsMutex_);
  return sharedDocRelation_;
}
void PXDCreateSharedLinkRequest::setSharedDocRelation(std::shared_ptr<DocRelation> record) {
  std::lock_guard lock(fieldsMutex_);
  sharedDocRelation_ = std::move(record);
}

bool PXDCreateSharedLinkRequest::canBuild() const {
  std::lock_guard lock(fieldsMutex_);
  return !gns_.empty() && perm_ && endTime_ && limittimes_;
}

PXDSharingRequest::Call PXDCreateSharedLinkRequest::call() const {
  std::lock_guard lock(fieldsMutex_);
  ns::Dictionary body{{"docid", gns_}, {"open", isOpenPassword_}};
  // A value the caller did not give is left out (sendRequestNativeSync builds nothing then).
  if (endTime_) body.set("endtime", static_cast<long long>(*endTime_));
  if (perm_) body.set("perm", static_cast<long long>(*perm_));
  if (limittimes_) body.set("limittimes", static_cast<long long>(*limittimes_));
  if (waterMarkDic_) body.set("watermarkconfig", *waterMarkDic_);
  return {"/link", "open", fileServicePort(), std::move(body)};
}

ns::URLRequest PXDCreateSharedLinkRequest::sendPortRequestNativeSync() {
  return requestWithRequestString_isPOST_headFields_body(liveURLString("/redirect", "gethostinfo", accessControlPort()),
                                                         0, std::nullopt, std::nullopt);
}

PXDRequestTableCheck::Context PXDCreateSharedLinkRequest::checkContext() const {
  PXDRequestTableCheck::Context context;
  context.arguments = templateDic();
  context.isFolder = PXDSharingTables::isFolder(sharedDocRelation());
  return context;
}

void PXDCreateSharedLinkRequest::afterCheck(const ErrorDecision& decision) {
  for (const std::string& step : decision.followUps) {
    if (step == PXDSharingTables::kLinkExistsStep) setIsExternalSharedExist(true);
    if (step == PXDSharingTables::kLinkGoneStep) setIsExternalSharedNotExist(true);
  }
}

std::shared_ptr<const ErrorTable> PXDCreateSharedLinkRequest::errorTable() const {
  static const auto table = [] {
    return std::make_shared<const ErrorTable>(
        PXDSharingTables::externalLink()
            .withRows(PXDSharingTables::linkTemplateRows())
            .withRows(PXDSharingTables::auditorRows())
            .withRows({
                ErrorTables::row({400010}, C::KMRequestLoginInfoException,
                                 TextSpec::fixed("您设置的时间已经早于服务器的当前时间，请重新设置或校对时间")),
                PXDSharingTables::flagRow(403013, PXDSharingTables::kLinkExistsStep),
                PXDSharingTables::flagRow(404008, PXDSharingTables::kLinkGoneStep),
            })
            .withoutReactions({C::KMConnectionFailedException})
            .withReactions({ErrorTables::notice(C::KMConnectionFailedException, TextSpec::reason(true))})
            .named("createSharedLink"));
  }();
  return table;
}
