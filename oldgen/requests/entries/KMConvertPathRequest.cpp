#include "oldgen/requests/entries/KMConvertPathRequest.h"

#include "common/request/PathLookupCalls.h"
#include "oldgen/transfer/KMTransferAnswers.h"

KMConvertPathRequest::KMConvertPathRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<KMConvertPathRequest> KMConvertPathRequest::initWithGNS(std::string gns) {
  return std::make_shared<KMConvertPathRequest>(std::move(gns));
}

kit::ClassTokenPtr KMConvertPathRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMConvertPathRequest>("KMConvertPathRequest");
  return token;
}

std::string KMConvertPathRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMConvertPathRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

TableCheckedCall::Call KMConvertPathRequest::call() const {
  return PathLookupCalls::convertPath(gns(), fileServicePort());
}

std::optional<ns::Value> KMConvertPathRequest::sendRequestNativeSyncResult() {
  if (gns().empty()) return std::nullopt;
  return PathLookupCalls::conversionResult(KMTransferAnswers::table().row(TransferAnswers::kPathConversion),
                                           sendRequestAndWait(*buildURLRequest()),
                                           PathLookupCalls::ErrorPairForm::BothKeys);
}
