/*
 * Carries one document's download through its ticket, watermark and storage stages by acting as
 * host to DownloadStageRun. Public methods pass themselves to the run, which calls back through
 * the host methods for what is particular to this generation: store, router, request manager,
 * sessions and error table. The ticket stage begins in beforeSend(), which enters the request
 * among the live requests; leaveLiveRequests() takes it out again. Whether a download was
 * cancelled is kept in the shared store, so it outlives the single request and is reset at the
 * start of a synchronous send.
 */
#include "newgen/transfer/PXDDownloadRequest.h"

#include "newgen/transfer/PXDTransferAnswers.h"

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/store/CachePaths.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/DownloadErrorTable.h"
#include "common/transfer/DownloadStageRun.h"
#include "common/transfer/DownloadSteps.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

// The document is downloaded to be opened in another application.
bool isOverlayDownload(const std::shared_ptr<DocDownload>& record) {
  // A record without an id is turned away first. Two empty optionals compare equal, so it would
  // otherwise match an overlay that has no document either.
  if (!record || !record->docID()) return false;
  auto& router = ModuleRouter::sharedInstance();
  return router.PXDOpenFileWithOtherappView_PreviewItemDocID() == record->docID() &&
         router.PXDOpenFileWithOtherappView_IsThirdAppOpen();
}

std::shared_ptr<ui::ViewController> openScreenOfTransferScreen() {
  auto screen = std::dynamic_pointer_cast<PXDTransferScreen>(
      ModuleRouter::sharedInstance().PXDTransfer_SharedManager().object());
  return screen ? screen->viewControllerIPhone() : nullptr;
}

// A session of its own for one data task, with the request layer's
// certificate check; its completions run on a queue of its own.
ns::URLSessionPtr stageSession() {
  return ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), PXDSessionChallengeHandler::sharedHandler(), nullptr);
}

// A failure toast, through the performer the checks carry their decisions
// out with.
void failureNotice(const std::string& text) {
  ErrorNotice notice;
  notice.text = text;
  notice.imageName = "哭脸";
  PXDRequestTableCheck::performer()->showNotice(notice);
}

// The absolute path of the record's cache file, or nothing.
std::optional<std::string> cacheFilePathOf(const std::shared_ptr<DocDownload>& record) {
  return PXDData::resumeCacheFilePathOfDownload(record, false);
}

}  // namespace

PXDDownloadRequest::PXDDownloadRequest() = default;
PXDDownloadRequest::~PXDDownloadRequest() = default;

// Creation goes through make_shared because selfPtr() and beforeSend() call shared_from_this(),
// which throws for an object no shared pointer owns.
std::shared_ptr<PXDDownloadRequest> PXDDownloadRequest::init() { return std::make_shared<PXDDownloadRequest>(); }

std::shared_ptr<PXDDownloadRequest> PXDDownloadRequest::initWithDocDownload_withFileType(
    const std::shared_ptr<DocDownload>& record, const std::optional<std::string>& fileType) {
  auto request = init();
  request->docDownload_ = record;
  request->fileType_ = fileType;
  return request;
}

kit::ClassTokenPtr PXDDownloadRequest::classToken() {
  // The function-local static is built once, on first use and under the language's own lock, so
  // each caller gets the same token and may compare it by identity.
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDDownloadRequest>("PXDDownloadRequest");
  return token;
}

std::shared_ptr<PXDDownloadRequest> PXDDownloadRequest::selfPtr() {
  // The base hands out a pointer of its own type. The static cast back holds because this code
  // runs on a PXDDownloadRequest.
  return std::static_pointer_cast<PXDDownloadRequest>(shared_from_this());
}

bool PXDDownloadRequest::recordMayGoOn() const {
  // The run takes its host as non-const, hence the cast. It is defined behavior as long as the
  // request itself was not created const.
  return DownloadStageRun::recordMayGoOn(const_cast<PXDDownloadRequest&>(*this));
}

// ---- the ticket

ns::Array PXDDownloadRequest::beforeSend() {
  // Entered before the ticket is built, so building a ticket has a side effect: whoever calls
  // beforeSend() must see to it that the request is removed again.
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  auto store = PXDData::sharedInstance();
  const std::string url =
      PXDFileServiceCall::urlString(*this, DownloadSteps::kTicketResource, DownloadSteps::kTicketMethod);
  // A missing record, id or name turns into an empty string, so a body is still built and the
  // caller gets no sign that something was absent.
  const ns::Dictionary body =
      DownloadSteps::ticketBody(docDownload_ ? docDownload_->docID().value_or("") : "",
                                docDownload_ ? docDownload_->docName().value_or("") : "",
                                store->sIpAddress().value_or(""), store->sUseHttps());
  // The order matters: the URL is element 0 and the body element 1, and the pair goes to
  // postPair() as it is.
  return ns::Array{url, body};
}

