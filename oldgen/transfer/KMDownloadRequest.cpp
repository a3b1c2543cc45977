/*
 * Runs one old-generation download through the shared stage code. DownloadStageRun sends the
 * ticket, watermark and storage requests and sorts out failures, while DownloadSessionRun handles
 * the background session's events. Both get this object as their host and call back into it for
 * store access, paths, requests and screens, which it takes from KMData, KMRequestManager and the
 * transfer screens. A send starts at sendRequestWithCompletion; beforeSend puts the request among
 * the live ones and leaveLiveRequests takes it off. Screens are looked up at the time of use, so a
 * closed one is skipped.
 */
#include "oldgen/transfer/KMDownloadRequest.h"

#include "oldgen/transfer/KMTransferAnswers.h"

#include "common/transfer/TransferRun.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/FileServiceCall.h"
#include "common/store/CachePaths.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/DownloadErrorTable.h"
#include "common/transfer/DownloadSteps.h"
#include "common/transfer/TransferSession.h"
#include "common/transfer/UploadControl.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"

KMDownloadRequest::KMDownloadRequest() = default;
KMDownloadRequest::~KMDownloadRequest() = default;

// Made through make_shared because beforeSend and selfPtr call shared_from_this, which needs a
// shared_ptr that owns the object.
std::shared_ptr<KMDownloadRequest> KMDownloadRequest::init() { return std::make_shared<KMDownloadRequest>(); }

std::shared_ptr<KMDownloadRequest> KMDownloadRequest::initWithDocDownload_withFileType(
    const std::shared_ptr<DocDownload>& record, const std::optional<std::string>& fileType) {
  auto request = init();
  request->docDownload_ = record;
  request->fileType_ = fileType;
  return request;
}

kit::ClassTokenPtr KMDownloadRequest::classToken() {
  // A function-local static: the token is made on the first call, and later calls return the same
  // one.
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMDownloadRequest>("KMDownloadRequest");
  return token;
}

std::shared_ptr<KMDownloadRequest> KMDownloadRequest::selfPtr() {
  // shared_from_this gives a pointer to a base type. The static cast back is sound because this
  // object is itself a KMDownloadRequest.
  return std::static_pointer_cast<KMDownloadRequest>(shared_from_this());
}

void KMDownloadRequest::setDownloaderDelegate(std::shared_ptr<KMDownloadRequestDownloaderDelegate> delegate) {
  requestDelegate_ = std::move(delegate);
  // The total is asked for here and again in beforeSend, so a length that the delegate changes
  // between the two is picked up. Setting a null delegate keeps the last total.
  if (requestDelegate_) totalLenth_ = requestDelegate_->needTotalLenth();
}

// ---- the ticket

ns::Array KMDownloadRequest::beforeSend() {
  // The request is listed before the ticket's URL and body are built, so it already counts as live
  // while they are put together.
  KMRequestManager::sharedManager()->addRequest(shared_from_this());
  if (requestDelegate_) totalLenth_ = requestDelegate_->needTotalLenth();
  auto store = KMData::sharedInstance();
  const std::string url = FileServiceCall::urlString(
      *KMRequestManager::sharedManager(),
      [this](std::string_view path, std::int64_t port, const ns::Dictionary& query) {
        return requestStringWithRequestMethod_port_params(path, port, query);
      },
      std::string(DownloadSteps::kTicketResource), std::string(DownloadSteps::kTicketMethod),
      KMRequestManager::sharedManager()->sPortVLSPFORMAT());
  // A missing record, id, name or address goes in as an empty string and doesn't stop the ticket
  // from being built.
  const ns::Dictionary body =
      DownloadSteps::ticketBody(docDownload_ ? docDownload_->docID().value_or("") : "",
                                docDownload_ ? docDownload_->docName().value_or("") : "",
                                store->sIpAddress().value_or(""), store->sUseHttps());
  // The order is fixed: ticketRequest reads element 0 as the URL and element 1 as the body.
  return ns::Array{url, body};
}

