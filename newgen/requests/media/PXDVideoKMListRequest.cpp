#include "newgen/requests/media/PXDVideoKMListRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/PlayErrorTables.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/request/PlayCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"

PXDVideoKMListRequest::PXDVideoKMListRequest(std::string gns, bool od) : gns_(std::move(gns)), od_(od) {}

std::shared_ptr<PXDVideoKMListRequest> PXDVideoKMListRequest::initWithGNS_isODL(std::string gns, bool od) {
  return std::make_shared<PXDVideoKMListRequest>(std::move(gns), od);
}

kit::ClassTokenPtr PXDVideoKMListRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDVideoKMListRequest>("PXDVideoKMListRequest");
  return token;
}

std::string PXDVideoKMListRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDVideoKMListRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

ns::Array PXDVideoKMListRequest::built(bool original) {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  FileServiceCall::Call call = PlayCalls::playInfo(gns(), original, manager->sPortVLSPFORMAT());
  std::string url = PXDFileServiceCall::urlString(*this, call.resource, call.method, call.port);
  return ns::Array{ns::Value(url), ns::Value(std::move(*call.body))};
}

ns::Array PXDVideoKMListRequest::beforeSends() { return built(true); }
ns::Array PXDVideoKMListRequest::beforeSendss() { return built(false); }

ns::URLRequest PXDVideoKMListRequest::requestFor(bool original) {
  ns::Array pair = original ? beforeSends() : beforeSendss();
  ns::URLRequest request = PXDFileServiceCall::post(pair.at(0).stringValue(), pair.at(1).dictionary());
  request.setTimeoutInterval(kTimeout);
  return request;
}

std::optional<ns::URLRequest> PXDVideoKMListRequest::creatURLRequestWithFlag(const std::optional<std::string>&) {
  return requestFor(od());
}

std::optional<ns::Value> PXDVideoKMListRequest::sendRequestNativeSyncIsOD(bool isOD) {
  return PlayCalls::answerOrCheck(*this, PXDTransferAnswers::table().row(TransferAnswers::kPlayInfo),
                                 sendRequestAndWait(requestFor(isOD)));
}

std::shared_ptr<const ErrorTable> PXDVideoKMListRequest::errorTable() { return PlayErrorTables::playInfo(); }

void PXDVideoKMListRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                      const ns::URLResponsePtr& response,
                                                                      const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