std::optional<ns::Value> PXDDownloadRequest::sendRequestWithCompletion(
    std::function<void(std::optional<ns::Value>)> completion) {
  (void)completion;
  // The answer is worked through by the stage run; nothing is reported through the completion
  // block, so callers must not wait for it.
  DownloadStageRun::sendTicket(*this);
  return std::nullopt;
}

std::optional<ns::URLRequest> PXDDownloadRequest::sendRequestNativeSync() {
  auto store = PXDData::sharedInstance();
  const ns::Array pair = beforeSend();
  // Cleared before the wait so that a cancel left over from an earlier download does not count for
  // this one. Example: the flag is still true, is set to false here, no cancel comes during the
  // wait, and the request is removed below. A cancelRequest() during the wait sets it to true
  // again, and the removal here is skipped.
  store->setIsDownloadCanceled(false);
  // The lock is held exactly for the length of the blocking send and released before the cancel
  // flag is read.
  setRequestLock(true);
  sendRequestAndWait(PXDFileServiceCall::postPair(pair));
  setRequestLock(false);
  if (!store->isDownloadCanceled()) PXDRequestManager::sharedManager()->removeRequest(this);
  return std::nullopt;
}

// ---- failed stages

void PXDDownloadRequest::checkDownloadStateAndChangeDownloadState_withError_withData_withResponse(
    const std::shared_ptr<DocDownload>& record, const ns::ErrorPtr& error, const std::optional<ns::Data>& data,
    const ns::URLResponsePtr& response) {
  DownloadStageRun::triage(*this, record, error, data, response);
}

// The run sends the probe, and takes the request for it from probeRequest() below.
void PXDDownloadRequest::sendPingRequest(const std::shared_ptr<DocDownload>& record) {
  DownloadStageRun::sendProbe(*this, record);
}

// ---- the watermark and storage stages

void PXDDownloadRequest::sendAuthDownloadRequest(const ns::Dictionary& answerObject) {
  DownloadStageRun::sendAuthDownloadRequest(*this, answerObject);
}

void PXDDownloadRequest::sendRequest_download_isPOST_headFields_body(const std::string& urlString,
                                                                     std::int64_t isPOST,
                                                                     const ns::Dictionary& headFields,
                                                                     const std::optional<ns::Data>& body) {
  DownloadStageRun::sendStorageRequest(*this, urlString, isPOST, headFields, body);
}

// ---- the run's host

std::shared_ptr<DownloadStageHost> PXDDownloadRequest::stageHostPtr() { return selfPtr(); }

// A reference to the shared store, so the run works on the same state as the session callbacks and
// not on a copy.
DataStoreCore& PXDDownloadRequest::stageStore() { return *PXDData::sharedInstance(); }

const DownloadStageTimes& PXDDownloadRequest::stageTimes() const {
  // Filled by position, so the values must follow the order of the struct's fields; the first two
  // both become 100 from kStageTimeout. Being static, the object stays valid behind the returned
  // reference.
  static const DownloadStageTimes times{kStageTimeout, kStageTimeout, 0, true, false};
  return times;
}

void PXDDownloadRequest::performOnTree(const std::function<void()>& block) { PXDData::performOnTreeAndWait(block); }

// Uses the perform-and-wait variant of the store's save, so the records are written by the time
// the run goes on to its next step.
void PXDDownloadRequest::saveRecords() { PXDData::sharedInstance()->saveDownloadFileToCoreData_performBlockAndWait(); }

void PXDDownloadRequest::startNextDownload() { PXDData::sharedInstance()->startDownloadKMData(); }

std::optional<std::string> PXDDownloadRequest::cacheFileOf(const std::shared_ptr<DocDownload>& record) {
  return cacheFilePathOf(record);
}

std::string PXDDownloadRequest::absolutePathOf(const std::string& relativePath) {
  return PXDData::getAbsolutePathWithRelativePath(relativePath);
}

// A missing name or id goes into the path builder as an empty string; the record itself must not
// be null.
std::string PXDDownloadRequest::newCachePathOf(const std::shared_ptr<DocDownload>& record) {
  return PXDData::creatFileCachePathFromFileName_docID_cacheType(record->docName().value_or(""),
                                                                 record->docID().value_or(""),
                                                                 CachePaths::kDownloadCache);
}

void PXDDownloadRequest::deleteCachedFile(const std::optional<std::string>& relativePath) {
  PXDData::deleteFileIfPathIsExist(relativePath);
}

// More than a getter: through beforeSend() it also enters the request among the live requests.
ns::Array PXDDownloadRequest::ticketPair() { return beforeSend(); }

ns::URLRequest PXDDownloadRequest::ticketRequest(const ns::Array& pair, double timeout) {
  return PXDFileServiceCall::postPair(pair, timeout);
}

// Counterpart of the addRequest() in beforeSend(). The manager finds the entry by this object's
// address.
void PXDDownloadRequest::leaveLiveRequests() { PXDRequestManager::sharedManager()->removeRequest(this); }