std::optional<ns::Value> KMDownloadRequest::sendRequestWithCompletion(const Conversion& completion) {
  (void)completion;
  // The returned optional is empty whatever happens to the ticket. Results reach the store and the
  // screens through the host methods further down, so a caller can't learn the outcome here.
  DownloadStageRun::sendTicket(*this);
  return std::nullopt;
}

// ---- failed stages

void KMDownloadRequest::checkDownloadStateAndChangeDownloadState_withError_withData_withResponse(
    const std::shared_ptr<DocDownload>& record, const ns::ErrorPtr& error, const std::optional<ns::Data>& data,
    const ns::URLResponsePtr& response) {
  DownloadStageRun::triage(*this, record, error, data, response);
}

void KMDownloadRequest::sendPingRequest(const std::shared_ptr<DocDownload>& record) {
  DownloadStageRun::sendProbe(*this, record);
}

// ---- the watermark and storage stages

void KMDownloadRequest::sendAuthDownloadRequest(const ns::Dictionary& answer) {
  DownloadStageRun::sendAuthDownloadRequest(*this, answer);
}

void KMDownloadRequest::sendRequest_download_isPOST_headFields_body(const std::string& urlString, std::int64_t isPOST,
                                                                    const ns::Dictionary& headFields,
                                                                    const std::optional<ns::Data>& body) {
  DownloadStageRun::sendStorageRequest(*this, urlString, isPOST, headFields, body);
}

// ---- control

void KMDownloadRequest::cancelRequest() {
  // The flag is set on the shared store before the delegate is told, so a delegate that reads it
  // already sees the cancel. A finished download sends no cancel message. No session task is
  // touched here.
  KMData::sharedInstance()->setIsDownloadCanceled(true);
  isPaused_ = false;
  if (requestDelegate_ && !isDownloadFinish_) requestDelegate_->downloadDidCancel();
}

std::shared_ptr<ns::URLSession> KMDownloadRequest::getBackgroundSession() {
  return DownloadSessionRun::backgroundSession(
      *this, TransferSession::backgroundConfiguration(kBackgroundSessionIdentifier, 10), selfPtr());
}

// ---- the background session's events

void KMDownloadRequest::URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionDownloadTaskPtr& downloadTask, std::int64_t,
    std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite) {
  // The size of the latest chunk is left out and the running total passed on. Chunks of 100 and
  // 200 bytes arrive as totals of 100 and 300, so nothing has to be added up and a missed event
  // does no harm.
  DownloadSessionRun::didWriteData(*this, downloadTask, totalBytesWritten, totalBytesExpectedToWrite);
}

void KMDownloadRequest::URLSession_downloadTask_didResumeAtOffset_expectedTotalBytes(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionDownloadTaskPtr& downloadTask, std::int64_t,
    std::int64_t) {
  DownloadSessionRun::didResumeAtOffset(downloadTask);
}

void KMDownloadRequest::URLSession_downloadTask_didFinishDownloadingToURL(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionDownloadTaskPtr& downloadTask,
    const std::string& location) {
  // The session removes the file at this location once the callback returns. The run is called
  // directly so that it can move the file in time; putting this call on a queue would lose the
  // download.
  DownloadSessionRun::didFinishDownloading(*this, downloadTask, location);
}

void KMDownloadRequest::URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&,
                                                             const ns::URLSessionTaskPtr& task, ns::ErrorPtr error) {
  // The session calls this for successful tasks too, with a null error and after the file has been
  // delivered, so reaching this point doesn't mean failure.
  DownloadSessionRun::didComplete(*this, task, error);
}

void KMDownloadRequest::URLSessionDidFinishEventsForBackgroundURLSession(
    const std::shared_ptr<ns::URLSession>& session) {
  DownloadSessionRun::didFinishEvents(session);
}

