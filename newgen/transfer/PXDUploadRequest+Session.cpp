// The background session of part uploads and its events, on the shared
// frame; the driver and the list are the new transfer screen's.
#include "common/transfer/UploadStepFrame.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDUploadList.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/foundation/OperationQueue.h"

ns::URLSessionPtr PXDUploadRequest::backgroundSession() { return UploadStepFrame::backgroundSession(*this); }

std::shared_ptr<ns::Executor> PXDUploadRequest::uploadSessionQueue() const {
  return PXDData::sharedInstance()->uploadRequestQueue();
}

// The driver is made anew for each ended part, because the session's delegate may have been
// created after a relaunch and knows no earlier driver. The etag and the task are all it is given,
// so state the next part needs cannot be kept in a driver's fields.
void PXDUploadRequest::partUploadEnded(const std::optional<ns::Dictionary>& etag, const ns::URLSessionTaskPtr& task) {
  PXDUploadList::newUploader()->sendEtagAndSendNextPart_inTask(etag, task);
}

void PXDUploadRequest::partBytesSent(std::int64_t bytesSent, std::int64_t totalBytesExpected) {
  PXDUploadList::newUploader()->didSendBodyDataProgress_totalUploaded_totalExpected(0, bytesSent,
                                                                                    totalBytesExpected);
}

// Goes straight to the shared forwarder, since showing progress needs no driver; without a
// transfer screen the call does nothing.
void PXDUploadRequest::showUploadProgress(float progress, std::int64_t uploaded, std::int64_t expected,
                                         const TransferRun& run) {
  PXDUploadList::progressDelegate()->uploadProgressUpdated_totalUploaded_totalExpected(progress, uploaded, expected, run);
}
