#include "newgen/transfer/PXDDownloadRequest.h"

#include <filesystem>

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/store/CachePaths.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/DownloadErrorTable.h"
#include "common/transfer/DownloadSteps.h"
#include "newgen/request/PXDPingRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDDownloadCompletion.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

constexpr std::int64_t kRecordRunningState = 1;
constexpr std::int64_t kRecordPausedState = 2;
constexpr std::int64_t kRecordFailedState = 6;
constexpr long kNotConnectedToInternet = -1009;

std::int64_t statusOfRecord(const std::shared_ptr<DocDownload>& record) { return record->status().value_or(-1); }

// The record's status and its entry's download mark.
void setStatusMirrored(const std::shared_ptr<DocDownload>& record, std::int64_t status) {
  record->setStatus(status);
  if (auto relation = record->docRelation())
    if (auto detail = relation->docDetail()) detail->setDownloadStatus(status);
}

int reachabilityStatus() {
  return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
}

std::optional<std::string> docIDOf(const std::shared_ptr<cd::ManagedObject>& object) {
  if (!object) return std::nullopt;
  const ns::Value id = object->valueForKey("docID");
  if (!id.isString()) return std::nullopt;
  return id.string();
}

// The document is downloaded to be opened in another application.
bool isOverlayDownload(const std::shared_ptr<DocDownload>& record) {
  if (!record || !record->docID()) return false;
  auto& router = ModuleRouter::sharedInstance();
  return router.PXDOpenFileWithOtherappView_PreviewItemDocID() == record->docID() &&
         router.PXDOpenFileWithOtherappView_IsThirdAppOpen();
}

// The open screen waits for the document.
bool isOpenedDownload(const std::shared_ptr<DocDownload>& record) {
  if (!record || !record->docID()) return false;
  auto store = PXDData::sharedInstance();
  return docIDOf(store->openDocRelation()) == record->docID() && store->isCommonOpen();
}

std::shared_ptr<ui::ViewController> openScreenOfTransferScreen() {
  auto screen = std::dynamic_pointer_cast<PXDTransferScreen>(
      ModuleRouter::sharedInstance().PXDTransfer_SharedManager().object());
  return screen ? screen->viewControllerIPhone() : nullptr;
}

long statusCodeOf(const ns::URLResponsePtr& response) {
  auto http = ns::asHTTPURLResponse(response);
  return http ? http->statusCode() : 0;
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

std::shared_ptr<PXDDownloadRequest> PXDDownloadRequest::init() { return std::make_shared<PXDDownloadRequest>(); }

std::shared_ptr<PXDDownloadRequest> PXDDownloadRequest::initWithDocDownload_withFileType(
    const std::shared_ptr<DocDownload>& record, const std::optional<std::string>& fileType) {
  auto request = init();
  request->docDownload_ = record;
  request->fileType_ = fileType;
  return request;
}

kit::ClassTokenPtr PXDDownloadRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDDownloadRequest>("PXDDownloadRequest");
  return token;
}

std::shared_ptr<PXDDownloadRequest> PXDDownloadRequest::selfPtr() {
  return std::static_pointer_cast<PXDDownloadRequest>(shared_from_this());
}

bool PXDDownloadRequest::recordMayGoOn() const {
  if (PXDData::sharedInstance()->accountInvalidFlag()) return false;
  if (!docDownload_) return true;
  // A record deleted meanwhile keeps its last values; it must not go on.
  if (docDownload_->isDeleted() || !docDownload_->managedObjectContext()) return false;
  return statusOfRecord(docDownload_) == kRecordRunningState;
}

// ---- the ticket

ns::Array PXDDownloadRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  auto store = PXDData::sharedInstance();
  const std::string url =
      PXDFileServiceCall::urlString(*this, DownloadSteps::kTicketResource, DownloadSteps::kTicketMethod);
  const ns::Dictionary body =
      DownloadSteps::ticketBody(docDownload_ ? docDownload_->docID().value_or("") : "",
                                docDownload_ ? docDownload_->docName().value_or("") : "",
                                store->sIpAddress().value_or(""), store->sUseHttps());
  return ns::Array{url, body};
}

