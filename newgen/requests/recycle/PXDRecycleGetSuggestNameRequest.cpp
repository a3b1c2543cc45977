#include "newgen/requests/recycle/PXDRecycleGetSuggestNameRequest.h"

#include "newgen/requests/account/PXDWaitedAnswer.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/recycle/PXDRecycleCheckTables.h"

std::shared_ptr<PXDRecycleGetSuggestNameRequest> PXDRecycleGetSuggestNameRequest::initWithGNS(
    std::optional<std::string> gns) {
  return std::make_shared<PXDRecycleGetSuggestNameRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDRecycleGetSuggestNameRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDRecycleGetSuggestNameRequest>("PXDRecycleGetSuggestNameRequest");
  return token;
}

std::optional<std::string> PXDRecycleGetSuggestNameRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDRecycleGetSuggestNameRequest::setGns(std::optional<std::string> gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

PXDTableCheckedRequest::Call PXDRecycleGetSuggestNameRequest::call() const {
  return {"/recycle", "getsuggestname", fileServicePort(),
          ns::Dictionary{{"docid", gns().value_or(PXDListRequest::kPlaceholderDocid)}}};
}

std::optional<ns::Dictionary> PXDRecycleGetSuggestNameRequest::sendRequestNativeSyncResult() {
  return PXDWaitedAnswer::sendAndRead(*this, *buildURLRequest());
}

std::shared_ptr<const ErrorTable> PXDRecycleGetSuggestNameRequest::errorTable() const {
  return PXDRecycleCheckTables::suggestedName();
}
