// The background session of part uploads and its events, on the shared
// frame; the driver and the list are the new transfer screen's.
#include "common/transfer/UploadStepFrame.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDUploadList.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/foundation/OperationQueue.h"

ns::URLSessionPtr PXDUploadRequest::backgroundSession() { return UploadStepFrame::backgroundSession(*this); }

std::shared_ptr<ns::Executor> PXDUploadRequest::uploadSessionQueue() const {
  return PXDData::sharedInstance()->uploadRequestQueue();
}

void PXDUploadRequest::partUploadEnded(const std::optional<ns::Dictionary>& etag, const ns::URLSessionTaskPtr& task) {
  PXDUploadList::newUploader()->sendEtagAndSendNextPart_inTask(etag, task);
}

void PXDUploadRequest::partBytesSent(std::int64_t bytesSent, std::int64_t totalBytesExpected) {
  PXDUploadList::newUploader()->didSendBodyDataProgress_totalUploaded_totalExpected(0, bytesSent,
                                                                                    totalBytesExpected);
}

void PXDUploadRequest::showUploadProgress(float progress, std::int64_t uploaded, std::int64_t expected) {
  PXDUploadList::progressDelegate()->uploadProgressUpdated_totalUploaded_totalExpected(progress, uploaded, expected);
}

void PXDUploadRequest::URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&,
                                                            const ns::URLSessionTaskPtr& task, ns::ErrorPtr error) {
  UploadStepFrame::partCompleted(*this, task, error);
}

void PXDUploadRequest::URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr&, std::int64_t bytesSent, std::int64_t,
    std::int64_t totalBytesExpectedToSend) {
  UploadStepFrame::partBodySent(*this, bytesSent, totalBytesExpectedToSend);
}

void PXDUploadRequest::URLSession_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                                        const ns::URLAuthenticationChallenge& challenge,
                                                                        ns::ChallengeCompletionHandler completionHandler) {
  PXDSessionChallengeHandler::sharedHandler()->URLSession_didReceiveChallenge_completionHandler(session, challenge,
                                                                                              completionHandler);
}

void PXDUploadRequest::URLSession_task_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                                             const ns::URLSessionTaskPtr&,
                                                                             const ns::URLAuthenticationChallenge& challenge,
                                                                             ns::ChallengeCompletionHandler completionHandler) {
  PXDSessionChallengeHandler::sharedHandler()->URLSession_didReceiveChallenge_completionHandler(session, challenge,
                                                                                              completionHandler);
}

void PXDUploadRequest::URLSessionDidFinishEventsForBackgroundURLSession(const std::shared_ptr<ns::URLSession>& session) {
  UploadStepFrame::backgroundEventsFinished(session);
}
