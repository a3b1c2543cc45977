#include "newgen/requests/entry/PXDConvertPathRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "common/request/PathLookupCalls.h"
#include "newgen/requests/PXDTableCheckedRequest.h"
#include "newgen/transfer/PXDTransferAnswers.h"

PXDConvertPathRequest::PXDConvertPathRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<PXDConvertPathRequest> PXDConvertPathRequest::initWithGNS(std::string gns) {
  return std::make_shared<PXDConvertPathRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDConvertPathRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDConvertPathRequest>("PXDConvertPathRequest");
  return token;
}

std::string PXDConvertPathRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDConvertPathRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

ns::Array PXDConvertPathRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  auto call = PathLookupCalls::convertPath(gns(), PXDTableCheckedRequest::fileServicePort());
  std::string url = PXDFileServiceCall::urlString(*this, call.resource, call.method, call.port);
  return ns::Array{ns::Value(url), ns::Value(*call.body)};
}

std::optional<ns::Value> PXDConvertPathRequest::sendRequestNativeSyncResult() {
  if (gns().empty()) return std::nullopt;
  ns::Array built = beforeSend();
  PXDRequestOutcome outcome = sendRequestAndWait(PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary()));
  return PathLookupCalls::conversionResult(PXDTransferAnswers::table().row(TransferAnswers::kPathConversion), outcome,
                                           PathLookupCalls::ErrorPairForm::PresentKeys);
}
