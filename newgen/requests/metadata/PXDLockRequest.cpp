#include "newgen/requests/metadata/PXDLockRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDLockRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDLockRequest>("PXDLockRequest");
  return token;
}

std::string PXDLockRequest::docID() const {
  std::lock_guard lock(fieldsMutex_);
  return docID_;
}

void PXDLockRequest::setDocID(std::string docID) {
  std::lock_guard lock(fieldsMutex_);
  docID_ = std::move(docID);
}

bool PXDLockRequest::force() const {
  std::lock_guard lock(fieldsMutex_);
  return force_;
}

void PXDLockRequest::setForce(bool force) {
  std::lock_guard lock(fieldsMutex_);
  force_ = force;
}

ns::Array PXDLockRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return PXDKorpCall::pair(
      PXDFileServiceCall::urlString(*this, "/autolock", "trylock", PXDRequestManager::sharedManager()->sPortKORP()),
      ns::Dictionary{{"docid", docID()}, {"force", force()}});
}

void PXDLockRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  PXDKorpCall::sendForAnswer(shared_from_this(), PXDFileServiceCall::postPair(beforeSend(), kTimeout), false,
                             std::move(completion));
}

void PXDLockRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                               const ns::URLResponsePtr& response,
                                                               const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::lockCheck(force()), data, response, error);
}