void KMDownloadRequest::updateProgress(float progress, const TransferRun& run) {
  // A stopped run's event reaches no screen.
  if (!run.goesOn()) return;
  auto store = KMData::sharedInstance();
  auto transfer = TransferViewController::sharedManager();
  // The fraction comes from the argument but the byte count from the store, so the store's total
  // must be brought up to date before this call or the list shows two figures that don't match.
  if (auto list = transfer->downloadController())
    list->progressUpdated_downloadedLen(progress, static_cast<std::uint64_t>(store->totalLenDownloaded()), run);
  // The store's open progress changes only while an open screen exists. The overlay below is told
  // either way.
  if (auto open = transfer->viewControllerIPhone()) {
    open->progressUpdated(progress);
    store->setOpenProgress(progress);
  }
  OpenFileWithOtherappView::sharedManager()->setOpenProgress(progress);
}

void KMDownloadRequest::updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& record) {
  // Goes from the record to its relation, then to the parent folder and its id. A missing link
  // anywhere on the way leaves the id empty, and no folder is marked.
  auto relation = record ? record->docRelation() : nullptr;
  auto parent = relation ? relation->parent() : nullptr;
  auto parentID = parent ? parent->docID() : std::nullopt;
  if (!parentID) return;
  // No old folder list reloads one row of its own yet: the folder is marked
  // and reloads from the store when it shows next.
  auto store = KMData::sharedInstance();
  ns::Array marked = store->viewShouldUpdateArr();
  // The list is written back to the store only when addFolderToRefreshList returns true.
  if (UploadControl::addFolderToRefreshList(marked, *parentID)) store->setViewShouldUpdateArr(std::move(marked));
}

// ---- helpers

std::optional<std::string> KMDownloadRequest::gettemp_pathWithDocName(const std::optional<std::string>& docName) {
  return DownloadStageRun::temporaryPathOf(docName);
}

std::int64_t KMDownloadRequest::getFileSize(const std::string& path) { return DownloadStageRun::fileSizeOf(path); }

// ---- the download's error mapping

void KMDownloadRequest::checkDataDownloadException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  DownloadStageRun::mapFailure(*this, data, response, error);
}

ErrorDecision KMDownloadRequest::checkDownloadTable(const std::optional<ns::Data>& data,
                                                    const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  // The old generation's table makes the decision, and the context adds the codes that mark the IP
  // as disabled.
  return checkWithTable(DownloadErrors::oldGenerationTable(), data, response, error, false,
                        RequestTableCheck::Context::markingIPDisabled(DownloadErrors::codesMarkingIPDisabled()));
}

void KMDownloadRequest::removeOverlayView() {
  // Queued on the main queue, so the view may still be there when this returns. closeOverlayNow
  // removes it within the call.
  ns::DispatchQueue::main()->async([] { OpenFileWithOtherappView::sharedManager()->removeMyDefineView(); });
}

// Clears the flag that overlayWaits and isOverlayDownload read, so from here on no download counts
// as the overlay's.
void KMDownloadRequest::endOverlayOpen() { OpenFileWithOtherappView::sharedManager()->setIsThirdAppOpen(false); }

void KMDownloadRequest::showAtOpenScreen(const std::string& text) {
  if (auto screen = TransferViewController::sharedManager()->viewControllerIPhone())
    screen->showDownloadFileIndicator_showProgress(text, false);
}

void KMDownloadRequest::showFailureNotice(const std::string& text) {
  ErrorNotice notice;
  notice.text = text;
  notice.imageName = "哭脸";
  performer()->showNotice(notice);
}

// ---- the run's host

std::shared_ptr<DownloadStageHost> KMDownloadRequest::stageHostPtr() { return selfPtr(); }

DataStoreCore& KMDownloadRequest::stageStore() { return *KMData::sharedInstance(); }

// The times are static because a reference to them is returned; a local object would be gone by
// the time the caller reads it.
const DownloadStageTimes& KMDownloadRequest::stageTimes() const {
  // No limits of the cache path's or the name's length here.
  static const DownloadStageTimes times{kTicketTimeout, kWatermarkTimeout, kStorageTimeout, false, true};
  return times;
}

// The call waits for the block, so what the block writes to the caller's locals can be read on the
// next line.
void KMDownloadRequest::performOnTree(const std::function<void()>& block) { KMData::performOnTreeAndWait(block); }

