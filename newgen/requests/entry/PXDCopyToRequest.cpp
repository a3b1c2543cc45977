#include "newgen/requests/entry/PXDCopyToRequest.h"

#include "common/errors/ErrorTables.h"

PXDCopyToRequest::PXDCopyToRequest(std::string gns, std::string destparent)
    : PXDEntryPlacementRequest(std::move(gns), std::move(destparent)) {}

std::shared_ptr<PXDCopyToRequest> PXDCopyToRequest::initWithGNS_destparent(std::string gns, std::string destparent) {
  return std::make_shared<PXDCopyToRequest>(std::move(gns), std::move(destparent));
}

kit::ClassTokenPtr PXDCopyToRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDCopyToRequest>("PXDCopyToRequest");
  return token;
}

std::shared_ptr<KMCopyRequestDelegate> PXDCopyToRequest::coDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return coDelegate_;
}

void PXDCopyToRequest::setCoDelegate(std::shared_ptr<KMCopyRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  coDelegate_ = std::move(delegate);
}

BatchDelegateSteps::Calls PXDCopyToRequest::delegateCalls() const {
  return callsOf(coDelegate(), &KMCopyRequestDelegate::copys, &KMCopyRequestDelegate::secondCopyRequest);
}

std::shared_ptr<const ErrorTable> PXDCopyToRequest::errorTable() {
  static const auto table = std::make_shared<const ErrorTable>(EntryPlacement::copyTable(*ErrorTables::base()));
  return table;
}
