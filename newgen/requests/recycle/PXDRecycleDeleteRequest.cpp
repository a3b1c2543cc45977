#include "newgen/requests/recycle/PXDRecycleDeleteRequest.h"

#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/recycle/PXDRecycleEntryTexts.h"
#include "platform/foundation/Dispatch.h"

PXDRecycleDeleteRequest::PXDRecycleDeleteRequest(std::shared_ptr<DocRecycle> docRecycle)
    : docRecycle_(std::move(docRecycle)), gns_(docRecycle_ ? docRecycle_->docID() : std::nullopt) {}

std::shared_ptr<PXDRecycleDeleteRequest> PXDRecycleDeleteRequest::initWithDocRecycle(
    std::shared_ptr<DocRecycle> docRecycle) {
  return std::make_shared<PXDRecycleDeleteRequest>(std::move(docRecycle));
}

kit::ClassTokenPtr PXDRecycleDeleteRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDRecycleDeleteRequest>("PXDRecycleDeleteRequest");
  return token;
}

std::shared_ptr<DocRecycle> PXDRecycleDeleteRequest::docRecycle() const {
  std::lock_guard lock(fieldsMutex_);
  return docRecycle_;
}

void PXDRecycleDeleteRequest::setDocRecycle(std::shared_ptr<DocRecycle> docRecycle) {
  std::lock_guard lock(fieldsMutex_);
  docRecycle_ = std::move(docRecycle);
}

std::optional<std::string> PXDRecycleDeleteRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDRecycleDeleteRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::shared_ptr<recycleDeleteRequestDelegate> PXDRecycleDeleteRequest::deleteRecycleFailedDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return delegate_;
}

void PXDRecycleDeleteRequest::setDeleteRecycleFailedDelegate(std::shared_ptr<recycleDeleteRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  delegate_ = std::move(delegate);
}

PXDTableCheckedRequest::Call PXDRecycleDeleteRequest::call() const {
  return {"/recycle", "delete", fileServicePort(),
          ns::Dictionary{{"docid", gns().value_or(PXDListRequest::kPlaceholderDocid)}}};
}

std::shared_ptr<const ErrorTable> PXDRecycleDeleteRequest::errorTable() const {
  return PXDRecycleCheckTables::permanentDeletion();
}

PXDRequestTableCheck::Context PXDRecycleDeleteRequest::checkContext() const {
  return PXDRecycleEntryTexts::checkContext(docRecycle());
}

void PXDRecycleDeleteRequest::afterCheck(const ErrorDecision& decision) {
  if (!PXDRecycleEntryTexts::followsWith(decision, PXDRecycleCheckTables::kDeleteNext)) return;
  // After the toast; the delegate is read when the call runs.
  auto self = std::static_pointer_cast<PXDRecycleDeleteRequest>(shared_from_this());
  ns::DispatchQueue::main()->async([self] {
    if (auto delegate = self->deleteRecycleFailedDelegate()) delegate->deleteItemOneByOne();
  });
}
