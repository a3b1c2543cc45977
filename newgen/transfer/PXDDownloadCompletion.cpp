/*
 * Settles a download task that has ended: it collects facts about the task, the error and the
 * record, lets DownloadCompletion::decide pick a path, and carries that path out on the record,
 * the store and the screens. The session helpers find the record a task belongs to, take up a task
 * that an earlier run left behind, and cancel strays. The shared state lives in PXDData: the
 * running record, the current task and the flags for saving and cache clearing. Each way out of
 * completeTask drops the saving flag, and statuses are written to the record before the save that
 * follows them.
 */
#include "newgen/transfer/PXDDownloadCompletion.h"

#include <filesystem>

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/DownloadStageRun.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLResponse.h"

namespace PXDDownloadSession {

// Null when nothing is running, and also when the object held by the store is not a DocDownload.
std::shared_ptr<DocDownload> runningRecord() {
  return std::dynamic_pointer_cast<DocDownload>(PXDData::sharedInstance()->docDownload_downloading());
}

// Prefers the running record and falls back to the one the download list reports as downloading;
// it can still return null. A fallback record without a docRelation is given one and saved,
// because the later steps reach the document's detail through that relation.
std::shared_ptr<DocDownload> recordToSettle() {
  if (auto running = runningRecord()) return running;
  auto record = std::dynamic_pointer_cast<DocDownload>(ModuleRouter::sharedInstance().PXDDownload_IsFileDownloading());
  if (record && !record->docRelation()) {
    if (auto relation = PXDData::creatDocRelationFromDocDownload(record)) {
      // Creating the relation may already have linked it to the record, so it is set only if it is
      // still missing.
      if (!record->docRelation()) record->setDocRelation(relation);
      PXDData::sharedInstance()->saveDownloadFileToCoreData();
    }
  }
  return record;
}

std::shared_ptr<PXDTransferScreen> transferScreen() {
  return std::dynamic_pointer_cast<PXDTransferScreen>(
      ModuleRouter::sharedInstance().PXDTransfer_SharedManager().object());
}

// Answers whether events of this task should be followed. If no task is held, a download task
// whose description names a docID can be adopted, provided no record is running and the store has
// a record for that docID still marked as downloading. Anything else gives false and leaves the
// store unchanged.
bool isRunningTaskOrAdopts(const ns::URLSessionTaskPtr& task) {
  auto store = PXDData::sharedInstance();
  if (!task) return false;
  // A held task settles the question by identity alone: any other task is refused, whatever its
  // description says.
  if (auto current = store->downloadingTask()) return current.get() == task.get();
  auto download = std::dynamic_pointer_cast<ns::URLSessionDownloadTask>(task);
  auto docID = DownloadTaskClaim::docIDOfDescription(task->taskDescription());
  if (!download || !docID || store->docDownload_downloading()) return false;
  std::shared_ptr<DocDownload> claimed;
  auto context = store->coreDataOperator()->managedObjectContext();
  if (!context) return false;
  // The rows are read on the context's own queue, and the wait ensures that claimed is filled
  // before it is tested below.
  context->performBlockAndWait([&] {
    for (const auto& row : PXDData::getFetchResultWithFetchName_withFetchVariables(
             "FETCH_DOCDOWNLOAD_BY_DOCID", ns::Dictionary{{"DOCID", *docID}})) {
      auto record = std::dynamic_pointer_cast<DocDownload>(row);
      if (record && record->status() == statusValue(DocDownloadStatus::Downloading)) claimed = record;
    }
  });
  if (!claimed) return false;
  ns::Log("download: a task of an earlier run goes on for its record");
  // Record and task are taken over together, and progress and byte count are restored from the
  // record, so that counting goes on from the saved values instead of starting at zero. Missing
  // values count as 0.
  store->setDocDownload_downloading(claimed);
  store->setDownloadingTask(download);
  store->setProgress(static_cast<float>(claimed->progress().value_or(0)));
  store->setTotalLenDownloaded(claimed->downloadedSize().value_or(0));
  return true;
}

// The task must not be null here, unlike in httpStatusOf, which accepts that.
void cancelStrayTask(const ns::URLSessionTaskPtr& task) {
  task->setPriority(0);
  if (auto download = std::dynamic_pointer_cast<ns::URLSessionDownloadTask>(task)) {
    // The resume data is dropped, and the partial file it names with it.
    download->cancelByProducingResumeData([](std::optional<ns::Data> data) {
      if (data) removePartialFileOf(*data);
    });
  } else {
    task->cancel();
  }
}

void removePartialFileOf(const ns::Data& resumeData) { DownloadStageRun::removePartialFileOf(resumeData); }

void removeUnclaimedPartialFiles() { DownloadStageRun::removeUnclaimedPartialFiles(); }

// The result 0 stands for no task, no response yet, or a response that is not HTTP.
long httpStatusOf(const ns::URLSessionTaskPtr& task) {
  auto http = task ? ns::asHTTPURLResponse(task->response()) : nullptr;
  return http ? http->statusCode() : 0;
}

bool answeredTheDocument(const ns::URLSessionTaskPtr& task) {
  return DownloadCompletion::isDocumentAnswer(httpStatusOf(task));
}

}  // namespace PXDDownloadSession

