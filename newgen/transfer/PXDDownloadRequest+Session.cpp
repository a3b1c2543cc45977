// The background download session's side of the download request: the one
// session every storage download runs on (common/transfer/DownloadSessionRun.h
// carries its events out), with this generation's store, lists and screens
// as the run's host.
#include "common/transfer/TransferRun.h"
#include "common/AppServices.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/transfer/DownloadSessionRun.h"
#include "common/transfer/TransferSession.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "newgen/transfer/PXDTransferFolderScreen.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Log.h"

namespace {

// The dynamic cast gives null both when the manager holds no object and when it holds one of
// another type, so callers test the result before using it.
std::shared_ptr<PXDTransferScreen> transferScreen() {
  return std::dynamic_pointer_cast<PXDTransferScreen>(
      ModuleRouter::sharedInstance().PXDTransfer_SharedManager().object());
}

}  // namespace

// The same object goes in twice, as the run's host and, through selfPtr(), as the session's
// delegate. It must therefore already be owned by a shared pointer: shared_from_this() throws on
// an object that is not.
ns::URLSessionPtr PXDDownloadRequest::getBackgroundSession() {
  return DownloadSessionRun::backgroundSession(
      *this, TransferSession::backgroundConfiguration(kBackgroundSessionIdentifier, 300), selfPtr());
}

// The count of bytes in this one write is left unnamed and dropped. The run gets the running total
// and the expected total, so the progress needs no sum kept over earlier events.
void PXDDownloadRequest::URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionDownloadTaskPtr& downloadTask, std::int64_t,
    std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite) {
  DownloadSessionRun::didWriteData(*this, downloadTask, totalBytesWritten, totalBytesExpectedToWrite);
}

void PXDDownloadRequest::URLSession_downloadTask_didResumeAtOffset_expectedTotalBytes(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionDownloadTaskPtr& downloadTask, std::int64_t fileOffset,
    std::int64_t expectedTotalBytes) {
  // Offset and expected total are used for this log line alone; the run learns only which task
  // resumed.
  ns::Log("download resumed at " + std::to_string(fileOffset) + " of " + std::to_string(expectedTotalBytes));
  DownloadSessionRun::didResumeAtOffset(downloadTask);
}

// By the URL session contract the file at this location is temporary and may vanish once the
// callback returns, so what is to be kept of it has to be moved or opened within this call.
void PXDDownloadRequest::URLSession_downloadTask_didFinishDownloadingToURL(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionDownloadTaskPtr& downloadTask,
    const std::string& location) {
  DownloadSessionRun::didFinishDownloading(*this, downloadTask, location);
}

// A null error means the transfer itself ended without a client-side failure; an HTTP error status
// still arrives here with a null error. For a download that delivered a file, this callback comes
// after the one that handed over the file.
void PXDDownloadRequest::URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&,
                                                              const ns::URLSessionTaskPtr& task, ns::ErrorPtr error) {
  DownloadSessionRun::didComplete(*this, task, error);
}

void PXDDownloadRequest::URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr& task, const ns::HTTPURLResponsePtr& response,
    const ns::URLRequest& newRequest, std::function<void(std::optional<ns::URLRequest>)> completionHandler) {
  // A missing response is logged as status 0 and a missing task as an absent request, so the log
  // line needs neither. The addresses pass through loggableURL before they are written.
  ns::Log("download redirected: status " + std::to_string(response ? response->statusCode() : 0) + " from " +
          DownloadSessionRun::loggableURL(task ? task->currentRequest() : std::nullopt) + " to " +
          DownloadSessionRun::loggableURL(newRequest));
  // The task waits until this handler is called. Passing the new request on unchanged follows the
  // redirect, whereas nullopt would refuse it and make the redirect answer itself the result. The
  // test is there because calling an empty std::function throws.
  if (completionHandler) completionHandler(newRequest);
}

// Challenges for the session as a whole and, in the next method, for a single task go to one
// handler, so a connection gets the same answer whichever of the two callbacks the platform picks.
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
  DownloadSessionRun::didFinishEvents(session);
}

void PXDDownloadRequest::updateProgress(float progress, const TransferRun& run) {
  // A stopped run's event reaches no screen.
  if (!run.goesOn()) return;
  // The progress fraction comes with the event, but the byte count shown beside it is read from
  // the shared store, which has to be up to date before this method is called.
  auto store = PXDData::sharedInstance();
  ModuleRouter& router = ModuleRouter::sharedInstance();
  if (auto screen = transferScreen()) {
    screen->downloadProgressUpdated_downloadedLen(progress, store->totalLenDownloaded(), run);
    // The detail screen is told only while one is open over the transfer screen, and the store's
    // open progress is set in that case only.
    if (auto open = screen->viewControllerIPhone()) {
      router.Action_ProgressUpdated_PXDPhoneNewDetailViewController(
          ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(open))},
                         {"progress", ns::Value(static_cast<double>(progress))}});
      store->setOpenProgress(progress);
    }
  }
  // Sent outside the screen test, so the overlay for opening in another application gets its
  // progress even when no transfer screen exists.
  router.PXDOpenFileWithOtherappView_SetOpenProgress(progress);
}

