#include "oldgen/requests/entries/KMMoveToRequest.h"

#include "oldgen/request/KMErrorTables.h"

KMMoveToRequest::KMMoveToRequest(std::string gns, std::string destparent)
    : KMEntryPlacementRequest(std::move(gns), std::move(destparent)) {}

std::shared_ptr<KMMoveToRequest> KMMoveToRequest::initWithGNS_destparent(std::string gns, std::string destparent) {
  return std::make_shared<KMMoveToRequest>(std::move(gns), std::move(destparent));
}

kit::ClassTokenPtr KMMoveToRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMMoveToRequest>("KMMoveToRequest");
  return token;
}

std::shared_ptr<MyHaveSameNameAlertView> KMMoveToRequest::haveSameNameView() const {
  std::lock_guard lock(fieldsMutex_);
  return haveSameNameView_;
}

void KMMoveToRequest::setHaveSameNameView(std::shared_ptr<MyHaveSameNameAlertView> view) {
  std::lock_guard lock(fieldsMutex_);
  haveSameNameView_ = std::move(view);
}

std::shared_ptr<KMMoveRequestDelegate> KMMoveToRequest::moveFailedDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return moveFailedDelegate_;
}

void KMMoveToRequest::setMoveFailedDelegate(std::shared_ptr<KMMoveRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  moveFailedDelegate_ = std::move(delegate);
}

BatchDelegateSteps::Calls KMMoveToRequest::delegateCalls() const {
  return callsOf(moveFailedDelegate(), &KMMoveRequestDelegate::moves, &KMMoveRequestDelegate::secondRequest);
}

std::shared_ptr<const ErrorTable> KMMoveToRequest::errorTable() {
  static const auto table = std::make_shared<const ErrorTable>(EntryPlacement::moveTable(*KMErrorTables::base()));
  return table;
}
