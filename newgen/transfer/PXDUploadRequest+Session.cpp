#include "newgen/transfer/PXDUploadRequest.h"

ns::URLSessionPtr PXDUploadRequest::backgroundSession() { return nullptr; }

void PXDUploadRequest::URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&,
                                                            const ns::URLSessionTaskPtr&, ns::ErrorPtr) {}
void PXDUploadRequest::URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr&, std::int64_t, std::int64_t, std::int64_t) {}
void PXDUploadRequest::URLSession_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                                        const ns::URLAuthenticationChallenge& challenge,
                                                                        ns::ChallengeCompletionHandler completionHandler) {
  ns::URLSessionDataDelegate::URLSession_didReceiveChallenge_completionHandler(session, challenge, completionHandler);
}
void PXDUploadRequest::URLSession_task_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                                             const ns::URLSessionTaskPtr& task,
                                                                             const ns::URLAuthenticationChallenge& challenge,
                                                                             ns::ChallengeCompletionHandler completionHandler) {
  ns::URLSessionDataDelegate::URLSession_task_didReceiveChallenge_completionHandler(session, task, challenge,
                                                                                     completionHandler);
}
void PXDUploadRequest::URLSessionDidFinishEventsForBackgroundURLSession(const std::shared_ptr<ns::URLSession>&) {}
