#include "newgen/requests/media/PXDVideoOLPlayPortRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/PlayErrorTables.h"
#include "common/request/PlayCalls.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"

PXDVideoOLPlayPortRequest::PXDVideoOLPlayPortRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<PXDVideoOLPlayPortRequest> PXDVideoOLPlayPortRequest::initWithGNS(std::string gns) {
  return std::make_shared<PXDVideoOLPlayPortRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDVideoOLPlayPortRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDVideoOLPlayPortRequest>("PXDVideoOLPlayPortRequest");
  return token;
}

std::string PXDVideoOLPlayPortRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDVideoOLPlayPortRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

ns::Array PXDVideoOLPlayPortRequest::beforeSendss() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  FileServiceCall::Call call = PlayCalls::hostInfo(gns(), manager->sPortKORP());
  std::string url = PXDFileServiceCall::urlString(*this, call.resource, call.method, call.port);
  return ns::Array{ns::Value(url), ns::Value(std::move(*call.body))};
}

ns::URLRequest PXDVideoOLPlayPortRequest::buildRequest() {
  ns::Array pair = beforeSendss();
  ns::URLRequest request = PXDFileServiceCall::post(pair.at(0).stringValue(), pair.at(1).dictionary());
  request.setTimeoutInterval(kTimeout);
  return request;
}

std::optional<ns::URLRequest> PXDVideoOLPlayPortRequest::creatURLRequestWithFlag(const std::optional<std::string>&) {
  return buildRequest();
}

std::optional<ns::Value> PXDVideoOLPlayPortRequest::sendRequestNativeSyncWithCompletionss(
    std::function<void(ns::Value)> block) {
  // Held for the call only: the answer is the result.
  auto held = std::move(block);
  return PlayCalls::answerOrCheck(*this, PXDTransferAnswers::table().row(TransferAnswers::kPlayHost),
                                 sendRequestAndWait(buildRequest()));
}

std::shared_ptr<const ErrorTable> PXDVideoOLPlayPortRequest::errorTable() { return PlayErrorTables::playPort(); }

void PXDVideoOLPlayPortRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
