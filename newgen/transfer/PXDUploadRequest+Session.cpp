// The background session of part uploads and its events.
#include <mutex>

#include "common/transfer/TransferSession.h"
#include "common/AppServices.h"
#include "common/model/FolderStructEntities.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDUploadList.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "common/router/PXDTransferScreen.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URLResponse.h"

namespace {

std::mutex& uploadSessionMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

ns::URLSessionPtr PXDUploadRequest::backgroundSession() {
  auto store = PXDData::sharedInstance();
  std::lock_guard guard(uploadSessionMutex());
  if (auto session = store->uploadBackgroundSession()) return session;
  auto configuration = TransferSession::backgroundConfiguration(kBackgroundSessionIdentifier, kBackgroundSessionTimeout);
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, selfPtr(),
                                                                               store->uploadRequestQueue());
  store->setUploadBackgroundSession(session);
  return session;
}

void PXDUploadRequest::URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&,
                                                            const ns::URLSessionTaskPtr& task, ns::ErrorPtr error) {
  auto store = PXDData::sharedInstance();
  // The first event after a launch belongs to a part of the earlier run.
  // The launch paused that upload; resumed, it goes on from its recorded part.
  if (store->isFirstEnterAPP()) {
    store->setIsFirstEnterAPP(false);
    return;
  }
  setEtagDic({});
  auto response = task ? std::dynamic_pointer_cast<ns::HTTPURLResponse>(task->response()) : nullptr;
  const long status = response ? response->statusCode() : 0;
  if (!error && UploadSteps::isSuccessStatus(status)) {
    auto put = std::dynamic_pointer_cast<DocUpload>(store->putDocUpload());
    auto current = std::dynamic_pointer_cast<DocUpload>(store->currentDocUpload());
    if (!put || !current || put->docID() != current->docID()) return;
    std::optional<ns::Dictionary> etag;
    if (auto value = UploadSteps::etagOf(response->allHeaderFields())) {
      etag = ns::Dictionary{{"Etag", ns::Value(*value)}};
      setEtagDic(*etag);
    }
    PXDUploadList::newUploader()->sendEtagAndSendNextPart_inTask(etag, task);
    return;
  }
  if (!error) {
    // A refusal by status alone: the map hears of it with the status.
    storageRefusedByStatus(response);
    return;
  }
  checkDataException_withResponse_withError(std::nullopt, nullptr, error);
}

void PXDUploadRequest::URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr&, std::int64_t bytesSent, std::int64_t,
    std::int64_t totalBytesExpectedToSend) {
  PXDUploadList::newUploader()->didSendBodyDataProgress_totalUploaded_totalExpected(0, bytesSent,
                                                                                    totalBytesExpectedToSend);
  auto store = PXDData::sharedInstance();
  const std::uint64_t count = store->uploadRefreshCount() + 1;
  if (count < kProgressRefreshEvery) {
    store->setUploadRefreshCount(count);
    return;
  }
  store->setUploadRefreshCount(0);
  auto record = std::dynamic_pointer_cast<DocUpload>(store->currentDocUpload());
  PXDUploadList::progressDelegate()->uploadProgressUpdated_totalUploaded_totalExpected(
      store->uploadProgress(), store->uploadedLength(), record ? record->dataSize().value_or(0) : 0);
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
  auto services = AppServices::current();
  if (!services || !session) return;
  if (auto handler = services->takeBackgroundSessionCompletionHandler(session->configuration().identifier()))
    handler();
}
