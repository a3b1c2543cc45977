/*
 * Picks the error table for a permanent deletion and carries a run of deletions on once the check
 * has decided. afterCheck looks in the decision for the follow-up that continues the run and hands
 * the turn to the delegate on the main queue. The delegate can be set and read from different
 * threads, so it has a mutex of its own.
 */
#include "newgen/requests/recycle/PXDRecycleDeleteRequest.h"

#include "newgen/requests/recycle/PXDRecycleCheckTables.h"
#include "platform/foundation/Dispatch.h"

std::shared_ptr<PXDRecycleDeleteRequest> PXDRecycleDeleteRequest::initWithDocRecycle(
    std::shared_ptr<DocRecycle> docRecycle) {
  return std::make_shared<PXDRecycleDeleteRequest>(std::move(docRecycle));
}

kit::ClassTokenPtr PXDRecycleDeleteRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDRecycleDeleteRequest>("PXDRecycleDeleteRequest");
  return token;
}

std::shared_ptr<recycleDeleteRequestDelegate> PXDRecycleDeleteRequest::deleteRecycleFailedDelegate() const {
  std::lock_guard lock(delegateMutex_);
  return delegate_;
}

void PXDRecycleDeleteRequest::setDeleteRecycleFailedDelegate(std::shared_ptr<recycleDeleteRequestDelegate> delegate) {
  std::lock_guard lock(delegateMutex_);
  delegate_ = std::move(delegate);
}

std::shared_ptr<const ErrorTable> PXDRecycleDeleteRequest::errorTable() const {
  return PXDRecycleCheckTables::permanentDeletion();
}

void PXDRecycleDeleteRequest::afterCheck(const ErrorDecision& decision) {
  if (!followsWith(decision, PXDRecycleCheckTables::kDeleteNext)) return;
  // After the toast; the delegate is read when the call runs.
  auto self = std::static_pointer_cast<PXDRecycleDeleteRequest>(shared_from_this());
  // The captured self keeps the request alive until the block has run, even if its owner has let
  // go of it by then. With no delegate set, the block does nothing.
  ns::DispatchQueue::main()->async([self] {
    if (auto delegate = self->deleteRecycleFailedDelegate()) delegate->deleteItemOneByOne();
  });
}
