/*
 * Tries to lock a file, or to take its lock over, and reports failures in words that fit the
 * attempt. The force flag drives both ends: body sends it to the server, and the check uses it to
 * choose the table. It has its own mutex, and both places read it through force().
 */
#include "newgen/requests/metadata/PXDLockRequest.h"

#include "common/transfer/TransferAnswers.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDLockRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDLockRequest>("PXDLockRequest");
  return token;
}

bool PXDLockRequest::force() const {
  std::lock_guard lock(forceMutex_);
  return force_;
}

void PXDLockRequest::setForce(bool force) {
  std::lock_guard lock(forceMutex_);
  force_ = force;
}

ns::Dictionary PXDLockRequest::body() const {
  // Replaces the base body in order to add "force"; "docid" has to be repeated here.
  return ns::Dictionary{{"docid", docID()}, {"force", force()}};
}

void PXDLockRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  PXDKorpCall::sendForAnswer(shared_from_this(), PXDFileServiceCall::postPair(beforeSend(), kTimeout), false,
                             TransferAnswers::kLockAttempt, std::move(completion));
}

void PXDLockRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                               const ns::URLResponsePtr& response,
                                                               const ns::ErrorPtr& error) {
  // The flag is read when the failure is checked, not when the request was sent, so changing it in
  // between changes the text shown.
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::lockCheck(force()), data, response, error);
}