// Uses the waiting save, while saveDownloads calls the plain one, so the two can't be swapped
// where a later step relies on the save being done.
void KMDownloadRequest::saveRecords() { KMData::sharedInstance()->saveDownloadFileToCoreData_performBlockAndWait(); }

void KMDownloadRequest::startNextDownload() { KMData::sharedInstance()->startDownloadKMData(); }

std::optional<std::string> KMDownloadRequest::cacheFileOf(const std::shared_ptr<DocDownload>& record) {
  return KMData::resumeCacheFilePathOfDownload(record, false);
}

std::string KMDownloadRequest::absolutePathOf(const std::string& relativePath) {
  // If no absolute path is found, the relative one comes back unchanged. readLocationOf makes the
  // same conversion but passes the missing value on, so its caller has to test for it.
  return KMData::getAbsolutePathWithRelativePath_pathHandleType(relativePath, 2).value_or(relativePath);
}

std::string KMDownloadRequest::newCachePathOf(const std::shared_ptr<DocDownload>& record) {
  // The record must not be null, as it is read without a test. A missing name or id is passed as
  // an empty string.
  return KMData::creatFileCachePathFromFileName_docID_cacheType(
      record->docName().value_or(""), record->docID().value_or(""), CachePaths::kDownloadCache);
}

void KMDownloadRequest::deleteCachedFile(const std::optional<std::string>& relativePath) {
  KMData::deleteFileIfPathIsExist(relativePath);
}

ns::URLRequest KMDownloadRequest::ticketRequest(const ns::Array& pair, double timeout) {
  std::optional<ns::Dictionary> body;
  // The pair is what beforeSend returned. Element 0 must be there; with one element alone, the
  // body parameters stay unset.
  if (pair.size() > 1) body = pair.at(1).dictionary();
  ns::URLRequest request =
      requestWithRequestString_isPOST_headFields_body(pair.at(0).stringValue(), 0, std::nullopt,
                                                      bodyDataWithJsonParams(body));
  // The limit comes in from the caller, since the ticket, watermark and storage stages have
  // separate times in stageTimes.
  request.setTimeoutInterval(timeout);
  return request;
}

// Removal goes by the plain pointer, as identity is enough to find the entry. The list may hold
// the last owning pointer, so code that uses the request afterwards needs one of its own.
void KMDownloadRequest::leaveLiveRequests() { KMRequestManager::sharedManager()->removeRequest(this); }

// A new session on each call, separate from the background session whose events arrive at the
// URLSession methods above.
ns::URLSessionPtr KMDownloadRequest::stageSession() {
  // No delegate: the server's certificate meets the platform's standard
  // evaluation.
  return ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), nullptr, nullptr);
}

std::optional<ns::URLRequest> KMDownloadRequest::probeRequest() {
  // What comes back is a request and not an answer, so the run still has to send it. The port is
  // cast because the initializer takes an unsigned number.
  return KMPingRequest::initWithPort_withType(static_cast<std::uint64_t>(KMData::sharedInstance()->sPortKORP()),
                                              "korp")
      ->sendRequestNativeSync();
}

ns::URLRequest KMDownloadRequest::storageRequest(const std::string& urlString, std::int64_t isPOST,
                                                 const ns::Dictionary& headFields,
                                                 const std::optional<ns::Data>& body) {
  return requestWithRequestString_isPOST_headFields_body(urlString, isPOST, headFields, body);
}

void KMDownloadRequest::resetReceiveBuffer() {
  // Data and success flag are reset together. Bytes left from one stage would run into the next
  // answer, and an old success could hide a new failure.
  setReceivedData({});
  setSucceed(false);
}

bool KMDownloadRequest::isOverlayDownload(const std::shared_ptr<DocDownload>& record) {
  // The id test is needed because two empty optionals compare equal: without it, a record with no
  // id would match a preview item with no id.
  if (!record || !record->docID()) return false;
  auto overlay = OpenFileWithOtherappView::sharedManager();
  auto item = overlay->previewItem();
  return overlay->isThirdAppOpen() && item && item->docID() == record->docID();
}

// ---- the session run's host

