#include "common/transfer/DownloadStageRun.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/request/BaseRequestCore.h"
#include "common/store/CachePaths.h"
#include "common/store/DataStoreCore.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/DownloadSessionRun.h"
#include "common/transfer/DownloadErrorTable.h"
#include "common/transfer/DownloadSteps.h"
#include "common/transfer/StorageRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/reachability/Reachability.h"

namespace DownloadStageRun {

namespace {

constexpr std::int64_t kRecordRunningState = 1;
constexpr std::int64_t kRecordPausedState = 2;
constexpr std::int64_t kRecordFailedState = 6;
constexpr long kNotConnectedToInternet = -1009;

enum class Stage { Ticket, Watermark };

std::int64_t statusOfRecord(const std::shared_ptr<DocDownload>& record) { return record->status().value_or(-1); }

long statusCodeOf(const ns::URLResponsePtr& response) {
  auto http = ns::asHTTPURLResponse(response);
  return http ? http->statusCode() : 0;
}

void continueAfterStage(DownloadStageHost& host, Stage stage, bool success, const std::optional<ns::Data>& data,
                        const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  auto& store = host.stageStore();
  store.setDataTask_download(nullptr);
  if (!recordMayGoOn(host)) {
    store.setDataTask_download(nullptr);
    store.setDownloadingTask(nullptr);
    return;
  }
  if (!success) return;
  const std::string_view asked = stage == Stage::Ticket ? TransferAnswers::kDownloadTicket : TransferAnswers::kWatermarkStage;
  auto answer = TransferAnswers::judge(host.stageAnswers(), asked, RequestOutcome{data, response, error}) ==
                        TransferAnswers::Verdict::Success
                    ? DownloadSteps::parseTicketAnswer(data)
                    : std::nullopt;
  if (!answer) {
    // No storage request to go on with (a portal's page, an empty object):
    // the stage failed, told as the bad server answer it is.
    const ns::ErrorPtr told =
        error ? error
              : ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorBadServerResponse, {});
    triage(host, host.stageRecord(), told, data, response);
    return;
  }
  if (stage == Stage::Ticket) host.keepTicketAnswer(answer->object);
  host.leaveLiveRequests();
  sendAuthDownloadRequest(host, answer->object);
}

void stageAnswered(DownloadStageHost& host, Stage stage, const std::optional<ns::Data>& data,
                   const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  bool stop = host.stageStore().accountInvalidFlag();
  const long status = statusCodeOf(response);
  const bool success = !error && (status == 200 || status == 201);
  if (!success) {
    const auto& codes =
        stage == Stage::Ticket ? DownloadSteps::ticketStopCodes() : DownloadSteps::watermarkStopCodes();
    if (DownloadSteps::stopCodeOf(data, codes)) {
      stop = true;
      host.mapStageFailure(data, response, error);
    } else {
      triage(host, host.stageRecord(), error, data, response);
    }
  }
  if (!stop) continueAfterStage(host, stage, success, data, response, error);
}

// A data task of its own session whose answer comes back on the main queue.
ns::URLSessionDataTaskPtr stageTask(DownloadStageHost& host, Stage stage, const ns::URLRequest& request) {
  auto self = host.stageHostPtr();
  return host.stageSession()->dataTaskWithRequest_completionHandler(
      request, [self, stage](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        ns::DispatchQueue::main()->async(
            [self, stage, data, response, error] { stageAnswered(*self, stage, data, response, error); });
      });
}

void probeAnswered(DownloadStageHost& host, const std::shared_ptr<DocDownload>& record, bool reachable) {
  host.performOnTree([&] {
    if (record->isDeleted()) return;
    const std::int64_t mapped = host.mappedStatus();
    if (mapped >= 0) {
      // The error mapping's state stands.
      setStatusMirrored(record, mapped);
    } else if (!reachable) {
      setStatusMirrored(record, kRecordPausedState);
    } else if (statusOfRecord(record) != kRecordPausedState) {
      setStatusMirrored(record, kRecordFailedState);
    }
  });
  host.saveRecords();
  host.startNextDownload();
}

void startStorageStage(DownloadStageHost& host, const std::string& urlString, ns::URLRequest request) {
  auto& store = host.stageStore();
  const auto record = host.stageRecord();
  if (!record) return;
  host.resetReceiveBuffer();

  if (!record->cachePath() || record->cachePath()->empty()) {
    host.performOnTree([&] { record->setCachePath(host.newCachePathOf(record)); });
    host.saveRecords();
  }

  const std::string docName = record->docName().value_or("");
  std::optional<std::string> limitFailure;
  if (host.stageTimes().checksCacheLimits)
    limitFailure = DownloadSteps::cacheLimitFailure(host.absolutePathOf(*record->cachePath()), docName);
  if (limitFailure) {
    store.createMyDefineViewWithTitle_image(store.getLocalizableStringForKey_withTable(*limitFailure), "哭脸");
    host.performOnTree([&] { record->setStatus(kRecordFailedState); });
    host.saveRecords();
    store.setDocDownload_downloading(nullptr);
    if (!store.isClearCacheFlag() && !store.docDownload_downloading()) host.startNextDownload();
  } else if (auto rewritten = DownloadSteps::rewrittenCachePath(*record->cachePath(), record->cacheType().value_or(0),
                                                                docName)) {
    host.performOnTree([&] { record->setCachePath(*rewritten); });
    host.saveRecords();
  }

  store.setDocDownload_downloading(record);
  store.setProgress(static_cast<float>(record->progress().value_or(0)));
  store.setTotalLenDownloaded(record->downloadedSize().value_or(0));
  if (!store.backgroundSession()) store.setBackgroundSession(host.downloadSession());

  // Kept resume state serves only the same document, revision and storage
  // host; the cache file itself is never read as resume state.
  std::optional<ns::Data> resumeState;
  const auto cacheFile = host.cacheFileOf(record);
  if (cacheFile)
    resumeState = ResumeFile::read(*cacheFile, ResumeFileHeader{record->docID().value_or(""),
                                                                record->rev().value_or(""),
                                                                StorageRequests::hostOf(urlString)});
  store.setDownloadingTask(nullptr);

  auto stopHere = [&] {
    ns::Log("download: the record is no longer downloading or the account is invalid; the storage download stops");
    store.setDocDownload_downloading(nullptr);
    store.setProgress(0);
    store.setTotalLenDownloaded(0);
  };
  if (!recordMayGoOn(host)) {
    stopHere();
    return;
  }

  request.setTimeoutInterval(host.stageTimes().storage);
  // The URL loading writes no more of an answer than the download is known
  // to hold.
  request.setAnswerLengthLimit(
      DownloadSteps::answerBound(record->dataSize(), record->cacheType().value_or(0), host.announcedCopySize()));
  auto session = store.backgroundSession();
  ns::URLSessionDownloadTaskPtr task;
  bool partialGone = false;
  if (resumeState && !resumeState->empty()) {
    if (auto usable = DownloadSteps::usableResumeData(*resumeState, urlString, DownloadSteps::nowForResumeCheck(),
                                                      [](const std::string& name) { return temporaryPathOf(name); })) {
      if (partialFileHolds(*usable)) {
        task = session->downloadTaskWithResumeData(*usable);
        if (task) DownloadSessionRun::noteStartedFromKeptBytes(task);
      } else {
        partialGone = true;
        ns::Log("download: the partial data kept for the record is gone; it starts from the first byte");
      }
    }
  }
  if (!task) {
    // The partial data of kept state that cannot serve is of no use; state
    // whose partial data went names nothing any more. The row starts again
    // from nothing.
    if (partialGone && cacheFile)
      dropKeptResume(*cacheFile);
    else if (resumeState)
      removePartialFileOf(*resumeState);
    if (record->downloadedSize().value_or(0) != 0 || record->progress().value_or(0) != 0) {
      host.performOnTree([&] { countNothingKept(store, record); });
      host.saveRecords();
    }
    task = session->downloadTaskWithRequest(request);
  }
  removeUnclaimedPartialFiles();
  store.setDownloadingTask(task);
  // The description names the record, so that a relaunch finds the task's
  // record again instead of starting a second transfer.
  task->setTaskDescription(DownloadTaskClaim::descriptionForDocID(record->docID().value_or("")));

  if (!recordMayGoOn(host)) {
    stopHere();
    // A task never started is not left to a later run.
    store.setDownloadingTask(nullptr);
    task->cancel();
    return;
  }
  task->resume();
}

void carryOutDisplayRule(DownloadStageHost& host, std::int64_t errcode, const ns::Dictionary& answer,
                         const std::string& reason) {
  auto& store = host.stageStore();
  const auto record = host.stageRecord();
  DownloadErrors::DisplayInputs inputs;
  inputs.errcode = errcode;
  inputs.docName = record ? record->docName().value_or("") : "";
  inputs.reason = reason;
  if (const ns::Value* detail = answer.find("detail"); detail && detail->isDictionary())
    inputs.fileLimitSize = detail->dictionary().get("file_limit_size").integerValue();
  const Localizer localize = [&store](std::string_view key) { return store.getLocalizableStringForKey_withTable(key); };

  if (isOpenedDownload(store, record)) {
    if (auto text = DownloadErrors::displayText(inputs, DownloadErrors::DisplayPlace::OpenScreen, localize))
      host.showAtOpenScreen(*text);
    return;
  }
  if (host.isOverlayDownload(record)) {
    host.removeOverlayView();
    if (auto text = DownloadErrors::displayText(inputs, DownloadErrors::DisplayPlace::Overlay, localize))
      host.showFailureNotice(*text);
    return;
  }
  if (auto text = DownloadErrors::displayText(inputs, DownloadErrors::DisplayPlace::DownloadList, localize))
    host.showFailureNotice(*text);
}

std::optional<std::string> docIDOf(const std::shared_ptr<cd::ManagedObject>& object) {
  if (!object) return std::nullopt;
  const ns::Value id = object->valueForKey("docID");
  if (!id.isString()) return std::nullopt;
  return id.string();
}

}  // namespace

