#include "common/transfer/DownloadSessionRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "common/AppServices.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "common/store/ResumeFile.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/StorageAnswer.h"
#include "common/transfer/TransferRun.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLResponse.h"
#include "platform/kits/reachability/Reachability.h"

namespace DownloadSessionRun {

namespace {

using DownloadCompletion::Path;

std::mutex& backgroundSessionMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<DocDetail> detailOfDownload(const std::shared_ptr<DocDownload>& record) {
  auto relation = record->docRelation();
  return relation ? relation->docDetail() : nullptr;
}

std::optional<std::string> completionFilePathOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto url = ns::URL::URLWithString(*text);
  return url && url->isFileURL() ? url->path() : *text;
}

// The size of the record's copy in the cache; 0 when there is none.
std::int64_t cachedCopySize(DownloadSessionHost& host, const std::shared_ptr<DocDownload>& record) {
  auto path = completionFilePathOf(host.readLocationOf(record));
  return path ? DownloadStageRun::fileSizeOf(*path) : 0;
}

void writeDownloadStatuses(const std::shared_ptr<DocDownload>& record, const DownloadCompletion::Outcome& outcome) {
  if (outcome.status) record->setStatus(outcome.status);
  if (outcome.detailStatus)
    if (auto detail = detailOfDownload(record)) detail->setDownloadStatus(outcome.detailStatus);
}

void markDownloadFinished(DownloadSessionHost& host, const std::shared_ptr<DocDownload>& record) {
  auto relation = record->docRelation();
  if (relation && !relation->parent()) host.placeSearchRelation(relation);
  record->setProgress(1.0);
  auto detail = detailOfDownload(record);
  record->setDownloadedSize(detail && detail->dataSize() ? detail->dataSize() : record->dataSize());
  writeDownloadStatuses(record, DownloadCompletion::outcomeOf(Path::Finished));
  record->setDownloadDate(ns::Date::date());
  host.saveDownloads();
}

std::optional<std::string> docIDOfEntry(const std::shared_ptr<cd::ManagedObject>& object) {
  auto relation = std::dynamic_pointer_cast<DocRelation>(object);
  return relation ? relation->docID() : std::nullopt;
}

std::optional<ns::Data> resumeDataOfError(const ns::ErrorPtr& error) {
  if (!error) return std::nullopt;
  const ns::Value* data = error->userInfo().find(ns::NSURLSessionDownloadTaskResumeData);
  if (!data || !data->isData() || data->data().empty()) return std::nullopt;
  return data->data();
}

// The tasks whose finished file could not be the document and went nowhere,
// and whether that file was a refusal (a page, or an error body in place of
// a watermarked copy), each until its end is told (main queue only: the
// session's events come there). Several can wait at once.
struct NotTheDocument {
  std::weak_ptr<ns::URLSessionTask> task;
  bool refusal = false;
};
std::vector<NotTheDocument>& tasksNotTheDocument() {
  static std::vector<NotTheDocument> refused;
  return refused;
}

void noteTaskNotTheDocument(const ns::URLSessionTaskPtr& task, bool refusal) {
  auto& refused = tasksNotTheDocument();
  std::erase_if(refused, [](const NotTheDocument& n) { return n.task.expired(); });
  refused.push_back(NotTheDocument{task, refusal});
}

void takeTaskNotTheDocument(const ns::URLSessionTaskPtr& task, DownloadCompletion::Facts& facts) {
  auto& refused = tasksNotTheDocument();
  for (auto it = refused.begin(); it != refused.end(); ++it) {
    if (it->task.lock() != task) continue;
    facts.notTheDocument = true;
    facts.bodyWasRefusal = it->refusal;
    refused.erase(it);
    return;
  }
}

std::string firstBytesOf(const std::string& path) {
  const auto head = ns::File::readOwnRange(path, 0, 512);
  return head ? std::string(head->begin(), head->end()) : std::string();
}

// The length of the entity the storage answered with; nothing when it did
// not say.
std::optional<std::int64_t> storageLengthOf(const ns::URLSessionTaskPtr& task) {
  auto http = task ? ns::asHTTPURLResponse(task->response()) : nullptr;
  if (!http || !http->valueForHTTPHeaderField("Content-Length")) return std::nullopt;
  const std::int64_t length = http->expectedContentLength();
  return length >= 0 ? std::optional<std::int64_t>(length) : std::nullopt;
}

// The tasks made from resume data, and whether the storage answered each
// with the rest asked for (any thread: the session's events and the stage).
struct KeptBytesTask {
  std::weak_ptr<ns::URLSessionTask> task;
  bool wentOn = false;
};
struct KeptBytesTasks {
  std::mutex m;
  std::vector<KeptBytesTask> tasks;
};
KeptBytesTasks& keptBytesTasks() {
  static auto* kept = new KeptBytesTasks;
  return *kept;
}

// The task asked for the rest of the document and was answered with the
// whole of something instead.
bool answeredWholeToARange(const ns::URLSessionTaskPtr& task) {
  KeptBytesTasks& kept = keptBytesTasks();
  std::lock_guard lock(kept.m);
  for (const auto& k : kept.tasks)
    if (k.task.lock() == task) return !k.wentOn;
  return false;
}

// What the file a task finished is: the record's document, or not (a page
// or an error document in its place, or a body of another length), or a
// whole body answered to a range while the record knows no size, which
// nothing can check. A refusal is noted for the task's end. A record that
// knows no size (neither its entry nor its ticket gave one) takes the
// storage's length as the document's.
enum class FinishedFile { Document, NotTheDocument, UncheckedWhole };
FinishedFile finishedFileOf(const std::shared_ptr<DocDownload>& record, const ns::URLSessionTaskPtr& task,
                            const std::string& location) {
  if (!record) return FinishedFile::Document;
  const std::int64_t fileSize = DownloadStageRun::fileSizeOf(location);
  const bool watermarked = record->cacheType() == 1;
  const auto response = task ? task->response() : nullptr;
  const std::string head = firstBytesOf(location);
  const std::string docName = record->docName().value_or("");
  const bool page = StorageAnswer::isPageInPlaceOfDocument(response, head);
  // A watermarked copy is a PDF the server makes, of a length nobody gives
  // ahead: it is judged as the server's other renditions are, whatever the
  // document's own name says.
  const bool errorDocument = watermarked ? StorageAnswer::isRefusalInPlaceOfRendition(response, head)
                                         : StorageAnswer::isErrorDocumentInPlaceOfDocument(response, head, docName);
  if (errorDocument) ns::Log("download: the storage answered an error document in place of the document");
  if (!record->dataSize()) {
    if (!page && !errorDocument && answeredWholeToARange(task)) {
      ns::Log("download: a whole answer to a range, with no size to check it by");
      noteTaskNotTheDocument(task, false);
      return FinishedFile::UncheckedWhole;
    }
    record->setDataSize(storageLengthOf(task).value_or(fileSize));
  }
  if (!errorDocument && DownloadCompletion::canBeTheDocument(fileSize, record->dataSize(), watermarked, page,
                                                             StorageAnswer::namesPage(docName)))
    return FinishedFile::Document;
  // A refusal in place of a watermarked copy is the watermark service's,
  // told as its page is.
  noteTaskNotTheDocument(task, page || (watermarked && errorDocument));
  return FinishedFile::NotTheDocument;
}

// The resume state kept for the record still names a partial file there is.
bool keptResumeGoesOn(DownloadSessionHost& host, const std::shared_ptr<DocDownload>& record) {
  auto path = host.cacheFileOf(record);
  auto header = path ? ResumeFile::header(*path) : std::nullopt;
  auto data = header ? ResumeFile::read(*path, *header) : std::nullopt;
  return data && DownloadStageRun::partialFileHolds(*data);
}

// The partial file the resume state kept beside the cache file names is
// this one.
bool keptPartialIs(const std::string& cacheFile, const std::string& path) {
  auto header = ResumeFile::header(cacheFile);
  auto data = header ? ResumeFile::read(cacheFile, *header) : std::nullopt;
  auto partial = data ? DownloadStageRun::temporaryPathOf(DownloadCompletion::resumeTempFileName(std::string_view(
                            reinterpret_cast<const char*>(data->data()), data->size())))
                      : std::nullopt;
  std::error_code ec;
  return partial && std::filesystem::equivalent(*partial, path, ec);
}

// A refused answer left no partial data to go on from: the resume state
// that names none goes, and the row counts no byte.
void forgetWhatIsGone(DownloadSessionHost& host, const std::shared_ptr<DocDownload>& record) {
  if (keptResumeGoesOn(host, record)) return;
  if (auto path = host.cacheFileOf(record)) DownloadStageRun::dropKeptResume(*path);
  DownloadStageRun::countNothingKept(host.stageStore(), record);
}

void completionToast(DownloadSessionHost& host, const std::string& key) {
  host.stageStore().createMyDefineViewWithTitle_image(key, "哭脸");
}

// The row counts the bytes its partial data holds.
void countKeptBytes(const std::shared_ptr<DocDownload>& record, std::int64_t received) {
  record->setDownloadedSize(received);
  const auto size = record->dataSize().value_or(0);
  record->setProgress(size > 0 ? static_cast<double>(static_cast<float>(received) / static_cast<float>(size)) : 0.0);
}

// A cut's resume data goes to the record's resume file, and the record
// counts what the data holds, also for a task taken up after a relaunch,
// which wrote nothing the store counted.
void keepCutResume(DownloadSessionHost& host, const ns::URLSessionTaskPtr& task,
                   const std::shared_ptr<DocDownload>& record, const ns::Data& resumeData) {
  host.keepResumeData(record, resumeData,
                      host.storageHostOf(std::dynamic_pointer_cast<ns::URLSessionDownloadTask>(task)));
  if (auto kept = DownloadCompletion::resumeBytesReceived(
          std::string_view(reinterpret_cast<const char*>(resumeData.data()), resumeData.size())))
    countKeptBytes(record, *kept);
}

// A task of an earlier run left resume state: it goes to the record's resume
// file, and the record counts the bytes its partial file holds.
void keepEarlierRunResume(DownloadSessionHost& host, const ns::URLSessionTaskPtr& task,
                          const std::shared_ptr<DocDownload>& record, const ns::Data& resumeData) {
  auto path = host.cacheFileOf(record);
  if (!path) return;
  const auto download = std::dynamic_pointer_cast<ns::URLSessionDownloadTask>(task);
  const ResumeFileHeader header{record->docID().value_or(""), record->rev().value_or(""), host.storageHostOf(download)};
  if (!ResumeFile::write(*path, header, resumeData))
    ns::Log("download: the resume state of a task of an earlier run could not be kept");
  auto tempName = DownloadCompletion::resumeTempFileName(
      std::string_view(reinterpret_cast<const char*>(resumeData.data()), resumeData.size()));
  auto tempPath = tempName ? DownloadStageRun::temporaryPathOf(tempName) : std::nullopt;
  const std::int64_t received = tempPath ? DownloadStageRun::fileSizeOf(*tempPath) : 0;
  countKeptBytes(record, received);
  host.saveDownloads();
  ns::Log("download: resume state of a task of an earlier run kept (" + std::to_string(received) + " bytes)");
}

void startNextUnlessClearing(DownloadSessionHost& host) {
  if (!host.stageStore().isClearCacheFlag()) host.startNextDownload();
}

void finishedFileHandedOn(DownloadSessionHost& host, const std::shared_ptr<DocDownload>& record,
                          bool hadRunningRecord) {
  auto& store = host.stageStore();
  auto relation = record->docRelation();
  const auto docID = record->docID();
  const auto overlayDocID = host.overlayDocID();
  const bool overlayWaits = host.overlayWaits();
  const bool openedHere = docIDOfEntry(store.openDocRelation()) == docID;
  markDownloadFinished(host, record);
  if (hadRunningRecord) {
    if (openedHere && store.isCommonOpen()) host.finishedAtOpenScreen(relation);
    if (overlayDocID == docID && overlayWaits) host.finishedAtOverlay(relation);
    host.finishedAtList(relation);
    store.setDocDownload_downloading(nullptr);
  } else {
    // Nobody held the record: the list's scheduler is woken here instead.
    store.setDocDownload_downloading(nullptr);
    host.refreshDownloadList();
    startNextUnlessClearing(host);
  }
  host.updateDownloadFlagInTableView(record);
  const bool quiet =
      store.isCommonOpen() || overlayWaits || overlayDocID == docID || openedHere || record->handleType() == 1;
  if (!quiet) host.showDownloadCompleteAlert();
  host.saveForAlbum(relation);
}

void endCompletionStep(DownloadSessionHost& host) {
  host.endFileStream();
  host.stageStore().setIsDownloadSavingFlag(false);
}

void completeTask(DownloadSessionHost& host, const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error) {
  auto& store = host.stageStore();
  DownloadCompletion::Facts facts;
  facts.accountInvalid = store.accountInvalidFlag();
  facts.clearingCache = store.isClearCacheFlag();
  takeTaskNotTheDocument(task, facts);

  if (facts.accountInvalid || facts.clearingCache) {
    store.setIsDownloadSavingFlag(false);
    // The stopped task is over: kept as the current one, its late writes
    // would pass for the next run's once that run's record downloads again.
    if (auto current = store.downloadingTask(); current && task && current.get() == task.get())
      store.setDownloadingTask(nullptr);
    auto running = runningRecord(host);
    if (!running || running->docID().value_or("").empty()) return;
    facts.hasRunningRecord = true;
    facts.fileSize = cachedCopySize(host, running);
    facts.dataSize = running->dataSize();
    facts.watermarked = running->cacheType() == 1;
    if (!error) facts.httpStatus = httpStatusOf(task);
    if (DownloadCompletion::decide(facts) == Path::GuardedComplete) markDownloadFinished(host, running);
    return;
  }

  // A carried-over task that ends here without having written or finished
  // is not taken up: its resume state is kept for the record instead.
  const auto currentTask = store.downloadingTask();
  const bool current = currentTask && task && currentTask.get() == task.get();
  const bool hadRunningRecord = runningRecord(host) != nullptr;
  auto record = recordToSettle(host);
  const auto resumeData = resumeDataOfError(error);
  facts.hasRunningRecord = hadRunningRecord;
  facts.hasRecord = record != nullptr;
  facts.isCurrentTask = current;
  facts.hasCurrentTask = store.downloadingTask() != nullptr;
  facts.error = error ? DownloadCompletion::classify(error->domain(), error->code()) : DownloadCompletion::EndError::None;
  facts.hasResumeData = resumeData.has_value();
  if (record) {
    if (facts.notTheDocument) facts.keptResumeGoesOn = keptResumeGoesOn(host, record);
    facts.hasCachePath = record->cachePath() && !record->cachePath()->empty();
    facts.dataSize = record->dataSize();
    facts.watermarked = record->cacheType() == 1;
    facts.recordDownloading = record->status() == statusValue(DocDownloadStatus::Downloading);
    if (current && !error) facts.fileSize = cachedCopySize(host, record);
    if (current) facts.httpStatus = httpStatusOf(task);
    if (current && error && facts.error != DownloadCompletion::EndError::CancelledByProgram)
      facts.overlayHoldsRecord = host.overlayDocID() == record->docID() && host.overlayWaits();
  }
  const Path path = DownloadCompletion::decide(facts);
  auto outcome = DownloadCompletion::outcomeOf(path, facts.watermarked);
  // Cut because the device lost its network, or went onto a mobile network
  // it may not use (Wi-Fi only): the row waits for the network, or for
  // Wi-Fi, whose return starts it again, not for a tap.
  if (path == Path::LostWithResume && record) {
    const auto reach = kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
    const bool cellularAllowed =
        record->handleType().value_or(0) == 1 || TransferSchedule::isContainNoWifiLimitTask(record->docID().value_or(""));
    if (reach == kit::kNetworkNotReachable) {
      outcome.status = statusValue(DocDownloadStatus::WaitingForNetwork);
      outcome.detailStatus = outcome.status;
    } else if (TransferSchedule::netState(static_cast<int>(reach), store.sWifiOnly()) ==
                   TransferNetStateCellularLimited &&
               !cellularAllowed) {
      outcome.status = statusValue(DocDownloadStatus::WaitingForWiFi);
      outcome.detailStatus = outcome.status;
    }
  }
  // A file that could not be written says why, paused with its bytes kept
  // or failed.
  if (path == Path::LostWithResume || path == Path::StorageFailedResume || path == Path::NetworkFailed)
    if (auto told = DownloadCompletion::writeFailureToastOf(error)) outcome.toastKey = *told;

  if (!current) {
    if (path == Path::EarlierRunPaused) {
      writeDownloadStatuses(record, outcome);
      host.saveDownloads();
      host.refreshDownloadList();
      store.setDocDownload_downloading(nullptr);
    } else if (path == Path::EarlierRunKeepResume) {
      keepEarlierRunResume(host, task, record, *resumeData);
    }
    store.setIsDownloadSavingFlag(false);
    return;
  }

  store.setDownloadingTask(nullptr);
  switch (path) {
    case Path::Finished:
    case Path::FinishedFromList:
      host.updateProgress(1.0f, TransferRun::ofDownloadEnd(record));
      finishedFileHandedOn(host, record, hadRunningRecord);
      endCompletionStep(host);
      return;
    case Path::SizeWrong:
    case Path::StorageRefused:
      completionToast(host, outcome.toastKey);
      host.cancelReceiver();
      forgetWhatIsGone(host, record);
      writeDownloadStatuses(record, outcome);
      host.saveDownloads();
      startNextUnlessClearing(host);
      store.setDocDownload_downloading(nullptr);
      endCompletionStep(host);
      return;
    case Path::OverlayFailed:
      host.closeOverlayNow();
      host.endOverlayOpen();
      writeDownloadStatuses(record, outcome);
      host.saveDownloads();
      break;
    case Path::TimedOut:
      writeDownloadStatuses(record, outcome);
      host.saveDownloads();
      host.mapStageFailure(std::nullopt, task->response(), error);
      store.setDocDownload_downloading(nullptr);
      break;
    case Path::LostWithResume:
    case Path::StorageFailedResume:
      keepCutResume(host, task, record, *resumeData);
      if (!outcome.toastKey.empty()) completionToast(host, outcome.toastKey);
      writeDownloadStatuses(record, outcome);
      host.saveDownloads();
      // A cut connection is told as the network's failure, as a time-out is:
      // the record waits paused for a start by hand.
      if (path == Path::LostWithResume && outcome.toastKey.empty())
        host.mapStageFailure(std::nullopt, task->response(), error);
      store.setDocDownload_downloading(nullptr);
      break;
    case Path::KeptResume:
      // Cut by itself once a pause had found it over (its connection gone
      // with the network): no canceller took its data, which is kept; the
      // record stays as the pause left it.
      keepCutResume(host, task, record, *resumeData);
      host.saveDownloads();
      break;
    case Path::NotTheDocumentResume:
      // The resume state stays as it was kept, and so does the record's count.
    case Path::NetworkFailed:
      completionToast(host, outcome.toastKey);
      writeDownloadStatuses(record, outcome);
      host.saveDownloads();
      store.setDocDownload_downloading(nullptr);
      break;
    case Path::NoRecord:
      endCompletionStep(host);
      return;
    default:
      // Another domain, or a cancel of the program's own: the record stays
      // as its canceller left it.
      break;
  }
  if (!store.isClearCacheFlag() && !store.docDownload_downloading()) host.startNextDownload();
  endCompletionStep(host);
}

}  // namespace

