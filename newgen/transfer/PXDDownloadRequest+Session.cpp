// The background session's side of the download request.
#include <mutex>

#include "common/model/FolderStructEntities.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "platform/foundation/Dispatch.h"

ns::URLSessionPtr PXDDownloadRequest::getBackgroundSession() {
  static std::mutex lock;
  static ns::URLSessionPtr session;
  std::lock_guard guard(lock);
  if (!session) {
    auto configuration =
        ns::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(kBackgroundSessionIdentifier);
    configuration.setTimeoutIntervalForRequest(300);
    configuration.setSessionSendsLaunchEvents(true);
    configuration.setAllowsCellularAccess(true);
    configuration.setDiscretionary(false);
    configuration.setHTTPMaximumConnectionsPerHost(1);
    session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, selfPtr(),
                                                                             ns::DispatchQueue::main());
  }
  return session;
}

void PXDDownloadRequest::URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
    const std::shared_ptr<ns::URLSession>& session, const ns::URLSessionDownloadTaskPtr& downloadTask,
    std::int64_t bytesWritten, std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite) {
  (void)session;
  (void)downloadTask;
  (void)bytesWritten;
  (void)totalBytesWritten;
  (void)totalBytesExpectedToWrite;
}

void PXDDownloadRequest::URLSession_downloadTask_didResumeAtOffset_expectedTotalBytes(
    const std::shared_ptr<ns::URLSession>& session, const ns::URLSessionDownloadTaskPtr& downloadTask,
    std::int64_t fileOffset, std::int64_t expectedTotalBytes) {
  (void)session;
  (void)downloadTask;
  (void)fileOffset;
  (void)expectedTotalBytes;
}

void PXDDownloadRequest::URLSession_downloadTask_didFinishDownloadingToURL(
    const std::shared_ptr<ns::URLSession>& session, const ns::URLSessionDownloadTaskPtr& downloadTask,
    const std::string& location) {
  (void)session;
  (void)downloadTask;
  (void)location;
}

void PXDDownloadRequest::URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>& session,
                                                              const ns::URLSessionTaskPtr& task, ns::ErrorPtr error) {
  (void)session;
  (void)task;
  (void)error;
}

void PXDDownloadRequest::URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
    const std::shared_ptr<ns::URLSession>& session, const ns::URLSessionTaskPtr& task,
    const ns::HTTPURLResponsePtr& response, const ns::URLRequest& newRequest,
    std::function<void(std::optional<ns::URLRequest>)> completionHandler) {
  ns::URLSessionTaskDelegate::URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
      session, task, response, newRequest, std::move(completionHandler));
}

void PXDDownloadRequest::URLSession_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>& session, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  ns::URLSessionDelegate::URLSession_didReceiveChallenge_completionHandler(session, challenge,
                                                                           std::move(completionHandler));
}

void PXDDownloadRequest::URLSession_task_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>& session, const ns::URLSessionTaskPtr& task,
    const ns::URLAuthenticationChallenge& challenge, ns::ChallengeCompletionHandler completionHandler) {
  ns::URLSessionTaskDelegate::URLSession_task_didReceiveChallenge_completionHandler(session, task, challenge,
                                                                                    std::move(completionHandler));
}

void PXDDownloadRequest::URLSessionDidFinishEventsForBackgroundURLSession(
    const std::shared_ptr<ns::URLSession>& session) {
  (void)session;
}

void PXDDownloadRequest::updateProgress(float progress) { (void)progress; }

void PXDDownloadRequest::updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& record) { (void)record; }