std::optional<ns::Value> PXDDownloadRequest::sendRequestWithCompletion(
    std::function<void(std::optional<ns::Value>)> completion) {
  (void)completion;
  auto store = PXDData::sharedInstance();
  // Without a record there is nothing to fetch.
  if (!docDownload_ || !recordMayGoOn()) {
    ns::Log("download: the record is not downloading or the account is invalid; no ticket is asked for");
    return std::nullopt;
  }
  const ns::Array pair = beforeSend();
  store->setIsDownloadCanceled(false);
  const ns::URLRequest request = PXDFileServiceCall::postPair(pair, kStageTimeout);
  store->setProgress(static_cast<float>(docDownload_->progress().value_or(0)));
  store->setTotalLenDownloaded(docDownload_->downloadedSize().value_or(0));

  auto self = selfPtr();
  auto task = stageSession()->dataTaskWithRequest_completionHandler(
      request, [self](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ns::DispatchQueue::main()->async(
            [self, data, response, error] { self->stageAnswered(Stage::Ticket, data, response, error); });
      });
  store->setDataTask_download(task);
  task->resume();
  return std::nullopt;
}

std::optional<ns::URLRequest> PXDDownloadRequest::sendRequestNativeSync() {
  auto store = PXDData::sharedInstance();
  const ns::Array pair = beforeSend();
  store->setIsDownloadCanceled(false);
  setRequestLock(true);
  sendRequestAndWait(PXDFileServiceCall::postPair(pair));
  setRequestLock(false);
  if (!store->isDownloadCanceled()) PXDRequestManager::sharedManager()->removeRequest(this);
  return std::nullopt;
}

void PXDDownloadRequest::stageAnswered(Stage stage, const std::optional<ns::Data>& data,
                                       const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  bool stop = PXDData::sharedInstance()->accountInvalidFlag();
  const long status = statusCodeOf(response);
  const bool success = !error && (status == 200 || status == 201);
  if (!success) {
    const auto& codes =
        stage == Stage::Ticket ? DownloadSteps::ticketStopCodes() : DownloadSteps::watermarkStopCodes();
    if (DownloadSteps::stopCodeOf(data, codes)) {
      stop = true;
      checkDataDownloadException_withResponse_withError(data, response, error);
    } else {
      checkDownloadStateAndChangeDownloadState_withError_withData_withResponse(docDownload_, error, data, response);
    }
  }
  if (!stop) continueAfterStage(stage, success, data, response, error);
}

void PXDDownloadRequest::continueAfterStage(Stage stage, bool success, const std::optional<ns::Data>& data,
                                            const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  auto store = PXDData::sharedInstance();
  store->setDataTask_download(nullptr);
  if (!recordMayGoOn()) {
    store->setDataTask_download(nullptr);
    store->setDownloadingTask(nullptr);
    return;
  }
  if (!success) return;
  auto answer = DownloadSteps::parseTicketAnswer(data);
  if (!answer) {
    // No storage request to go on with: the stage failed.
    checkDownloadStateAndChangeDownloadState_withError_withData_withResponse(docDownload_, error, data, response);
    return;
  }
  if (stage == Stage::Ticket) nodeDic_ = answer->object;
  PXDRequestManager::sharedManager()->removeRequest(this);
  sendAuthDownloadRequest(answer->object);
}

// ---- failed stages

void PXDDownloadRequest::checkDownloadStateAndChangeDownloadState_withError_withData_withResponse(
    const std::shared_ptr<DocDownload>& record, const ns::ErrorPtr& error, const std::optional<ns::Data>& data,
    const ns::URLResponsePtr& response) {
  auto store = PXDData::sharedInstance();
  if (record && statusOfRecord(record) != kRecordRunningState) {
    store->startDownloadKMData();
    return;
  }
  const bool reachable = reachabilityStatus() != kit::kNetworkNotReachable;
  const long code = error ? error->code() : 0;
  if (reachable && code != kNotConnectedToInternet) {
    if (record) sendPingRequest(record);
  } else if (isOverlayDownload(record)) {
    PXDData::performOnTreeAndWait([&] { setStatusMirrored(record, kRecordPausedState); });
    store->saveDownloadFileToCoreData_performBlockAndWait();
  }
  checkDataDownloadException_withResponse_withError(data, response, error);
}