ns::URLSessionPtr backgroundSession(DownloadSessionHost& host, const ns::URLSessionConfiguration& configuration,
                                    const std::shared_ptr<ns::URLSessionDelegate>& delegate) {
  auto& store = host.stageStore();
  std::lock_guard guard(backgroundSessionMutex());
  if (auto session = store.backgroundSession()) return session;
  auto session =
      ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, delegate, ns::DispatchQueue::main());
  store.setBackgroundSession(session);
  for (const auto& task : session->allTasks())
    if (!isRunningTaskOrAdopts(host, task)) cancelStrayTask(task);
  DownloadStageRun::removeUnclaimedPartialFiles();
  return session;
}

std::shared_ptr<DocDownload> runningRecord(DownloadSessionHost& host) {
  return std::dynamic_pointer_cast<DocDownload>(host.stageStore().docDownload_downloading());
}

std::shared_ptr<DocDownload> recordToSettle(DownloadSessionHost& host) {
  if (auto running = runningRecord(host)) return running;
  auto record = host.listRunningRecord();
  if (record && !record->docRelation()) {
    if (auto relation = host.relationForDownload(record)) {
      if (!record->docRelation()) record->setDocRelation(relation);
      host.saveDownloads();
    }
  }
  return record;
}

bool isRunningTaskOrAdopts(DownloadSessionHost& host, const ns::URLSessionTaskPtr& task) {
  auto& store = host.stageStore();
  if (!task) return false;
  if (auto current = store.downloadingTask()) return current.get() == task.get();
  auto download = std::dynamic_pointer_cast<ns::URLSessionDownloadTask>(task);
  auto docID = DownloadTaskClaim::docIDOfDescription(task->taskDescription());
  if (!download || !docID || store.docDownload_downloading()) return false;
  std::shared_ptr<DocDownload> claimed;
  auto context = host.treeContext();
  if (!context) return false;
  context->performBlockAndWait([&] {
    for (const auto& row : host.downloadsOfDocID(*docID)) {
      auto record = std::dynamic_pointer_cast<DocDownload>(row);
      if (record && record->status() == statusValue(DocDownloadStatus::Downloading)) claimed = record;
    }
  });
  if (!claimed) return false;
  ns::Log("download: a task of an earlier run goes on for its record");
  store.setDocDownload_downloading(claimed);
  store.setDownloadingTask(download);
  store.setProgress(static_cast<float>(claimed->progress().value_or(0)));
  store.setTotalLenDownloaded(claimed->downloadedSize().value_or(0));
  return true;
}

