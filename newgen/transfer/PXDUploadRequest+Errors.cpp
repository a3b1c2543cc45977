// The upload steps' error map: the shared frame and table, with the new
// store, driver and list.
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/transfer/UploadErrorTable.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDUploadList.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/foundation/Dispatch.h"

// Delegates to the shared frame with the shared table; what belongs to this road comes in through
// the context taken from this object and the overrides below.
void PXDUploadRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                 const ns::URLResponsePtr& response,
                                                                 const ns::ErrorPtr& error) {
  UploadStepFrame::mapFailure(*this, UploadErrors::table(), data, response, error, UploadStepFrame::mapContextOf(*this));
}

void PXDUploadRequest::badServerAnswer(const ns::URLResponsePtr& response) {
  // The server did answer here, so only the response is passed: there is no transport error to
  // map, and the body is not used.
  UploadStepFrame::mapUnusableAnswer(*this, UploadErrors::table(), response);
}

// The table is the same one mapFailure gets, so both paths judge a failure by the same rows.
ErrorDecision PXDUploadRequest::checkWithUploadTable(const std::optional<ns::Data>& data,
                                                     const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                                     const RequestTableCheck::Context& context) {
  return PXDRequestTableCheck::check(*this, UploadErrors::table(), data, response, error, context);
}

void PXDUploadRequest::performOnUploadTree(const std::function<void()>& block) { PXDData::performOnTreeAndWait(block); }

std::vector<std::shared_ptr<cd::ManagedObject>> PXDUploadRequest::fetchUploadRecords(std::string_view templateName,
                                                                                    const ns::Dictionary& variables) {
  return PXDData::getFetchResultWithFetchName_withFetchVariables(templateName, variables);
}

void PXDUploadRequest::saveUploadRecords() { PXDData::sharedInstance()->saveUploadFileToCoreData(); }

void PXDUploadRequest::refreshUploadList() {
  // Steps can block and so run off the main thread, while the list is a screen: the reload has to
  // hop to the main queue. The screen is looked up inside the block, so one that appears in the
  // meantime is still reloaded.
  ns::DispatchQueue::main()->async([] {
    if (auto list = PXDUploadList::screen()) list->refreshUploadDataView();
  });
}

// Starts on the caller's thread with a fresh driver; restartUploadSoon is the form that returns
// first when a queue exists.
void PXDUploadRequest::restartUpload(const std::shared_ptr<DocUpload>& record) {
  PXDUploadList::newUploader()->startUploadWithDocUpload(record);
}

void PXDUploadRequest::restartUploadSoon(const std::shared_ptr<DocUpload>& record) {
  auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue();
  // Without the transfer screen's queue the restart runs at once on the caller's thread, so that
  // the record is not left waiting.
  if (!queue) return restartUpload(record);
  // The block captures the shared pointer by value, which keeps the record alive until the queue
  // reaches it.
  queue->async([record] { PXDUploadList::newUploader()->startUploadWithDocUpload(record); });
}

RequestOutcome PXDUploadRequest::askFileOfUpload(const std::string& docid) { return PXDData::lookUpUploadedFile(docid); }

TransferNetState PXDUploadRequest::uploadNetState() const {
  // Converts by number, so the store's net states and TransferNetState must keep the same values
  // in the same order; a change to one alone would still compile.
  return static_cast<TransferNetState>(PXDData::currentNetState());
}

// A missing list skips only the reload; the next upload is asked for in either case. Without a
// queue that request runs inline, on the thread of the follow-up.
void PXDUploadRequest::delayGetIsUp() {
  if (auto list = PXDUploadList::screen()) list->refreshUploadDataView();
  if (auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue()) {
    queue->async([] { PXDData::getIsUploadingAndStartUpload(); });
  } else {
    PXDData::getIsUploadingAndStartUpload();
  }
}
