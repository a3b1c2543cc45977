/*
 * Queries a document's owners with a method name chosen by the caller. Id and method can change
 * after construction, so both sit behind one mutex, and canBuild and call each read them under it.
 * The class can also send itself, handing the result to a completion.
 */
#include "newgen/requests/sharing/PXDOwnerInfoRequset.h"
#include "common/transfer/TransferAnswers.h"

#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/sharing/PXDSharingTables.h"

std::shared_ptr<PXDOwnerInfoRequset> PXDOwnerInfoRequset::initWithGNS_AndMethod(std::string gns, std::string method) {
  return std::make_shared<PXDOwnerInfoRequset>(std::move(gns), std::move(method));
}

kit::ClassTokenPtr PXDOwnerInfoRequset::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDOwnerInfoRequset>("PXDOwnerInfoRequset");
  return token;
}

std::string PXDOwnerInfoRequset::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDOwnerInfoRequset::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string PXDOwnerInfoRequset::method() const {
  std::lock_guard lock(fieldsMutex_);
  return method_;
}

void PXDOwnerInfoRequset::setMethod(std::string method) {
  std::lock_guard lock(fieldsMutex_);
  method_ = std::move(method);
}

bool PXDOwnerInfoRequset::canBuild() const {
  std::lock_guard lock(fieldsMutex_);
  // Both are needed: the method goes into the call as it stands, and the id is the whole body.
  return !gns_.empty() && !method_.empty();
}

PXDSharingRequest::Call PXDOwnerInfoRequset::call() const {
  std::lock_guard lock(fieldsMutex_);
  return {"/owner", method_, accessControlPort(), ns::Dictionary{{"docid", gns_}}};
}

void PXDOwnerInfoRequset::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  // Nothing to build ends here with an empty answer, given before this method returns, so a caller
  // must be ready for its completion to run at once.
  std::optional<ns::URLRequest> built = sendRequestNativeSync();
  if (!built) {
    if (completion) completion(std::nullopt);
    return;
  }
  // The built request carries the 15 seconds of timeout(); the shorter wait is set on it before
  // sending. shared_from_this needs the object to be owned by a shared_ptr, as the factory makes
  // it.
  built->setTimeoutInterval(kSendTimeout);
  PXDKorpCall::sendForAnswer(shared_from_this(), *built, false, TransferAnswers::kOwnerInfo, std::move(completion));
}

std::shared_ptr<const ErrorTable> PXDOwnerInfoRequset::errorTable() const {
  return PXDSharingTables::sharingQuery(className());
}