void cancelStrayTask(const ns::URLSessionTaskPtr& task) {
  task->setPriority(0);
  if (auto download = std::dynamic_pointer_cast<ns::URLSessionDownloadTask>(task)) {
    // The resume data is dropped, and the partial file it names with it.
    download->cancelByProducingResumeData([](std::optional<ns::Data> data) {
      if (data) DownloadStageRun::removePartialFileOf(*data);
    });
  } else {
    task->cancel();
  }
}

long httpStatusOf(const ns::URLSessionTaskPtr& task) {
  auto http = task ? ns::asHTTPURLResponse(task->response()) : nullptr;
  return http ? http->statusCode() : 0;
}

bool answeredTheDocument(const ns::URLSessionTaskPtr& task) {
  return DownloadCompletion::isDocumentAnswer(httpStatusOf(task));
}

void noteStartedFromKeptBytes(const ns::URLSessionTaskPtr& task) {
  KeptBytesTasks& kept = keptBytesTasks();
  std::lock_guard lock(kept.m);
  std::erase_if(kept.tasks, [](const KeptBytesTask& k) { return k.task.expired(); });
  kept.tasks.push_back({task, false});
}

void didResumeAtOffset(const ns::URLSessionTaskPtr& task) {
  KeptBytesTasks& kept = keptBytesTasks();
  std::lock_guard lock(kept.m);
  for (auto& k : kept.tasks)
    if (k.task.lock() == task) k.wentOn = true;
}

