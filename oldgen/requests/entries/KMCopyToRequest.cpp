#include "oldgen/requests/entries/KMCopyToRequest.h"

#include "oldgen/request/KMErrorTables.h"

KMCopyToRequest::KMCopyToRequest(std::string gns, std::string destparent)
    : KMEntryPlacementRequest(std::move(gns), std::move(destparent)) {}

std::shared_ptr<KMCopyToRequest> KMCopyToRequest::initWithGNS_destparent(std::string gns, std::string destparent) {
  return std::make_shared<KMCopyToRequest>(std::move(gns), std::move(destparent));
}

kit::ClassTokenPtr KMCopyToRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMCopyToRequest>("KMCopyToRequest");
  return token;
}

std::shared_ptr<KMCopyRequestDelegate> KMCopyToRequest::coDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return coDelegate_;
}

void KMCopyToRequest::setCoDelegate(std::shared_ptr<KMCopyRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  coDelegate_ = std::move(delegate);
}

BatchDelegateSteps::Calls KMCopyToRequest::delegateCalls() const {
  return callsOf(coDelegate(), &KMCopyRequestDelegate::copys, &KMCopyRequestDelegate::secondCopyRequest);
}

std::shared_ptr<const ErrorTable> KMCopyToRequest::errorTable() {
  static const auto table = [] {
    ErrorTable t = EntryPlacement::copyTable(*KMErrorTables::base());
    // An answer that is no object, or an "errcode" that is no number, fails
    // the reading: its alert's "好" ends the copy.
    t.nonObjectAnswerFailsReading = true;
    t.unreadableErrcodeFailsReading = true;
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return table;
}
