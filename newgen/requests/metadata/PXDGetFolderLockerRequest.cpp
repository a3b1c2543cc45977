#include "newgen/requests/metadata/PXDGetFolderLockerRequest.h"

#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDGetFolderLockerRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetFolderLockerRequest>("PXDGetFolderLockerRequest");
  return token;
}

std::optional<ns::URLRequest> PXDGetFolderLockerRequest::sendRequestNativeSync() {
  return PXDFileServiceCall::postPair(beforeSend());
}

std::optional<ns::Dictionary> PXDGetFolderLockerRequest::sendRequestNativeSyncResult() {
  PXDRequestOutcome outcome = sendRequestAndWait(*sendRequestNativeSync());
  if (outcome.statusCode() == 200) return RequestAnswer::dictionary(outcome.data);
  // A server that cannot tell, or has no such call, locks nothing.
  if (auto answer = RequestAnswer::dictionary(outcome.data); answer && answer->contains("errcode")) {
    const std::int64_t code = answer->get("errcode").integerValue();
    if (code == 501002 || code == 400003) return ns::Dictionary{{"islocked", 0}};
  }
  checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  return std::nullopt;
}

void PXDGetFolderLockerRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::folderLockerCheck(), data, response, error);
}
