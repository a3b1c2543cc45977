#include "oldgen/requests/entries/KMGetCategoryAttributeRequest.h"

#include "common/request/EntryDetailCalls.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/transfer/KMTransferAnswers.h"

KMGetCategoryAttributeRequest::KMGetCategoryAttributeRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<KMGetCategoryAttributeRequest> KMGetCategoryAttributeRequest::initWithGNS(std::string gns) {
  return std::make_shared<KMGetCategoryAttributeRequest>(std::move(gns));
}

kit::ClassTokenPtr KMGetCategoryAttributeRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMGetCategoryAttributeRequest>("KMGetCategoryAttributeRequest");
  return token;
}

std::string KMGetCategoryAttributeRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMGetCategoryAttributeRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

KMGetCategoryAttributeRequest::Call KMGetCategoryAttributeRequest::call() const {
  // The old server asks for a folder's attributes only.
  return EntryDetailCalls::attribute("/dir", gns(), fileServicePort());
}

std::optional<ns::Value> KMGetCategoryAttributeRequest::sendRequestNativeSyncResult() {
  const RequestOutcome outcome = sendUncheckedAndWait();
  KMRequestManager::sharedManager()->removeRequest(this);
  // Status and "errcode" are the caller's to read.
  return TransferAnswers::answerOf(TransferAnswers::read(
      KMTransferAnswers::table().row(TransferAnswers::kCategoryAttribute), outcome, nullptr));
}