void PXDDownloadRequest::sendPingRequest(const std::shared_ptr<DocDownload>& record) {
  auto probe = PXDPingRequest::initWithPort_withType(
      static_cast<std::uint64_t>(PXDData::sharedInstance()->sPortKORP()), "korp");
  auto request = probe->sendRequestNativeSync();
  if (!request) return;
  auto self = selfPtr();
  auto task = stageSession()->dataTaskWithRequest_completionHandler(
      *request, [self, record](std::optional<ns::Data>, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const bool reachable = !error && statusCodeOf(response) == 200;
        ns::DispatchQueue::main()->async([self, record, reachable] { self->probeAnswered(record, reachable); });
      });
  task->resume();
}

void PXDDownloadRequest::probeAnswered(const std::shared_ptr<DocDownload>& record, bool reachable) {
  auto store = PXDData::sharedInstance();
  PXDData::performOnTreeAndWait([&] {
    if (record->isDeleted()) return;
    const std::int64_t mapped = mappedStatus_.load();
    if (mapped >= 0) {
      // The error mapping's state stands.
      setStatusMirrored(record, mapped);
    } else if (!reachable) {
      setStatusMirrored(record, kRecordPausedState);
    } else if (statusOfRecord(record) != kRecordPausedState) {
      setStatusMirrored(record, kRecordFailedState);
    }
  });
  store->saveDownloadFileToCoreData_performBlockAndWait();
  store->startDownloadKMData();
}

// ---- the watermark and storage stages

void PXDDownloadRequest::sendAuthDownloadRequest(const ns::Dictionary& answerObject) {
  auto body = ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(answerObject));
  auto answer = DownloadSteps::parseTicketAnswer(body);
  if (!answer || !docDownload_) return;
  auto store = PXDData::sharedInstance();
  const auto record = docDownload_;

  if (!DownloadSteps::keepsCachedCopy(answer->needWatermark, record->cacheType().value_or(0))) {
    if (auto path = cacheFilePathOf(record)) ResumeFile::clear(*path);
    PXDData::deleteFileIfPathIsExist(record->cachePath());
  }
  if (!isNeedDownloadWaterMark_) {
    PXDData::performOnTreeAndWait([&] {
      if (answer->size && record->dataSize() != answer->size) record->setDataSize(answer->size);
      if (answer->name && record->docName() != answer->name) record->setDocName(answer->name);
      if (answer->rev) {
        // The revision names the bytes: kept resume state must match it.
        if (record->rev() != answer->rev) record->setRev(answer->rev);
        if (auto relation = record->docRelation())
          if (auto detail = relation->docDetail(); detail && detail->rev() != answer->rev) detail->setRev(answer->rev);
      }
      record->setCacheType(DownloadSteps::cacheTypeFor(answer->needWatermark));
    });
    store->saveDownloadFileToCoreData_performBlockAndWait();
  }
  std::string url = answer->storage.url;
  if (store->isKestro())
    if (auto rewritten = PXDData::modifyKestroUrl(url)) url = *rewritten;
  sendRequest_download_isPOST_headFields_body(url, answer->storage.methodCode, answer->storage.headFields,
                                              std::nullopt);
}

void PXDDownloadRequest::sendRequest_download_isPOST_headFields_body(const std::string& urlString,
                                                                     std::int64_t isPOST,
                                                                     const ns::Dictionary& headFields,
                                                                     const std::optional<ns::Data>& body) {
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(urlString, isPOST, headFields, body);
  if (!isNeedDownloadWaterMark_ && docDownload_ && docDownload_->cacheType().value_or(0) == 1) {
    isNeedDownloadWaterMark_ = true;
    request.setTimeoutInterval(kStageTimeout);
    auto self = selfPtr();
    auto task = stageSession()->dataTaskWithRequest_completionHandler(
        request, [self](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          ns::DispatchQueue::main()->async(
              [self, data, response, error] { self->stageAnswered(Stage::Watermark, data, response, error); });
        });
    PXDData::sharedInstance()->setDataTask_download(task);
    task->resume();
    return;
  }
  startStorageStage(urlString, std::move(request));
}