void didWriteData(DownloadSessionHost& host, const ns::URLSessionDownloadTaskPtr& task, std::int64_t totalWritten,
                  std::int64_t totalExpected) {
  auto& store = host.stageStore();
  const bool current = isRunningTaskOrAdopts(host, task);
  auto record = runningRecord(host);
  using DownloadProgress::WriteStep;
  switch (DownloadProgress::stepForWrite(record != nullptr, record ? record->status() : std::nullopt, current)) {
    case WriteStep::CancelTask:
      task->cancel();
      return;
    case WriteStep::CancelStrayTask:
      ns::DispatchQueue::main()->async([task] { cancelStrayTask(task); });
      return;
    case WriteStep::Record:
      break;
  }
  store.setTotalLenDownloaded(totalWritten);
  // A record that knows no size: the storage's length is the document's
  // (not that of a whole body answered in place of the rest asked for).
  if (!record->dataSize() && totalExpected > 0 && !answeredWholeToARange(task)) record->setDataSize(totalExpected);
  host.keepExpectedSize(DownloadProgress::expectedSize(totalExpected, record->dataSize()));
  const float progress = DownloadProgress::fraction(totalWritten, totalExpected, record->dataSize());
  store.setProgress(progress);
  if (DownloadProgress::isNearlySaved(progress)) store.setIsDownloadSavingFlag(true);
  const auto tick = DownloadProgress::countWrite(store.downloadRefreshCount());
  store.setDownloadRefreshCount(tick.count);
  if (tick.push) host.updateProgress(store.progress(), TransferRun::ofDownload(store, task));
}

