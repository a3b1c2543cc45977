/*
 * Adds to the shared placement request what belongs to a move: its class token, its two object
 * slots and the delegate methods that the failure handling may call. The slots are read and
 * replaced under the lock.
 */
#include "newgen/requests/entry/PXDMoveToRequest.h"

#include "common/errors/ErrorTables.h"

PXDMoveToRequest::PXDMoveToRequest(std::string gns, std::string destparent)
    : PXDEntryPlacementRequest(std::move(gns), std::move(destparent)) {}

std::shared_ptr<PXDMoveToRequest> PXDMoveToRequest::initWithGNS_destparent(std::string gns, std::string destparent) {
  return std::make_shared<PXDMoveToRequest>(std::move(gns), std::move(destparent));
}

kit::ClassTokenPtr PXDMoveToRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDMoveToRequest>("PXDMoveToRequest");
  return token;
}

std::shared_ptr<PXDMyHaveSameNameAlertView> PXDMoveToRequest::haveSameNameView() const {
  std::lock_guard lock(fieldsMutex_);
  return haveSameNameView_;
}

void PXDMoveToRequest::setHaveSameNameView(std::shared_ptr<PXDMyHaveSameNameAlertView> view) {
  std::lock_guard lock(fieldsMutex_);
  haveSameNameView_ = std::move(view);
}

std::shared_ptr<PXDMoveRequestDelegate> PXDMoveToRequest::moveFailedDelegate() const {
  // Returns a strong reference of the caller's own, so the delegate outlives a call in progress
  // even if the setter replaces it meanwhile.
  std::lock_guard lock(fieldsMutex_);
  return moveFailedDelegate_;
}

void PXDMoveToRequest::setMoveFailedDelegate(std::shared_ptr<PXDMoveRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  moveFailedDelegate_ = std::move(delegate);
}

BatchDelegateSteps::Calls PXDMoveToRequest::delegateCalls() const {
  // The getter has released the lock before callsOf runs; the calls are made for the delegate set
  // at this moment.
  return callsOf(moveFailedDelegate(), &PXDMoveRequestDelegate::moves, &PXDMoveRequestDelegate::secondRequest);
}

std::shared_ptr<const ErrorTable> PXDMoveToRequest::errorTable() {
  static const auto table = std::make_shared<const ErrorTable>(EntryPlacement::moveTable(*ErrorTables::base()));
  return table;
}