void PXDDownloadRequest::startStorageStage(const std::string& urlString, ns::URLRequest request) {
  auto store = PXDData::sharedInstance();
  const auto record = docDownload_;
  if (!record) return;
  setReceivedData({});
  setSucceed(false);

  if (!record->cachePath() || record->cachePath()->empty()) {
    PXDData::performOnTreeAndWait([&] {
      record->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType(
          record->docName().value_or(""), record->docID().value_or(""), CachePaths::kDownloadCache));
    });
    store->saveDownloadFileToCoreData_performBlockAndWait();
  }

  const std::string docName = record->docName().value_or("");
  if (auto failure =
          DownloadSteps::cacheLimitFailure(PXDData::getAbsolutePathWithRelativePath(*record->cachePath()), docName)) {
    store->createMyDefineViewWithTitle_image(store->getLocalizableStringForKey_withTable(*failure), "哭脸");
    PXDData::performOnTreeAndWait([&] { record->setStatus(kRecordFailedState); });
    store->saveDownloadFileToCoreData_performBlockAndWait();
    store->setDocDownload_downloading(nullptr);
    if (!store->isClearCacheFlag() && !store->docDownload_downloading()) store->startDownloadKMData();
  } else if (auto rewritten = DownloadSteps::rewrittenCachePath(*record->cachePath(), record->cacheType().value_or(0),
                                                                docName)) {
    PXDData::performOnTreeAndWait([&] { record->setCachePath(*rewritten); });
    store->saveDownloadFileToCoreData_performBlockAndWait();
  }

  store->setDocDownload_downloading(record);
  store->setProgress(static_cast<float>(record->progress().value_or(0)));
  store->setTotalLenDownloaded(record->downloadedSize().value_or(0));
  if (!store->backgroundSession()) store->setBackgroundSession(getBackgroundSession());

  // Kept resume state serves only the same document, revision and storage
  // host; the cache file itself is never read as resume state.
  std::optional<ns::Data> resumeState;
  if (auto path = cacheFilePathOf(record))
    resumeState = ResumeFile::read(
        *path, PXDData::resumeFileHeaderOfDownload(record, StorageRequests::hostOf(urlString)));
  store->setDownloadingTask(nullptr);

  auto stopHere = [&] {
    ns::Log("download: the record is no longer downloading or the account is invalid; the storage download stops");
    store->setDocDownload_downloading(nullptr);
    store->setProgress(0);
    store->setTotalLenDownloaded(0);
  };
  if (!recordMayGoOn()) {
    stopHere();
    return;
  }

  // The session's own request time-out applies.
  request.setTimeoutInterval(0);
  auto session = store->backgroundSession();
  ns::URLSessionDownloadTaskPtr task;
  if (resumeState && !resumeState->empty()) {
    if (auto usable = DownloadSteps::usableResumeData(*resumeState, urlString, DownloadSteps::nowForResumeCheck(),
                                                      [](const std::string& name) {
                                                        return gettemp_pathWithDocName(name);
                                                      }))
      task = session->downloadTaskWithResumeData(*usable);
  }
  if (!task) {
    // The partial data of kept state that cannot serve is of no use.
    if (resumeState) PXDDownloadSession::removePartialFileOf(*resumeState);
    task = session->downloadTaskWithRequest(request);
  }
  PXDDownloadSession::removeUnclaimedPartialFiles();
  store->setDownloadingTask(task);
  // The description names the record, so that a relaunch finds the task's
  // record again instead of starting a second transfer.
  task->setTaskDescription(DownloadTaskClaim::descriptionForDocID(record->docID().value_or("")));

  if (!recordMayGoOn()) {
    stopHere();
    // A task never started is not left to a later run.
    store->setDownloadingTask(nullptr);
    task->cancel();
    return;
  }
  task->resume();
}

// ---- control

void PXDDownloadRequest::pauseRequest() { isPaused_ = true; }

void PXDDownloadRequest::resumeRequest() { isPaused_ = false; }