std::shared_ptr<cd::ManagedObjectContext> KMDownloadRequest::treeContext() {
  return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

std::vector<std::shared_ptr<cd::ManagedObject>> KMDownloadRequest::downloadsOfDocID(const std::string& docID) {
  // DOCID is the name of the template's substitution variable, so the key has to match it exactly.
  // A list is returned because more than one record can carry the same document id.
  return KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCDOWNLOAD_BY_DOCID",
                                                                ns::Dictionary{{"DOCID", docID}});
}

std::shared_ptr<DocDownload> KMDownloadRequest::listRunningRecord() {
  // The running record is taken from the list screen, not from the store, so without a download
  // controller the answer is null even if a record is marked as running.
  auto list = TransferViewController::sharedManager()->downloadController();
  return list ? list->isFileDownloading() : nullptr;
}

std::shared_ptr<DocRelation> KMDownloadRequest::relationForDownload(const std::shared_ptr<DocDownload>& record) {
  return KMData::creatDocRelationFromDocDownload(record);
}

void KMDownloadRequest::placeSearchRelation(const std::shared_ptr<DocRelation>& relation) {
  KMData::updateSearchDocRelationFromDocRelation(relation);
}

std::optional<std::string> KMDownloadRequest::readLocationOf(const std::shared_ptr<DocDownload>& record) {
  // The record must not be null. An empty result means that there is no readable location for it.
  return KMData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), 2);
}

void KMDownloadRequest::saveDownloads() { KMData::sharedInstance()->saveDownloadFileToCoreData(); }

void KMDownloadRequest::saveForAlbum(const std::shared_ptr<DocRelation>& relation) {
  KMData::saveImageForAlbum_isNeedLoad(relation, true);
}

void KMDownloadRequest::keepResumeData(const std::shared_ptr<DocDownload>& record,
                                       const std::optional<ns::Data>& data, const std::string& storageHost) {
  KMData::sharedInstance()->keepResumeDataOfDownload(record, data, storageHost);
}

std::string KMDownloadRequest::storageHostOf(const ns::URLSessionDownloadTaskPtr& task) {
  return KMData::storageHostOfDownloadTask(task);
}

void KMDownloadRequest::refreshDownloadList() {
  if (auto list = TransferViewController::sharedManager()->downloadController()) list->refreshDataView();
}

std::optional<std::string> KMDownloadRequest::overlayDocID() {
  auto item = OpenFileWithOtherappView::sharedManager()->previewItem();
  // Empty both when the overlay has no preview item and when its item has no id; a caller can't
  // tell the two apart.
  return item ? item->docID() : std::nullopt;
}

bool KMDownloadRequest::overlayWaits() { return OpenFileWithOtherappView::sharedManager()->isThirdAppOpen(); }

// Removes the view in the caller's own thread, so the caller must already be on the main queue.
void KMDownloadRequest::closeOverlayNow() { OpenFileWithOtherappView::sharedManager()->removeMyDefineView(); }

void KMDownloadRequest::finishedAtOpenScreen(const std::shared_ptr<DocRelation>& relation) {
  // The three finishing methods report the same relation to different places. The open screen and
  // the list may be absent and are then skipped, while the overlay is a shared object and is told
  // without a test.
  if (auto open = TransferViewController::sharedManager()->viewControllerIPhone())
    open->didFinishDownloadOpenFile(relation);
}

void KMDownloadRequest::finishedAtOverlay(const std::shared_ptr<DocRelation>& relation) {
  OpenFileWithOtherappView::sharedManager()->downloadDidFinishWithFile(relation);
}

void KMDownloadRequest::finishedAtList(const std::shared_ptr<DocRelation>& relation) {
  if (auto list = TransferViewController::sharedManager()->downloadController())
    list->downloadDidFinishWithFile(relation);
}

void KMDownloadRequest::showDownloadCompleteAlert() {
  if (auto list = TransferViewController::sharedManager()->downloadController()) list->showDownloadCompleteAlert();
}

// This table is for reading the stages' answers; failures are looked up in the separate table that
// checkDownloadTable uses.
const TransferAnswers::Table& KMDownloadRequest::stageAnswers() const { return KMTransferAnswers::table(); }