bool isOpenedDownload(DataStoreCore& store, const std::shared_ptr<DocDownload>& record) {
  if (!record || !record->docID()) return false;
  return docIDOf(store.openDocRelation()) == record->docID() && store.isCommonOpen();
}

void mapFailure(DownloadStageHost& host, const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                const ns::ErrorPtr& error) {
  auto& store = host.stageStore();
  const auto record = host.stageRecord();
  const bool overlay = host.isOverlayDownload(record);
  if (overlay) host.removeOverlayView();
  if (store.isClearCacheFlag()) {
    host.endOverlayOpen();
    store.setIsCommonOpen(false);
    return;
  }

  if (data || error) {
    std::optional<ns::Dictionary> answer;
    if (data && !data->empty())
      if (auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(*data); parsed && parsed->isDictionary())
        answer = parsed->dictionary();
    if (answer && answer->contains("errcode")) {
      ns::Log("download: the server answered errcode " + answer->get("errcode").stringValue());
      const ErrorDecision decision = host.checkDownloadTable(data, response, error);
      const std::int64_t code = answer->get("errcode").integerValue();
      if (std::find(decision.followUps.begin(), decision.followUps.end(), DownloadErrors::kDisplayRule) !=
          decision.followUps.end())
        carryOutDisplayRule(host, code, *answer, decision.reason);
      if (auto status = DownloadErrors::statusOfFollowUps(decision.followUps); status && record) {
        host.setMappedStatus(*status);
        ns::DispatchQueue::main()->async([record, s = *status] { record->setStatus(s); });
      }
    } else if (auto key = DownloadErrors::networkMessageKey(
                   statusCodeOf(response), error,
                   static_cast<int>(
                       kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus()),
                   overlay, host.stageTimes().timeoutOverAnyConnection)) {
      host.showFailureNotice(*key);
    }
  }
  host.endOverlayOpen();
}