namespace {

using DownloadCompletion::Path;
using PXDDownloadSession::transferScreen;

// Null when the record has no relation or the relation has no detail, so callers have to test it.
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
std::int64_t cachedCopySize(const std::shared_ptr<DocDownload>& record) {
  auto path = completionFilePathOf(PXDData::getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), 2));
  return path ? PXDDownloadRequest::getFileSize(*path) : 0;
}

// An outcome may leave either status empty, and the field then keeps its value. Nothing is saved
// here; each caller has to follow with saveDownloadFileToCoreData.
void writeDownloadStatuses(const std::shared_ptr<DocDownload>& record, const DownloadCompletion::Outcome& outcome) {
  if (outcome.status) record->setStatus(outcome.status);
  if (outcome.detailStatus)
    if (auto detail = detailOfDownload(record)) detail->setDownloadStatus(outcome.detailStatus);
}

// Brings the record into its finished state and saves once at the end, so that progress, size,
// status and date reach the store together.
void markDownloadFinished(const std::shared_ptr<DocDownload>& record) {
  auto relation = record->docRelation();
  if (relation && !relation->parent()) PXDData::updateSearchDocRelationFromDocRelation(relation);
  record->setProgress(1.0);
  auto detail = detailOfDownload(record);
  // The finished size is taken from the known sizes, not measured on disk: the detail's dataSize
  // if it is set, otherwise the record's own. With no detail and a record of 500 bytes, 500 is
  // stored.
  record->setDownloadedSize(detail && detail->dataSize() ? detail->dataSize() : record->dataSize());
  writeDownloadStatuses(record, DownloadCompletion::outcomeOf(Path::Finished));
  record->setDownloadDate(ns::Date::date());
  PXDData::sharedInstance()->saveDownloadFileToCoreData();
}

std::optional<std::string> docIDOfEntry(const std::shared_ptr<cd::ManagedObject>& object) {
  auto relation = std::dynamic_pointer_cast<DocRelation>(object);
  return relation ? relation->docID() : std::nullopt;
}

// The URL session puts resume data into the error's userInfo. An empty block counts as none, so
// hasResumeData is true only when there are bytes to keep.
std::optional<ns::Data> resumeDataOfError(const ns::ErrorPtr& error) {
  if (!error) return std::nullopt;
  const ns::Value* data = error->userInfo().find(ns::NSURLSessionDownloadTaskResumeData);
  if (!data || !data->isData() || data->data().empty()) return std::nullopt;
  return data->data();
}

void completionToast(const char* key) {
  auto store = PXDData::sharedInstance();
  store->createMyDefineViewWithTitle_image(key, "哭脸");
}

