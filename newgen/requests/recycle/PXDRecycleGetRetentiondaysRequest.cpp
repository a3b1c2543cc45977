/*
 * Asks for the retention period either through a request built for others to run or through a send
 * that waits for the answer. The waiting send is judged by a row of the transfer answers' table,
 * while the first-load and refresh checks each use a recycle table with its own set of IP-disabled
 * codes. Id and body come from the base class.
 */
#include "newgen/requests/recycle/PXDRecycleGetRetentiondaysRequest.h"

#include "common/request/WaitedAnswer.h"
#include "newgen/requests/recycle/PXDRecycleCheckTables.h"
#include "newgen/transfer/PXDTransferAnswers.h"

std::shared_ptr<PXDRecycleGetRetentiondaysRequest> PXDRecycleGetRetentiondaysRequest::initWithGNS(
    std::optional<std::string> gns) {
  return std::make_shared<PXDRecycleGetRetentiondaysRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDRecycleGetRetentiondaysRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDRecycleGetRetentiondaysRequest>("PXDRecycleGetRetentiondaysRequest");
  return token;
}

std::optional<ns::Dictionary> PXDRecycleGetRetentiondaysRequest::sendRequestNativeSyncResult() {
  // The timeout is passed explicitly because timeout() is overridden with the longer one for the
  // screens. The calling thread is held until the send is over.
  return WaitedAnswer::sendAndRead(*this, *buildURLRequestWithTimeout(kDefaultTimeout),
                                   PXDTransferAnswers::table().row(TransferAnswers::kRetentionDays));
}

std::shared_ptr<const ErrorTable> PXDRecycleGetRetentiondaysRequest::errorTable() const {
  return PXDRecycleCheckTables::firstLoad();
}

PXDRequestTableCheck::Context PXDRecycleGetRetentiondaysRequest::checkContext() const {
  return PXDRequestTableCheck::Context::markingIPDisabled(PXDRecycleCheckTables::marksIPDisabled());
}

void PXDRecycleGetRetentiondaysRequest::refreshCheckDataException_withResponse_withError(
    const std::optional<ns::Data>& data, const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  // Table and codes change together: checkContext() carries the first-load codes, so the refresh
  // builds its own context.
  checkWith(PXDRecycleCheckTables::refresh(), data, response, error,
            PXDRequestTableCheck::Context::markingIPDisabled(PXDRecycleCheckTables::refreshMarksIPDisabled()));
}