void setStatusMirrored(const std::shared_ptr<DocDownload>& record, std::int64_t status) {
  record->setStatus(status);
  if (auto relation = record->docRelation())
    if (auto detail = relation->docDetail()) detail->setDownloadStatus(status);
}

bool recordMayGoOn(DownloadStageHost& host) {
  if (host.stageStore().accountInvalidFlag()) return false;
  const auto record = host.stageRecord();
  if (!record) return true;
  // A record deleted meanwhile keeps its last values; it must not go on.
  if (record->isDeleted() || !record->managedObjectContext()) return false;
  return statusOfRecord(record) == kRecordRunningState;
}

bool sendTicket(DownloadStageHost& host) {
  auto& store = host.stageStore();
  const auto record = host.stageRecord();
  // Without a record there is nothing to fetch.
  if (!record || !recordMayGoOn(host)) {
    ns::Log("download: the record is not downloading or the account is invalid; no ticket is asked for");
    return false;
  }
  const ns::Array pair = host.ticketPair();
  store.setIsDownloadCanceled(false);
  const ns::URLRequest request = host.ticketRequest(pair, host.stageTimes().ticket);
  store.setProgress(static_cast<float>(record->progress().value_or(0)));
  store.setTotalLenDownloaded(record->downloadedSize().value_or(0));
  auto task = stageTask(host, Stage::Ticket, request);
  store.setDataTask_download(task);
  task->resume();
  return true;
}

