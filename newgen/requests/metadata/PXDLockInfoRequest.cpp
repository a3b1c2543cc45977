#include "newgen/requests/metadata/PXDLockInfoRequest.h"

#include "common/transfer/TransferAnswers.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDLockInfoRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDLockInfoRequest>("PXDLockInfoRequest");
  return token;
}

void PXDLockInfoRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  PXDKorpCall::sendForAnswer(shared_from_this(), PXDFileServiceCall::postPair(beforeSend(), kTimeout), false,
                             TransferAnswers::kLockInfo, std::move(completion));
}

void PXDLockInfoRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                   const ns::URLResponsePtr& response,
                                                                   const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::lockInfoCheck(), data, response, error);
}
