// The background download session's side of the download request: the one
// session every storage download runs on, its callbacks, progress to the
// screens and the download marks in the lists. The callbacks work on the
// data store's running download, never on the receiver's own record: the
// receiver is whichever request first asked for the session.
#include <algorithm>
#include <mutex>

#include "common/transfer/TransferSession.h"
#include "common/AppServices.h"
#include "common/model/FolderStructEntities.h"
#include "common/openSplitViewController.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadCompletion.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDDownloadCompletion.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "newgen/transfer/PXDTransferFolderScreen.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/kits/router/ClassToken.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"

namespace {

std::mutex& backgroundSessionMutex() {
  static std::mutex m;
  return m;
}

// Where a redirection or a task goes, without its query: storage URLs carry
// their signature there.
std::string loggableURL(const std::optional<ns::URLRequest>& request) {
  if (!request) return "(none)";
  auto url = request->URL();
  if (!url) return "(none)";
  return url->host().value_or("") + url->path();
}

}  // namespace

ns::URLSessionPtr PXDDownloadRequest::getBackgroundSession() {
  auto store = PXDData::sharedInstance();
  std::lock_guard guard(backgroundSessionMutex());
  if (auto session = store->backgroundSession()) return session;
  auto configuration = TransferSession::backgroundConfiguration(kBackgroundSessionIdentifier, 300);
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, selfPtr(),
                                                                               ns::DispatchQueue::main());
  store->setBackgroundSession(session);
  // Tasks carried over from an earlier run go back to their records, or go,
  // before anything can start a download again.
  for (const auto& task : session->allTasks())
    if (!PXDDownloadSession::isRunningTaskOrAdopts(task)) PXDDownloadSession::cancelStrayTask(task);
  PXDDownloadSession::removeUnclaimedPartialFiles();
  return session;
}

void PXDDownloadRequest::URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionDownloadTaskPtr& downloadTask, std::int64_t,
    std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite) {
  auto store = PXDData::sharedInstance();
  const bool current = PXDDownloadSession::isRunningTaskOrAdopts(downloadTask);
  auto record = PXDDownloadSession::runningRecord();
  using DownloadProgress::WriteStep;
  switch (DownloadProgress::stepForWrite(record != nullptr, record ? record->status() : std::nullopt, current)) {
    case WriteStep::CancelTask:
      downloadTask->cancel();
      return;
    case WriteStep::CancelStrayTask:
      ns::DispatchQueue::main()->async([downloadTask] { PXDDownloadSession::cancelStrayTask(downloadTask); });
      return;
    case WriteStep::Record:
      break;
  }
  store->setTotalLenDownloaded(totalBytesWritten);
  store->setTotalLenth(DownloadProgress::expectedSize(totalBytesExpectedToWrite, record->dataSize()));
  const float progress = DownloadProgress::fraction(totalBytesWritten, totalBytesExpectedToWrite, record->dataSize());
  store->setProgress(progress);
  if (DownloadProgress::isNearlySaved(progress)) store->setIsDownloadSavingFlag(true);
  const auto tick = DownloadProgress::countWrite(store->downloadRefreshCount());
  store->setDownloadRefreshCount(tick.count);
  if (tick.push) updateProgress(store->progress());
}

void PXDDownloadRequest::URLSession_downloadTask_didResumeAtOffset_expectedTotalBytes(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionDownloadTaskPtr&, std::int64_t fileOffset,
    std::int64_t expectedTotalBytes) {
  ns::Log("download resumed at " + std::to_string(fileOffset) + " of " + std::to_string(expectedTotalBytes));
}