void triage(DownloadStageHost& host, const std::shared_ptr<DocDownload>& record, const ns::ErrorPtr& error,
            const std::optional<ns::Data>& data, const ns::URLResponsePtr& response) {
  if (record && statusOfRecord(record) != kRecordRunningState) {
    host.startNextDownload();
    return;
  }
  const bool reachable =
      kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() != kit::kNetworkNotReachable;
  const long code = error ? error->code() : 0;
  if (reachable && code != kNotConnectedToInternet) {
    if (record) sendProbe(host, record);
  } else if (host.isOverlayDownload(record)) {
    host.performOnTree([&] { setStatusMirrored(record, kRecordPausedState); });
    host.saveRecords();
  }
  host.mapStageFailure(data, response, error);
}

void sendProbe(DownloadStageHost& host, const std::shared_ptr<DocDownload>& record) {
  auto request = host.probeRequest();
  if (!request) return;
  auto self = host.stageHostPtr();
  auto task = host.stageSession()->dataTaskWithRequest_completionHandler(
      *request, [self, record](std::optional<ns::Data>, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const bool reachable = !error && statusCodeOf(response) == 200;
        ns::DispatchQueue::main()->async([self, record, reachable] { probeAnswered(*self, record, reachable); });
      });
  task->resume();
}