void didFinishDownloading(DownloadSessionHost& host, const ns::URLSessionDownloadTaskPtr& task,
                          const std::string& location) {
  auto& store = host.stageStore();
  store.setIsDownloadSavingFlag(true);
  auto context = host.treeContext();
  if (!context) return;
  context->performBlockAndWait([&] {
    // A task that is not the running one leaves its file where it is.
    if (!isRunningTaskOrAdopts(host, task)) return;
    store.setIsDownloadSavingFlag(true);
    auto record = recordToSettle(host);
    if (!answeredTheDocument(task)) {
      // An error answer of the storage: the copy the user has stays.
      ns::Log("download: the storage answered status " + std::to_string(httpStatusOf(task)) +
              "; nothing goes into the cache");
      return;
    }
    if (const FinishedFile finished = finishedFileOf(record, task, location); finished != FinishedFile::Document) {
      // A page of a portal or a proxy, or a body of another length: the
      // copy the user has and any kept partial data stay, unless the answer
      // was appended to that data: then it goes with this file.
      ns::Log("download: the storage's answer cannot be the document (" +
              std::to_string(DownloadStageRun::fileSizeOf(location)) + " bytes); nothing goes into the cache");
      // A whole answer to a range would only come again: the next start
      // asks for the whole document, which its storage length can check.
      if (auto cacheFile = record ? host.cacheFileOf(record) : std::nullopt;
          cacheFile && (keptPartialIs(*cacheFile, location) || finished == FinishedFile::UncheckedWhole))
        DownloadStageRun::dropKeptResume(*cacheFile);
      return;
    }
    host.updateProgress(1.0f, TransferRun::ofDownloadEnd(record));
    if (record && record->cachePath() && !record->cachePath()->empty()) {
      auto destination = host.cacheFileOf(record);
      auto files = ns::FileManager::defaultManager();
      ns::ErrorPtr error;
      bool moved = false;
      if (destination) {
        if (files->fileExistsAtPath(*destination)) files->removeItemAtPath_error(*destination);
        moved = files->moveItemAtPath_toPath_error(location, *destination, &error);
      }
      if (moved) {
        // The whole file is in: the resume state kept for the copy, and
        // the partial file it names, would only mislead.
        DownloadStageRun::dropKeptResume(*destination);
      } else {
        ns::Log("download: the finished file could not be moved into the cache (name of " +
                std::to_string(record->docName().value_or("").size()) + " bytes)" +
                (error ? ": " + error->localizedDescription() : std::string()));
      }
    }
    host.setIsDownloadFinish(true);
  });
}

