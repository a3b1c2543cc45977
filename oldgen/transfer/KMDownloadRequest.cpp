#include "oldgen/transfer/KMDownloadRequest.h"

#include <mutex>

#include "common/model/FolderStructEntities.h"
#include "common/request/FileServiceCall.h"
#include "common/store/CachePaths.h"
#include "common/transfer/DownloadErrorTable.h"
#include "common/transfer/DownloadSteps.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

KMDownloadRequest::KMDownloadRequest() = default;
KMDownloadRequest::~KMDownloadRequest() = default;

std::shared_ptr<KMDownloadRequest> KMDownloadRequest::init() { return std::make_shared<KMDownloadRequest>(); }

std::shared_ptr<KMDownloadRequest> KMDownloadRequest::initWithDocDownload_withFileType(
    const std::shared_ptr<DocDownload>& record, const std::optional<std::string>& fileType) {
  auto request = init();
  request->docDownload_ = record;
  request->fileType_ = fileType;
  return request;
}

kit::ClassTokenPtr KMDownloadRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMDownloadRequest>("KMDownloadRequest");
  return token;
}

std::shared_ptr<KMDownloadRequest> KMDownloadRequest::selfPtr() {
  return std::static_pointer_cast<KMDownloadRequest>(shared_from_this());
}

void KMDownloadRequest::setDownloaderDelegate(std::shared_ptr<KMDownloadRequestDownloaderDelegate> delegate) {
  requestDelegate_ = std::move(delegate);
  if (requestDelegate_) totalLenth_ = requestDelegate_->needTotalLenth();
}

// ---- the ticket

ns::Array KMDownloadRequest::beforeSend() {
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
  const ns::Dictionary body =
      DownloadSteps::ticketBody(docDownload_ ? docDownload_->docID().value_or("") : "",
                                docDownload_ ? docDownload_->docName().value_or("") : "",
                                store->sIpAddress().value_or(""), store->sUseHttps());
  return ns::Array{url, body};
}

std::optional<ns::Value> KMDownloadRequest::sendRequestWithCompletion(
    std::function<void(std::optional<ns::Value>)> completion) {
  (void)completion;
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
  KMData::sharedInstance()->setIsDownloadCanceled(true);
  isPaused_ = false;
  if (requestDelegate_ && !isDownloadFinish_) requestDelegate_->downloadDidCancel();
}

std::shared_ptr<ns::URLSession> KMDownloadRequest::getBackgroundSession() {
  static std::once_flag once;
  static std::shared_ptr<ns::URLSession> session;
  std::call_once(once, [this] {
    auto configuration = ns::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(
        kBackgroundSessionIdentifier);
    configuration.setTimeoutIntervalForRequest(10);
    configuration.setSessionSendsLaunchEvents(true);
    configuration.setAllowsCellularAccess(true);
    configuration.setDiscretionary(false);
    configuration.setRequestCachePolicy(ns::NSURLRequestReloadIgnoringLocalCacheData);
    configuration.setHTTPMaximumConnectionsPerHost(1);
    session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, selfPtr(),
                                                                             ns::DispatchQueue::main());
  });
  return session;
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
  return checkWithTable(DownloadErrors::oldGenerationTable(), data, response, error, false,
                        RequestTableCheck::Context::markingIPDisabled(DownloadErrors::codesMarkingIPDisabled()));
}

void KMDownloadRequest::removeOverlayView() {
  ns::DispatchQueue::main()->async([] { OpenFileWithOtherappView::sharedManager()->removeMyDefineView(); });
}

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

const DownloadStageTimes& KMDownloadRequest::stageTimes() const {
  // No limits of the cache path's or the name's length here.
  static const DownloadStageTimes times{kTicketTimeout, kWatermarkTimeout, kStorageTimeout, false};
  return times;
}

void KMDownloadRequest::performOnTree(const std::function<void()>& block) { KMData::performOnTreeAndWait(block); }

void KMDownloadRequest::saveRecords() { KMData::sharedInstance()->saveDownloadFileToCoreData_performBlockAndWait(); }

void KMDownloadRequest::startNextDownload() { KMData::sharedInstance()->startDownloadKMData(); }

std::optional<std::string> KMDownloadRequest::cacheFileOf(const std::shared_ptr<DocDownload>& record) {
  return KMData::resumeCacheFilePathOfDownload(record, false);
}

std::string KMDownloadRequest::absolutePathOf(const std::string& relativePath) {
  return KMData::getAbsolutePathWithRelativePath_pathHandleType(relativePath, 2).value_or(relativePath);
}

std::string KMDownloadRequest::newCachePathOf(const std::shared_ptr<DocDownload>& record) {
  return KMData::creatFileCachePathFromFileName_docID_cacheType(
      record->docName().value_or(""), record->docID().value_or(""), CachePaths::kDownloadCache);
}

void KMDownloadRequest::deleteCachedFile(const std::optional<std::string>& relativePath) {
  KMData::deleteFileIfPathIsExist(relativePath);
}

ns::URLRequest KMDownloadRequest::ticketRequest(const ns::Array& pair, double timeout) {
  std::optional<ns::Dictionary> body;
  if (pair.size() > 1) body = pair.at(1).dictionary();
  ns::URLRequest request =
      requestWithRequestString_isPOST_headFields_body(pair.at(0).stringValue(), 0, std::nullopt,
                                                      bodyDataWithJsonParams(body));
  request.setTimeoutInterval(timeout);
  return request;
}

void KMDownloadRequest::leaveLiveRequests() { KMRequestManager::sharedManager()->removeRequest(this); }

ns::URLSessionPtr KMDownloadRequest::stageSession() {
  // No delegate: the server's certificate meets the platform's standard
  // evaluation.
  return ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), nullptr, nullptr);
}

std::optional<ns::URLRequest> KMDownloadRequest::probeRequest() {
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
  setReceivedData({});
  setSucceed(false);
}

bool KMDownloadRequest::isOverlayDownload(const std::shared_ptr<DocDownload>& record) {
  if (!record || !record->docID()) return false;
  auto overlay = OpenFileWithOtherappView::sharedManager();
  auto item = overlay->previewItem();
  return overlay->isThirdAppOpen() && item && item->docID() == record->docID();
}
