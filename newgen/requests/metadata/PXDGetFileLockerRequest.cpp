#include "newgen/requests/metadata/PXDGetFileLockerRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDAnswerReading.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDGetFileLockerRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetFileLockerRequest>("PXDGetFileLockerRequest");
  return token;
}

std::string PXDGetFileLockerRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDGetFileLockerRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

ns::Array PXDGetFileLockerRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return PXDKorpCall::pair(
      PXDFileServiceCall::urlString(*this, "/autolock", "getlockinfo", PXDRequestManager::sharedManager()->sPortKORP()),
      ns::Dictionary{{"docid", gns()}});
}

std::optional<ns::URLRequest> PXDGetFileLockerRequest::getURLRequest() {
  return PXDFileServiceCall::postPair(beforeSend(), kScreenTimeout);
}

std::optional<ns::URLRequest> PXDGetFileLockerRequest::sendRequestNativeSync() {
  return PXDFileServiceCall::postPair(beforeSend());
}

std::optional<ns::Dictionary> PXDGetFileLockerRequest::sendRequestNativeSyncResult() {
  PXDRequestOutcome outcome = sendRequestAndWait(*sendRequestNativeSync());
  // Only the status decides.
  if (outcome.statusCode() != 200) {
    checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return std::nullopt;
  }
  return PXDAnswerReading::dictionary(outcome.data);
}

void PXDGetFileLockerRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::fileLockerChecker(), data, response, error);
}