// A task of an earlier run left resume state: it goes to the record's resume
// file, and the record counts the bytes its partial file holds.
void keepEarlierRunResume(const ns::URLSessionTaskPtr& task, const std::shared_ptr<DocDownload>& record,
                          const ns::Data& resumeData) {
  auto store = PXDData::sharedInstance();
  auto path = PXDData::resumeCacheFilePathOfDownload(record, false);
  // Without a path for the resume file the record is left as it was, counts included.
  if (!path) return;
  const auto download = std::dynamic_pointer_cast<ns::URLSessionDownloadTask>(task);
  // A failed write is only logged, and the record's counts are still brought up to date below.
  if (!ResumeFile::write(*path,
                         PXDData::resumeFileHeaderOfDownload(record, PXDData::storageHostOfDownloadTask(download)),
                         resumeData))
    ns::Log("download: the resume state of a task of an earlier run could not be kept");
  // The resume data names the partial file. If no name can be read from it, or no path results,
  // the received size is taken as 0.
  auto tempName = DownloadCompletion::resumeTempFileName(
      std::string_view(reinterpret_cast<const char*>(resumeData.data()), resumeData.size()));
  auto tempPath = tempName ? PXDDownloadRequest::gettemp_pathWithDocName(tempName) : std::nullopt;
  const std::int64_t received = tempPath ? PXDDownloadRequest::getFileSize(*tempPath) : 0;
  record->setDownloadedSize(received);
  const auto size = record->dataSize().value_or(0);
  // 250 bytes of 1000 give 0.25. An unknown or zero size gives 0.0, which also avoids dividing by
  // zero.
  record->setProgress(size > 0 ? static_cast<double>(static_cast<float>(received) / static_cast<float>(size)) : 0.0);
  store->saveDownloadFileToCoreData();
  ns::Log("download: resume state of a task of an earlier run kept (" + std::to_string(received) + " bytes)");
}

// While the cache is being cleared no new download may start, since its files would land in the
// folders being emptied.
void startNextUnlessClearing() {
  auto store = PXDData::sharedInstance();
  if (!store->isClearCacheFlag()) store->startDownloadKMData();
}

void finishedFileHandedOn(const std::shared_ptr<DocDownload>& record, bool hadRunningRecord,
                          PXDDownloadRequest& receiver) {
  auto store = PXDData::sharedInstance();
  ModuleRouter& router = ModuleRouter::sharedInstance();
  auto relation = record->docRelation();
  auto screen = transferScreen();
  const auto docID = record->docID();
  // The overlay and open-document state is read before any screen is told, because the handlers
  // called below may change it. The test for the alert further down relies on these earlier
  // values.
  const auto overlayDocID = router.PXDOpenFileWithOtherappView_PreviewItemDocID();
  const bool thirdAppOpen = router.PXDOpenFileWithOtherappView_IsThirdAppOpen();
  const bool openedHere = docIDOfEntry(store->openDocRelation()) == docID;
  // Finished and saved before the screens are told, so that whatever they read from the record is
  // already final.
  markDownloadFinished(record);
  if (hadRunningRecord) {
    if (openedHere && store->isCommonOpen())
      router.Action_DidFinishDownloadOpenFile_PXDPhoneNewDetailViewController(ns::Dictionary{
          {"crl", ns::Value(std::static_pointer_cast<ns::Object>(screen ? screen->viewControllerIPhone() : nullptr))},
          {"DocRelation", routerRecordValue(relation)}});
    if (overlayDocID == docID && thirdAppOpen) router.PXDOpenFileWithOtherappView_DownloadDidFinishWithFile(relation);
    if (screen) screen->downloadDidFinishWithFile(relation);
    // Released only after the screens have had their call, so during those calls the store still
    // names this record as the running one.
    store->setDocDownload_downloading(nullptr);
  } else {
    // Nobody held the record: the list's scheduler is woken here instead.
    store->setDocDownload_downloading(nullptr);
    router.PXDDownload_RefreshDataView();
    startNextUnlessClearing();
  }
  receiver.updateDownloadFlagInTableView(record);
  // Any one of these conditions suppresses the alert, for instance when the document that has just
  // arrived is the one already open. It appears only if none holds and there is a transfer screen
  // to show it.
  const bool quiet = store->isCommonOpen() || thirdAppOpen || overlayDocID == docID || openedHere ||
                     record->handleType() == 1;
  if (!quiet && screen) screen->showDownloadCompleteAlert();
  PXDData::saveImageForAlbum_isNeedLoad(relation, true);
}