void PXDDownloadRequest::cancelRequest() {
  PXDData::sharedInstance()->setIsDownloadCanceled(true);
  isPaused_ = false;
  if (requestDelegate_ && !isDownloadFinish_) requestDelegate_->downloadDidCancel();
}

// ---- helpers

std::optional<std::string> PXDDownloadRequest::gettemp_pathWithDocName(const std::optional<std::string>& docName) {
  if (!docName) return std::nullopt;
  return (std::filesystem::path(ns::Sandbox::temporaryDirectory()) / CachePaths::pathComponent(*docName)).string();
}

std::int64_t PXDDownloadRequest::getFileSize(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return 0;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

// ---- the download's error mapping

void PXDDownloadRequest::checkDataDownloadException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  auto store = PXDData::sharedInstance();
  auto& router = ModuleRouter::sharedInstance();
  const auto record = docDownload_;
  const bool overlay = isOverlayDownload(record);
  if (overlay) ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_RemoveMyDefineView(); });
  if (store->isClearCacheFlag()) {
    router.PXDOpenFileWithOtherappView_SetIsThirdAppOpen(false);
    store->setIsCommonOpen(false);
    return;
  }

  if (data || error) {
    std::optional<ns::Dictionary> answer;
    if (data && !data->empty())
      if (auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(*data); parsed && parsed->isDictionary())
        answer = parsed->dictionary();
    if (answer && answer->contains("errcode")) {
      ns::Log("download: the server answered errcode " + answer->get("errcode").stringValue());
      PXDRequestTableCheck::Context context =
          PXDRequestTableCheck::Context::markingIPDisabled(DownloadErrors::codesMarkingIPDisabled());
      const ErrorDecision decision =
          PXDRequestTableCheck::check(*this, DownloadErrors::table(), data, response, error, context);
      const std::int64_t code = answer->get("errcode").integerValue();
      if (std::find(decision.followUps.begin(), decision.followUps.end(), DownloadErrors::kDisplayRule) !=
          decision.followUps.end())
        carryOutDisplayRule(code, *answer, decision.reason);
      if (auto status = DownloadErrors::statusOfFollowUps(decision.followUps); status && record) {
        mappedStatus_.store(*status);
        ns::DispatchQueue::main()->async([record, s = *status] { record->setStatus(s); });
      }
    } else if (auto key = DownloadErrors::networkMessageKey(statusCodeOf(response), error, reachabilityStatus(),
                                                            overlay)) {
      failureNotice(*key);
    }
  }
  router.PXDOpenFileWithOtherappView_SetIsThirdAppOpen(false);
}

void PXDDownloadRequest::carryOutDisplayRule(std::int64_t errcode, const ns::Dictionary& answer,
                                             const std::string& reason) {
  auto store = PXDData::sharedInstance();
  const auto record = docDownload_;
  DownloadErrors::DisplayInputs inputs;
  inputs.errcode = errcode;
  inputs.docName = record ? record->docName().value_or("") : "";
  inputs.reason = reason;
  if (const ns::Value* detail = answer.find("detail"); detail && detail->isDictionary())
    inputs.fileLimitSize = detail->dictionary().get("file_limit_size").integerValue();
  const Localizer localize = [store](std::string_view key) { return store->getLocalizableStringForKey_withTable(key); };

  if (isOpenedDownload(record)) {
    auto screen = openScreenOfTransferScreen();
    auto text = DownloadErrors::displayText(inputs, DownloadErrors::DisplayPlace::OpenScreen, localize);
    if (screen && text)
      ModuleRouter::sharedInstance().Action_ShowDownloadFileIndicator_PXDPhoneNewDetailViewController(
          ns::Dictionary{{"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen))},
                         {"noticeString", *text},
                         {"isShowProgress", 0}});
    return;
  }
  if (isOverlayDownload(record)) {
    ns::DispatchQueue::main()->async(
        [] { ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_RemoveMyDefineView(); });
    if (auto text = DownloadErrors::displayText(inputs, DownloadErrors::DisplayPlace::Overlay, localize))
      failureNotice(*text);
    return;
  }
  if (auto text = DownloadErrors::displayText(inputs, DownloadErrors::DisplayPlace::DownloadList, localize))
    failureNotice(*text);
}