void didComplete(DownloadSessionHost& host, const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error) {
  if (error)
    ns::Log("download task ended: " + error->domain() + " " + std::to_string(error->code()) + " " +
            error->localizedDescription());
  // Resume data that no row takes for its resume leaves nothing behind: a
  // row keeps it in its resume file as it settles. A sign-out, a cache
  // being cleared and a cancel of the program's own hand it to their own
  // road, which may keep it later.
  auto& store = host.stageStore();
  const bool ownRoad = store.accountInvalidFlag() || store.isClearCacheFlag() ||
                       (error && DownloadCompletion::classify(error->domain(), error->code()) ==
                                     DownloadCompletion::EndError::CancelledByProgram);
  const auto resumeData = ownRoad ? std::nullopt : resumeDataOfError(error);
  // An answer the URL loading cut at the document's length (its ticket's
  // size, the range asked) is no more the document than a whole of another
  // length: it ends as one.
  ns::ErrorPtr ended = error;
  if (error && error->domain() == ns::NSURLErrorDomain && error->code() == ns::NSURLErrorDataLengthExceedsMaximum) {
    noteTaskNotTheDocument(task, false);
    ended = nullptr;
  }
  auto context = host.treeContext();
  if (context) context->performBlockAndWait([&] { completeTask(host, task, ended); });
  if (resumeData) DownloadStageRun::dropUnclaimedPartialOf(*resumeData);
}

void didFinishEvents(const std::shared_ptr<ns::URLSession>& session) {
  auto services = AppServices::current();
  if (!services || !session) return;
  if (auto handler = services->takeBackgroundSessionCompletionHandler(session->configuration().identifier()))
    handler();
}

std::string loggableURL(const std::optional<ns::URLRequest>& request) {
  if (!request) return "(none)";
  auto url = request->URL();
  if (!url) return "(none)";
  return url->host().value_or("") + url->path();
}

}  // namespace DownloadSessionRun