// Brings the download mark of one document up to date where it may be on show: in the folder list
// now or at its next refresh, and in the favorites screen if that one is on top.
void PXDDownloadRequest::updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& record) {
  if (!record) return;
  auto relation = record->docRelation();
  auto parent = relation ? relation->parent() : nullptr;
  auto parentID = parent ? parent->docID() : std::nullopt;
  // Without a parent id there is no folder to match or mark, so the method ends here and the
  // favorites screen is not updated either.
  if (!parentID) return;
  auto store = PXDData::sharedInstance();
  auto list = std::dynamic_pointer_cast<PXDDocumentListScreen>(transferFolderScreen());
  // Example: for a record whose parent is folder "7", a list showing "7" with isNotRefresh() true
  // reloads that single row. If the list shows "9", or is not a document list at all, folder "7"
  // is marked instead and picks the change up later.
  if (list && list->parentDocID() == parentID && list->isNotRefresh()) {
    list->reloadOneSingleRowWithDownload(record);
  } else {
    markTransferFolderForRefresh(*parentID);
  }
  // relation needs no second null test: parentID could only be set through it.
  auto detail = relation->docDetail();
  if (detail && detail->isFavorite() == true) {
    // Only the screen on top is looked at; a favorites screen lying below another one is not told.
    if (auto favorites = std::dynamic_pointer_cast<PXDFavoriteMarksScreen>(store->getTopViewController()))
      favorites->updateDownStatusInFavoriteView();
  }
}

// ---- the session run's host

std::shared_ptr<cd::ManagedObjectContext> PXDDownloadRequest::treeContext() {
  return PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

// Runs the stored fetch template with the id as its DOCID variable. Several records may match, and
// they come back as plain managed objects that the caller has to cast.
std::vector<std::shared_ptr<cd::ManagedObject>> PXDDownloadRequest::downloadsOfDocID(const std::string& docID) {
  return PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCDOWNLOAD_BY_DOCID",
                                                                 ns::Dictionary{{"DOCID", docID}});
}

// Null when nothing is downloading or when the router's object is no DocDownload.
std::shared_ptr<DocDownload> PXDDownloadRequest::listRunningRecord() {
  return std::dynamic_pointer_cast<DocDownload>(ModuleRouter::sharedInstance().PXDDownload_IsFileDownloading());
}

std::shared_ptr<DocRelation> PXDDownloadRequest::relationForDownload(const std::shared_ptr<DocDownload>& record) {
  return PXDData::creatDocRelationFromDocDownload(record);
}

void PXDDownloadRequest::placeSearchRelation(const std::shared_ptr<DocRelation>& relation) {
  PXDData::updateSearchDocRelationFromDocRelation(relation);
}

// The record is dereferenced untested, so the caller must pass one.
std::optional<std::string> PXDDownloadRequest::readLocationOf(const std::shared_ptr<DocDownload>& record) {
  return PXDData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), 2);
}

// A different store call from saveRecords(), which uses the perform-and-wait variant. The session
// run and the stage run each reach their own, so the two should not be merged without checking the
// context they run in.
void PXDDownloadRequest::saveDownloads() { PXDData::sharedInstance()->saveDownloadFileToCoreData(); }

void PXDDownloadRequest::saveForAlbum(const std::shared_ptr<DocRelation>& relation) {
  PXDData::saveImageForAlbum_isNeedLoad(relation, true);
}

void PXDDownloadRequest::keepResumeData(const std::shared_ptr<DocDownload>& record,
                                        const std::optional<ns::Data>& data, const std::string& storageHost) {
  PXDData::sharedInstance()->keepResumeDataOfDownload(record, data, storageHost);
}

std::string PXDDownloadRequest::storageHostOf(const ns::URLSessionDownloadTaskPtr& task) {
  return PXDData::storageHostOfDownloadTask(task);
}

// The size goes into the shared store rather than this request, as the session's delegate is
// usually not the request that started the task.
void PXDDownloadRequest::keepExpectedSize(std::int64_t size) { PXDData::sharedInstance()->setTotalLenth(size); }

void PXDDownloadRequest::endFileStream() { PXDData::sharedInstance()->setBackgroundDownloadFileStream(nullptr); }

void PXDDownloadRequest::refreshDownloadList() { ModuleRouter::sharedInstance().PXDDownload_RefreshDataView(); }

std::optional<std::string> PXDDownloadRequest::overlayDocID() {
  return ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_PreviewItemDocID();
}

bool PXDDownloadRequest::overlayWaits() {
  return ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_IsThirdAppOpen();
}

// Acts at once on the calling thread, unlike removeOverlayView(), which queues the same router
// call on the main queue.
void PXDDownloadRequest::closeOverlayNow() {
  ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_RemoveMyDefineView();
}

// The action is sent even without a transfer screen; "crl" then carries a null object, so the
// receiver must cope with one.
void PXDDownloadRequest::finishedAtOpenScreen(const std::shared_ptr<DocRelation>& relation) {
  auto screen = transferScreen();
  ModuleRouter::sharedInstance().Action_DidFinishDownloadOpenFile_PXDPhoneNewDetailViewController(ns::Dictionary{
      {"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen ? screen->viewControllerIPhone() : nullptr))},
      {"DocRelation", routerRecordValue(relation)}});
}

void PXDDownloadRequest::finishedAtOverlay(const std::shared_ptr<DocRelation>& relation) {
  ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_DownloadDidFinishWithFile(relation);
}

// Without a transfer screen nobody is told and the call does nothing.
void PXDDownloadRequest::finishedAtList(const std::shared_ptr<DocRelation>& relation) {
  if (auto screen = transferScreen()) screen->downloadDidFinishWithFile(relation);
}

void PXDDownloadRequest::showDownloadCompleteAlert() {
  if (auto screen = transferScreen()) screen->showDownloadCompleteAlert();
}
