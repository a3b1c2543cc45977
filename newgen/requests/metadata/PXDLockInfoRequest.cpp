/*
 * Asks for a file's lock state without blocking and lets the caller test the answer once the
 * completion has run. Sending hands answered_ to the call, and answerIsTheLockState later judges
 * it against the same kind of row. An answer that is not a lock state goes to the check like any
 * failed request.
 */
#include "newgen/requests/metadata/PXDLockInfoRequest.h"

#include "common/transfer/TransferAnswers.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDLockInfoRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDLockInfoRequest>("PXDLockInfoRequest");
  return token;
}

void PXDLockInfoRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  // The body and URL come from the base class through beforeSend, and lockMethod supplies the
  // method name.
  PXDKorpCall::sendForAnswer(shared_from_this(), PXDFileServiceCall::postPair(beforeSend(), kTimeout), false,
                             TransferAnswers::kLockInfo, answered_, std::move(completion));
}

bool PXDLockInfoRequest::answerIsTheLockState() {
  // Only meaningful after the completion, and it can report a failure as a side effect, so it is
  // no plain getter.
  return answered_.proves(PXDTransferAnswers::table().row(TransferAnswers::kLockInfo),
                          [this](const RequestOutcome& failed) {
                            checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
                          });
}

void PXDLockInfoRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                   const ns::URLResponsePtr& response,
                                                                   const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::lockInfoCheck(), data, response, error);
}
