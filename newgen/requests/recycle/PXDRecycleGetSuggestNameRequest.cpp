/*
 * Fetches a name for an entry whose restore met a name clash, holding the calling thread until the
 * answer is read. PXDRecycleRestoreRequest calls it before it has the user asked. A row of the
 * transfer answers' table judges the answer, and the error table chosen here serves the check.
 */
#include "newgen/requests/recycle/PXDRecycleGetSuggestNameRequest.h"

#include "common/request/WaitedAnswer.h"
#include "newgen/requests/recycle/PXDRecycleCheckTables.h"
#include "newgen/transfer/PXDTransferAnswers.h"

std::shared_ptr<PXDRecycleGetSuggestNameRequest> PXDRecycleGetSuggestNameRequest::initWithGNS(
    std::optional<std::string> gns) {
  return std::make_shared<PXDRecycleGetSuggestNameRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDRecycleGetSuggestNameRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDRecycleGetSuggestNameRequest>("PXDRecycleGetSuggestNameRequest");
  return token;
}

// This class does not override timeout(), so the plain buildURLRequest() already gives the
// builder's default, which the retention request has to name explicitly.
std::optional<ns::Dictionary> PXDRecycleGetSuggestNameRequest::sendRequestNativeSyncResult() {
  // A name must come, or the clash cannot be asked about: anything else is
  // told.
  return WaitedAnswer::sendAndRead(*this, *buildURLRequest(),
                                   PXDTransferAnswers::table().row(TransferAnswers::kSuggestedName));
}

std::shared_ptr<const ErrorTable> PXDRecycleGetSuggestNameRequest::errorTable() const {
  return PXDRecycleCheckTables::suggestedName();
}