void endCompletionStep() {
  auto store = PXDData::sharedInstance();
  store->setBackgroundDownloadFileStream(nullptr);
  store->setIsDownloadSavingFlag(false);
}

}  // namespace

namespace PXDDownloadCompletion {

// Works in stages: a short way out for an invalid account or a cache being cleared, then the
// gathering of facts, then tasks that are not the current one, and finally the current task by its
// path. The choice itself is made by decide from the facts alone, so a new condition has to be put
// into the facts before it can influence the path.
void completeTask(const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error, PXDDownloadRequest& receiver) {
  auto store = PXDData::sharedInstance();
  ModuleRouter& router = ModuleRouter::sharedInstance();
  DownloadCompletion::Facts facts;
  facts.accountInvalid = store->accountInvalidFlag();
  facts.clearingCache = store->isClearCacheFlag();

  // In these two states no screen is told, no status for a failure is written and no next download
  // starts. The one thing still done is to mark the running record finished if decide accepts its
  // cached copy as complete.
  if (facts.accountInvalid || facts.clearingCache) {
    store->setIsDownloadSavingFlag(false);
    auto running = PXDDownloadSession::runningRecord();
    if (!running || running->docID().value_or("").empty()) return;
    facts.hasRunningRecord = true;
    facts.fileSize = cachedCopySize(running);
    facts.dataSize = running->dataSize();
    facts.watermarked = running->cacheType() == 1;
    // Read only for a task that ended without an error; otherwise the fact keeps its default.
    if (!error) facts.httpStatus = PXDDownloadSession::httpStatusOf(task);
    if (DownloadCompletion::decide(facts) == Path::GuardedComplete) markDownloadFinished(running);
    return;
  }

  // A carried-over task that ends here without having written or finished
  // is not taken up: its resume state is kept for the record instead.
  const auto currentTask = store->downloadingTask();
  // Compared by identity and remembered now, because the store's task is cleared further down.
  const bool current = currentTask && task && currentTask.get() == task.get();
  // Kept apart from record, since recordToSettle may return one that only the list knew about.
  // finishedFileHandedOn treats the two cases differently.
  const bool hadRunningRecord = PXDDownloadSession::runningRecord() != nullptr;
  auto record = PXDDownloadSession::recordToSettle();
  const auto resumeData = resumeDataOfError(error);
  facts.hasRunningRecord = hadRunningRecord;
  facts.hasRecord = record != nullptr;
  facts.isCurrentTask = current;
  facts.hasCurrentTask = store->downloadingTask() != nullptr;
  facts.error = error ? DownloadCompletion::classify(error->domain(), error->code()) : DownloadCompletion::EndError::None;
  facts.hasResumeData = resumeData.has_value();
  if (record) {
    facts.hasCachePath = record->cachePath() && !record->cachePath()->empty();
    facts.dataSize = record->dataSize();
    facts.watermarked = record->cacheType() == 1;
    facts.recordDownloading = record->status() == statusValue(DocDownloadStatus::Downloading);
    // The cached copy and the HTTP status say something about this record only if its own task
    // ended without an error; for other endings these facts keep their defaults.
    if (current && !error) facts.fileSize = cachedCopySize(record);
    if (current && !error) facts.httpStatus = PXDDownloadSession::httpStatusOf(task);
    // The overlay is asked only about a real failure of the current task. A cancel by the program
    // itself does not count as one.
    if (current && error && facts.error != DownloadCompletion::EndError::CancelledByProgram)
      facts.overlayHoldsRecord = router.PXDOpenFileWithOtherappView_PreviewItemDocID() == record->docID() &&
                                 router.PXDOpenFileWithOtherappView_IsThirdAppOpen();
  }
  const Path path = DownloadCompletion::decide(facts);
  const auto outcome = DownloadCompletion::outcomeOf(path, facts.watermarked);

  // A task that is not the current one never touches the store's downloadingTask, so a download
  // running beside it goes on undisturbed.
  if (!current) {
    if (path == Path::EarlierRunPaused) {
      writeDownloadStatuses(record, outcome);
      store->saveDownloadFileToCoreData();
      router.PXDDownload_RefreshDataView();
      store->setDocDownload_downloading(nullptr);
    } else if (path == Path::EarlierRunKeepResume) {
      // resumeData is dereferenced without a test, so decide must return this path only when
      // hasResumeData is set, and only when there is a record.
      keepEarlierRunResume(task, record, *resumeData);
    }
    store->setIsDownloadSavingFlag(false);
    return;
  }

  // Cleared before any path runs, so that a download started from one of them does not find the
  // ended task still held as the current one.
  store->setDownloadingTask(nullptr);
  switch (path) {
    case Path::Finished:
    case Path::FinishedFromList:
      receiver.updateProgress(1.0f);
      finishedFileHandedOn(record, hadRunningRecord, receiver);
      endCompletionStep();
      // The return passes by the common start at the end. When no running record was held,
      // finishedFileHandedOn has already started the next download.
      return;
    case Path::SizeWrong:
    case Path::StorageRefused:
      completionToast(outcome.toastKey.c_str());
      // The cancel comes before the statuses are written, so the outcome's statuses stand whatever
      // the cancel did to the record.
      receiver.cancelRequest();
      writeDownloadStatuses(record, outcome);
      store->saveDownloadFileToCoreData();
      startNextUnlessClearing();
      store->setDocDownload_downloading(nullptr);
      endCompletionStep();
      return;
    case Path::OverlayFailed:
      // No file will arrive for the overlay any more, so its progress view is taken down and its
      // flag reset before the failure is stored.
      router.PXDOpenFileWithOtherappView_RemoveMyDefineView();
      router.PXDOpenFileWithOtherappView_SetIsThirdAppOpen(false);
      writeDownloadStatuses(record, outcome);
      store->saveDownloadFileToCoreData();
      break;
    case Path::TimedOut:
      writeDownloadStatuses(record, outcome);
      store->saveDownloadFileToCoreData();
      // The failure is stored before the receiver examines it. There is no data to pass on, just
      // the response and the error.
      receiver.checkDataDownloadException_withResponse_withError(std::nullopt, task->response(), error);
      store->setDocDownload_downloading(nullptr);
      break;
    case Path::LostWithResume:
      // The resume data is stored together with the storage host the task was using, and before
      // the record is released, so that a later start can continue from the bytes already
      // received.
      store->keepResumeDataOfDownload(
          record, resumeData, PXDData::storageHostOfDownloadTask(std::dynamic_pointer_cast<ns::URLSessionDownloadTask>(task)));
      writeDownloadStatuses(record, outcome);
      store->saveDownloadFileToCoreData();
      store->setDocDownload_downloading(nullptr);
      break;
    case Path::NetworkFailed:
      // Unlike LostWithResume, this path keeps no resume data, and the user is told by a toast.
      completionToast(outcome.toastKey.c_str());
      writeDownloadStatuses(record, outcome);
      store->saveDownloadFileToCoreData();
      store->setDocDownload_downloading(nullptr);
      break;
    case Path::NoRecord:
      endCompletionStep();
      return;
    default:
      // Another domain, resume data kept by whoever cancelled, or a cancel
      // of the program's own: the record stays as its canceller left it.
      break;
  }
  // The next download starts only if the running record has been released. The default path leaves
  // it in place, so a record still held there blocks the start.
  if (!store->isClearCacheFlag() && !store->docDownload_downloading()) store->startDownloadKMData();
  endCompletionStep();
}

}  // namespace PXDDownloadCompletion