void sendAuthDownloadRequest(DownloadStageHost& host, const ns::Dictionary& answerObject) {
  auto body = ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(answerObject));
  auto answer = DownloadSteps::parseTicketAnswer(body);
  const auto record = host.stageRecord();
  if (!answer || !record) return;
  auto& store = host.stageStore();

  if (!DownloadSteps::keepsCachedCopy(answer->needWatermark, record->cacheType().value_or(0))) {
    if (auto path = host.cacheFileOf(record)) ResumeFile::clear(*path);
    host.deleteCachedFile(record->cachePath());
  }
  if (host.watermarkSent()) {
    host.setAnnouncedCopySize(answer->size);
  } else {
    host.performOnTree([&] {
      // A ticket without a size leaves the one the record has from its entry.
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
    host.saveRecords();
  }
  std::string url = answer->storage.url;
  if (store.isKestro())
    if (auto rewritten = store.modifyKestroUrl(url)) url = *rewritten;
  sendStorageRequest(host, url, answer->storage.methodCode, answer->storage.headFields, std::nullopt);
}

void sendStorageRequest(DownloadStageHost& host, const std::string& urlString, std::int64_t isPOST,
                        const ns::Dictionary& headFields, const std::optional<ns::Data>& body) {
  ns::URLRequest request = host.storageRequest(urlString, isPOST, headFields, body);
  const auto record = host.stageRecord();
  if (!host.watermarkSent() && record && record->cacheType().value_or(0) == 1) {
    host.setWatermarkSent(true);
    request.setTimeoutInterval(host.stageTimes().watermark);
    auto task = stageTask(host, Stage::Watermark, request);
    host.stageStore().setDataTask_download(task);
    task->resume();
    return;
  }
  startStorageStage(host, urlString, std::move(request));
}

std::optional<std::string> temporaryPathOf(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  return (std::filesystem::path(ns::Sandbox::temporaryDirectory()) / CachePaths::pathComponent(*name)).string();
}

std::int64_t fileSizeOf(const std::string& path) {
  // Only a partial file in its own place counts, never what a link there names.
  return static_cast<std::int64_t>(ns::File::ownFileSize(path).value_or(0));
}

void removePartialFileOf(const ns::Data& resumeData) {
  auto name = DownloadCompletion::resumeTempFileName(
      std::string_view(reinterpret_cast<const char*>(resumeData.data()), resumeData.size()));
  if (auto path = name ? temporaryPathOf(*name) : std::nullopt) {
    std::error_code ec;
    std::filesystem::remove(*path, ec);
  }
}

namespace {
// Every user's cache and the folders of earlier versions: a download paused
// under another account goes on from its data when it signs in.
std::vector<std::string> resumeFolders() { return {ns::Sandbox::documentsDirectory(), ns::Sandbox::cachesDirectory()}; }
}  // namespace

void dropUnclaimedPartialOf(const ns::Data& resumeData) {
  auto name = DownloadCompletion::resumeTempFileName(
      std::string_view(reinterpret_cast<const char*>(resumeData.data()), resumeData.size()));
  if (!name || DownloadCompletion::partialFilesNamedUnder(resumeFolders()).count(*name)) return;
  removePartialFileOf(resumeData);
}

bool keepResumeDataOrDropPartial(const std::optional<std::string>& path, const ResumeFileHeader& header,
                                 const ns::Data& resumeData) {
  if (path && ResumeFile::write(*path, header, resumeData)) return true;
  dropUnclaimedPartialOf(resumeData);
  return false;
}

bool partialFileHolds(const ns::Data& resumeData) {
  const std::string_view blob(reinterpret_cast<const char*>(resumeData.data()), resumeData.size());
  auto path = temporaryPathOf(DownloadCompletion::resumeTempFileName(blob));
  // The URL loading's own judge: only the file its task left goes on.
  return path && fileSizeOf(*path) > 0 && ns::URLSession::resumeDataGoesOn(resumeData);
}

void dropKeptResume(const std::string& cacheFile) {
  if (auto header = ResumeFile::header(cacheFile))
    if (auto data = ResumeFile::read(cacheFile, *header)) removePartialFileOf(*data);
  ResumeFile::clear(cacheFile);
}

void countNothingKept(DataStoreCore& store, const std::shared_ptr<DocDownload>& record) {
  record->setDownloadedSize(0);
  record->setProgress(0.0);
  if (store.docDownload_downloading() == record) {
    store.setProgress(0);
    store.setTotalLenDownloaded(0);
  }
}

void removeUnclaimedPartialFiles() {
  // The resume files are searched for (through every cached file) only
  // when a partial file is left over to judge.
  ns::URLSession::removeUnclaimedPartialDownloads(
      std::function<std::set<std::string>()>([] { return DownloadCompletion::partialFilesNamedUnder(resumeFolders()); }));
}

std::int64_t keptPartialBytesUnder(const std::string& folder) {
  std::int64_t bytes = 0;
  for (const std::string& name : DownloadCompletion::partialFilesNamedUnder({folder}))
    if (auto path = temporaryPathOf(name)) bytes += fileSizeOf(*path);
  return bytes;
}

void removePartialFilesNamedUnder(const std::string& folder) {
  for (const std::string& name : DownloadCompletion::partialFilesNamedUnder({folder}))
    if (auto path = temporaryPathOf(name)) {
      std::error_code ec;
      std::filesystem::remove(*path, ec);
    }
}

void cancelForResume(const ns::URLSessionDownloadTaskPtr& task, std::function<void(std::optional<ns::Data>)> keep,
                     std::function<void()> over) {
  // The task keeps the handler until its end: it holds no task back.
  std::weak_ptr<ns::URLSessionDownloadTask> weak = task;
  task->cancelByProducingResumeData(
      [weak, keep = std::move(keep), over = std::move(over)](std::optional<ns::Data> data) {
        if (data) return keep(std::move(data));
        // Over before the cancel came: its end is in, with no error or one
        // of its own. A task this cancel ends is not over yet here (the end
        // follows its handler), nor one another canceller ends.
        const auto task = weak.lock();
        const auto error = task ? task->error() : nullptr;
        const bool endedByItself = task && task->state() == ns::NSURLSessionTaskStateCompleted &&
                                   !(error && error->domain() == ns::NSURLErrorDomain &&
                                     error->code() == ns::NSURLErrorCancelled);
        if (!endedByItself || !over) return keep(std::nullopt);
        over();
      });
}

}  // namespace DownloadStageRun
