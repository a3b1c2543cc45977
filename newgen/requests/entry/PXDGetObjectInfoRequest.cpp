#include "newgen/requests/entry/PXDGetObjectInfoRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/request/ObjectInfoCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDMultiDownloadWarning.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"

PXDGetObjectInfoRequest::PXDGetObjectInfoRequest(std::optional<std::string> gns,
                                                 std::optional<std::string> requestFlag,
                                                 std::optional<std::string> fileName)
    : gns_(std::move(gns)) {
  setFileName(std::move(fileName));
  setRequestFlag(std::move(requestFlag));
}

std::shared_ptr<PXDGetObjectInfoRequest> PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(
    std::optional<std::string> gns, std::optional<std::string> requestFlag, std::optional<std::string> fileName) {
  return std::make_shared<PXDGetObjectInfoRequest>(std::move(gns), std::move(requestFlag), std::move(fileName));
}

kit::ClassTokenPtr PXDGetObjectInfoRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetObjectInfoRequest>("PXDGetObjectInfoRequest");
  return token;
}

std::optional<std::string> PXDGetObjectInfoRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDGetObjectInfoRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

ns::Array PXDGetObjectInfoRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  auto call = ObjectInfoCalls::metadata(gns(), PXDRequestManager::sharedManager()->sPortVLSPFORMAT());
  std::string url = PXDFileServiceCall::urlString(*this, call.resource, call.method, call.port);
  return ns::Array{ns::Value(url), ns::Value(*call.body)};
}

std::optional<ns::URLRequest> PXDGetObjectInfoRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(ObjectInfoCalls::kBuiltTimeout);
  return request;
}

std::shared_ptr<const ErrorTable> PXDGetObjectInfoRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = [] {
    ObjectInfoCalls::FlagMap map = ObjectInfoCalls::flagMap();
    return std::make_shared<const ErrorTable>(ErrorTables::base()
                                                  ->withoutReactions(map.withoutHandlers)
                                                  .withRows(map.rows)
                                                  .withReactions(map.handlers)
                                                  .named("objectInfo"));
  }();
  return table;
}

void PXDGetObjectInfoRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  ErrorDecision decision = PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
  ObjectInfoCalls::warnAfterCheck(decision, requestFlag(), fileName(), PXDMultiDownloadWarning::warnDuringMultiDownload);
}
