#include "newgen/requests/metadata/PXDCheckWaterMarkRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDListRequest.h"

PXDCheckWaterMarkRequest::PXDCheckWaterMarkRequest(std::optional<std::string> gns, std::optional<std::string> flag,
                                                   bool isNew)
    : gns_(std::move(gns)), isNew_(isNew) {
  setRequestFlag(std::move(flag));
}

std::shared_ptr<PXDCheckWaterMarkRequest> PXDCheckWaterMarkRequest::initWithGNS_withFlag_withDocRelation_isnew(
    std::optional<std::string> gns, std::optional<std::string> flag, const std::shared_ptr<cd::ManagedObject>&,
    bool isNew) {
  return std::make_shared<PXDCheckWaterMarkRequest>(std::move(gns), std::move(flag), isNew);
}

kit::ClassTokenPtr PXDCheckWaterMarkRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDCheckWaterMarkRequest>("PXDCheckWaterMarkRequest");
  return token;
}

std::optional<std::string> PXDCheckWaterMarkRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

ns::Array PXDCheckWaterMarkRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  std::string url = PXDFileServiceCall::urlString(*this, "/dir", isNew() ? "getwatermarkconfig" : "checkwatermark");
  ns::Dictionary body{{"docid", gns().value_or(PXDListRequest::kPlaceholderDocid)},
                      {"userid", manager->userID().value_or("")}};
  return ns::Array{ns::Value(url), ns::Value(body)};
}

std::optional<ns::URLRequest> PXDCheckWaterMarkRequest::creatURLRequestWithFlag(const std::optional<std::string>&) {
  ns::Array pair = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(pair.at(0).stringValue(), pair.at(1).dictionary());
  request.setTimeoutInterval(kTimeout);
  return request;
}

void PXDCheckWaterMarkRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, ErrorTables::base(), data, response, error);
}