// The leading :: picks the free function of the same name. Without it the member would call itself
// without end.
ns::URLSessionPtr PXDDownloadRequest::stageSession() { return ::stageSession(); }

// On the ping request, sendRequestNativeSync() hands back the request for the run to send, whereas
// this class's own version sends, waits and returns nothing.
std::optional<ns::URLRequest> PXDDownloadRequest::probeRequest() {
  return PXDPingRequest::initWithPort_withType(static_cast<std::uint64_t>(PXDData::sharedInstance()->sPortKORP()),
                                               "korp")
      ->sendRequestNativeSync();
}

ns::URLRequest PXDDownloadRequest::storageRequest(const std::string& urlString, std::int64_t isPOST,
                                                  const ns::Dictionary& headFields,
                                                  const std::optional<ns::Data>& body) {
  return requestWithRequestString_isPOST_headFields_body(urlString, isPOST, headFields, body);
}

// Clears what an earlier stage left behind, so that its bytes and its success flag are not taken
// for the result of the next one.
void PXDDownloadRequest::resetReceiveBuffer() {
  setReceivedData({});
  setSucceed(false);
}

// Storage downloads use the one background session, while the ticket and other short stages get an
// ordinary session from stageSession().
ns::URLSessionPtr PXDDownloadRequest::downloadSession() { return getBackgroundSession(); }

bool PXDDownloadRequest::isOverlayDownload(const std::shared_ptr<DocDownload>& record) {
  return ::isOverlayDownload(record);
}

void PXDDownloadRequest::mapStageFailure(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                         const ns::ErrorPtr& error) {
  checkDataDownloadException_withResponse_withError(data, response, error);
}

// ---- control

void PXDDownloadRequest::pauseRequest() { isPaused_ = true; }

// Only the flag changes; no task is restarted here.
void PXDDownloadRequest::resumeRequest() { isPaused_ = false; }

// Marks the download as cancelled in the shared store and tells the delegate. It stops no network
// task itself: code that is waiting or about to go on has to look at the flag.
void PXDDownloadRequest::cancelRequest() {
  PXDData::sharedInstance()->setIsDownloadCanceled(true);
  isPaused_ = false;
  // Once the download has finished the delegate hears nothing of a cancel. Before that, each call
  // reports one, so calling twice reports twice.
  if (requestDelegate_ && !isDownloadFinish_) requestDelegate_->downloadDidCancel();
}

// ---- helpers

std::optional<std::string> PXDDownloadRequest::gettemp_pathWithDocName(const std::optional<std::string>& docName) {
  return DownloadStageRun::temporaryPathOf(docName);
}

std::int64_t PXDDownloadRequest::getFileSize(const std::string& path) { return DownloadStageRun::fileSizeOf(path); }

// ---- the download's error mapping

void PXDDownloadRequest::checkDataDownloadException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  // The mapping is shared code; it comes back through checkDownloadTable() for the table's
  // decision and through the notice methods below to show it.
  DownloadStageRun::mapFailure(*this, data, response, error);
}

ErrorDecision PXDDownloadRequest::checkDownloadTable(const std::optional<ns::Data>& data,
                                                     const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  // The context names the error codes that also mark the address as disabled; the table check gets
  // them along with the download's own table.
  const PXDRequestTableCheck::Context context =
      PXDRequestTableCheck::Context::markingIPDisabled(DownloadErrors::codesMarkingIPDisabled());
  return PXDRequestTableCheck::check(*this, DownloadErrors::table(), data, response, error, context);
}

void PXDDownloadRequest::removeOverlayView() {
  // View work belongs on the main thread, while failures may arrive on a session's queue. The call
  // returns before the overlay is gone, so code after it must not count on the removal.
  ns::DispatchQueue::main()->async(
      [] { ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_RemoveMyDefineView(); });
}

void PXDDownloadRequest::endOverlayOpen() {
  // From here on isOverlayDownload() answers false for the record, because it needs this flag as
  // well as a matching id. A caller that still needs that answer has to ask first.
  ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_SetIsThirdAppOpen(false);
}

void PXDDownloadRequest::showAtOpenScreen(const std::string& text) {
  // With no detail screen open the text is dropped; it is not shown elsewhere by this method. The
  // entry isShowProgress is 0, so the indicator is asked for text without progress.
  if (auto screen = openScreenOfTransferScreen())
    ModuleRouter::sharedInstance().Action_ShowDownloadFileIndicator_PXDPhoneNewDetailViewController(
        ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))},
                       {"noticeString", text},
                       {"isShowProgress", 0}});
}

void PXDDownloadRequest::showFailureNotice(const std::string& text) { failureNotice(text); }

const TransferAnswers::Table& PXDDownloadRequest::stageAnswers() const { return PXDTransferAnswers::table(); }