void PXDDownloadRequest::URLSession_downloadTask_didFinishDownloadingToURL(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionDownloadTaskPtr& downloadTask,
    const std::string& location) {
  auto store = PXDData::sharedInstance();
  store->setIsDownloadSavingFlag(true);
  auto context = store->coreDataOperator()->managedObjectContext();
  if (!context) return;
  context->performBlockAndWait([&] {
    // A task that is not the running one leaves its file where it is.
    if (!PXDDownloadSession::isRunningTaskOrAdopts(downloadTask)) return;
    store->setIsDownloadSavingFlag(true);
    auto record = PXDDownloadSession::recordToSettle();
    if (!PXDDownloadSession::answeredTheDocument(downloadTask)) {
      // An error answer of the storage: the copy the user has stays.
      ns::Log("download: the storage answered status " +
              std::to_string(PXDDownloadSession::httpStatusOf(downloadTask)) + "; nothing goes into the cache");
      return;
    }
    updateProgress(1.0f);
    if (record && record->cachePath() && !record->cachePath()->empty()) {
      auto destination = PXDData::resumeCacheFilePathOfDownload(record, false);
      auto files = ns::FileManager::defaultManager();
      ns::ErrorPtr error;
      bool moved = false;
      if (destination) {
        if (files->fileExistsAtPath(*destination)) files->removeItemAtPath_error(*destination);
        moved = files->moveItemAtPath_toPath_error(location, *destination, &error);
      }
      if (moved) {
        // The whole file is in: resume state of this copy would only mislead.
        ResumeFile::clear(*destination);
      } else {
        ns::Log("download: the finished file could not be moved into the cache (name of " +
                std::to_string(record->docName().value_or("").size()) + " bytes)" +
                (error ? ": " + error->localizedDescription() : std::string()));
      }
    }
    setIsDownloadFinish(true);
  });
}

void PXDDownloadRequest::URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&,
                                                              const ns::URLSessionTaskPtr& task, ns::ErrorPtr error) {
  if (error)
    ns::Log("download task ended: " + error->domain() + " " + std::to_string(error->code()) + " " +
            error->localizedDescription());
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  if (!context) return;
  context->performBlockAndWait([&] { PXDDownloadCompletion::completeTask(task, error, *this); });
}

void PXDDownloadRequest::URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr& task, const ns::HTTPURLResponsePtr& response,
    const ns::URLRequest& newRequest, std::function<void(std::optional<ns::URLRequest>)> completionHandler) {
  ns::Log("download redirected: status " + std::to_string(response ? response->statusCode() : 0) + " from " +
          loggableURL(task ? task->currentRequest() : std::nullopt) + " to " + loggableURL(newRequest));
  if (completionHandler) completionHandler(newRequest);
}

void PXDDownloadRequest::URLSession_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  PXDSessionChallengeHandler::answerChallenge(challenge, completionHandler);
}

void PXDDownloadRequest::URLSession_task_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr&, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  PXDSessionChallengeHandler::answerChallenge(challenge, completionHandler);
}

void PXDDownloadRequest::URLSessionDidFinishEventsForBackgroundURLSession(
    const std::shared_ptr<ns::URLSession>& session) {
  auto services = AppServices::current();
  if (!services || !session) return;
  if (auto handler = services->takeBackgroundSessionCompletionHandler(session->configuration().identifier()))
    handler();
}

void PXDDownloadRequest::updateProgress(float progress) {
  auto store = PXDData::sharedInstance();
  ModuleRouter& router = ModuleRouter::sharedInstance();
  if (auto screen = PXDDownloadSession::transferScreen()) {
    screen->downloadProgressUpdated_downloadedLen(progress, store->totalLenDownloaded());
    if (auto open = screen->viewControllerIPhone()) {
      router.Action_ProgressUpdated_PXDPhoneNewDetailViewController(
          ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(open))},
                         {"progress", ns::Value(static_cast<double>(progress))}});
      store->setOpenProgress(progress);
    }
  }
  router.PXDOpenFileWithOtherappView_SetOpenProgress(progress);
}

void PXDDownloadRequest::updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& record) {
  if (!record) return;
  auto relation = record->docRelation();
  auto parent = relation ? relation->parent() : nullptr;
  auto parentID = parent ? parent->docID() : std::nullopt;
  if (!parentID) return;
  auto store = PXDData::sharedInstance();
  auto list = std::dynamic_pointer_cast<PXDDocumentListScreen>(transferFolderScreen());
  if (list && list->parentDocID() == parentID && list->isNotRefresh()) {
    list->reloadOneSingleRowWithDownload(record);
  } else {
    markTransferFolderForRefresh(*parentID);
  }
  auto detail = relation->docDetail();
  if (detail && detail->isFavorite() == true) {
    if (auto favorites = std::dynamic_pointer_cast<PXDFavoriteMarksScreen>(store->getTopViewController()))
      favorites->updateDownStatusInFavoriteView();
  }
}
