// The scheduling side of the download list: fetches, one scheduling step,
// starting one record, pause all and start all, and the download request's
// reports.
#include "PXDController/PXD_TransferModule/PXDDownloadViewController.h"
#include "common/transfer/TransferRun.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/DownloadPauseAll.h"

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/transfer/DownloadLists.h"
#include "common/transfer/DownloadSchedule.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

namespace {

using DlRecords = PXDDownloadViewController::Records;

// Statuses are stored as plain integers, so the enum values are turned into numbers once here for
// setStatus and setStatusAndMark.
constexpr std::int64_t kDlDownloading = statusValue(DocDownloadStatus::Downloading);
constexpr std::int64_t kDlFailed = statusValue(DocDownloadStatus::Failed);
constexpr ns::TimeInterval kStartAllDelay = 0.1;

// Rows that are not DocDownload objects are dropped, so a caller never meets a null pointer in the
// list. No order is promised here, which is why each public fetch sorts the result itself.
DlRecords fetchDownloadRecords(std::string_view name) {
  DlRecords records;
  for (const auto& row : PXDData::getFetchResultWithFetchName_withFetchVariables(name, std::nullopt))
    if (auto record = std::dynamic_pointer_cast<DocDownload>(row)) records.push_back(std::move(record));
  return records;
}

// A record with no status reads as -1 and not as 0, because 0 is one of the states still to be
// downloaded and would put the record in the schedule by accident.
std::int64_t downloadStatusOf(const DocDownload& record) { return record.status().value_or(-1); }

std::shared_ptr<cd::ManagedObjectContext> downloadContext() {
  auto op = PXDData::sharedInstance()->coreDataOperator();
  return op ? op->managedObjectContext() : nullptr;
}

// Runs the block inside the main context's perform-and-wait.
void onMainContextAndWait(const std::function<void()>& block) { PXDData::performOnTreeAndWait(block); }


// The document the user is waiting for: opened in the client, or being
// fetched for another application.
bool isOpenInProgress(const DocDownload& record) {
  // A record without an ID is never the open one. Without this exit two absent IDs would compare
  // equal below and an unrelated download would count as being waited for.
  const auto docID = record.docID();
  if (!docID) return false;
  auto store = PXDData::sharedInstance();
  if (store->isCommonOpen()) {
    if (auto open = std::dynamic_pointer_cast<DocRelation>(store->openDocRelation()))
      if (open->docID() == docID) return true;
  }
  auto& router = ModuleRouter::sharedInstance();
  return router.PXDOpenFileWithOtherappView_IsThirdAppOpen() &&
         router.PXDOpenFileWithOtherappView_PreviewItemDocID() == docID;
}

// The record's state and its entry's download mark, saved.
void setStatusAndMark(const std::shared_ptr<DocDownload>& record, std::int64_t status) {
  // The record's status, the mark on its document entry and the save go through one block on the
  // main context, so a reader on that context never sees the one changed without the other. A
  // record with no entry just has its own status written.
  auto store = PXDData::sharedInstance();
  onMainContextAndWait([&] {
    record->setStatus(status);
    if (auto relation = record->docRelation())
      if (auto detail = relation->docDetail()) detail->setDownloadStatus(status);
    store->saveDownloadFileToCoreData();
  });
}

bool fileExistsForRecord(const DocDownload& record) {
  auto url = PXDData::getAbsolutePathWithRelativePath_pathHandleType(record.cachePath(), 2);
  if (!url) return false;
  auto parsed = ns::URL::URLWithString(*url);
  return ns::FileManager::defaultManager()->fileExistsAtPath(parsed && parsed->isFileURL() ? parsed->path() : *url);
}

}  // namespace

// Handle type 1 passes without a lookup. Any other record needs an ID that is in the store's
// no-Wi-Fi list, so a record without an ID stays bound to Wi-Fi. All the scheduling decisions here
// take this answer as input.
bool PXDDownloadViewController::isCellularAllowed(const DocDownload& record) {
  if (record.handleType().value_or(0) == 1) return true;
  const auto docID = record.docID();
  return docID && PXDData::isContainNoWifiLimitTask(*docID);
}

// Blocks on one serial queue run one after another, but the two queues do not wait for each other.
PXDDownloadViewController::PXDDownloadViewController()
    : loadQueue_(ns::DispatchQueue::serial("loading.queue")),
      addToLoadQueue_(ns::DispatchQueue::serial("addToLoad.queue")) {}

std::shared_ptr<PXDDownloadViewController> PXDDownloadViewController::init() {
  return std::make_shared<PXDDownloadViewController>();
}

// ---- fetches

DlRecords PXDDownloadViewController::getDownLoadingListArray_docDownload() const {
  auto records = fetchDownloadRecords("FETCH_DOCDOWNLOAD_LOADARR");
  DownloadSchedule::sortQueueOrder(records);
  return records;
}

DlRecords PXDDownloadViewController::getDownLoadedListArray() const {
  auto records = fetchDownloadRecords("FETCH_DOCDOWNLOAD_LOADEDARR");
  DownloadSchedule::sortNewestFirst(records);
  return records;
}

// Not a pure read although it is const: an empty result also changes the shared transfer flag. The
// negative argument takes the bit away, the positive one in startDownload adds it.
DlRecords PXDDownloadViewController::getDownLoadWaitArray() const {
  auto records = fetchDownloadRecords("FETCH_DOCDOWNLOAD_WAIT");
  DownloadSchedule::sortQueueOrder(records);
  if (records.empty()) PXDData::sharedInstance()->changeTransferFlag(-TransferSchedule::kDownloadBit);
  return records;
}

DlRecords PXDDownloadViewController::getDownLoadingListArrayDocDownload() const {
  auto records = fetchDownloadRecords("FETCH_DOCDOWNLOAD_ALL");
  DownloadSchedule::sortOldestFirst(records);
  return records;
}

// Despite the name this returns a record, and it may be one that only waits for Wi-Fi or a
// network. Such a record still holds the single download place, so startDownload decides about it
// before it looks at the queue.
std::shared_ptr<DocDownload> PXDDownloadViewController::isFileDownloading() const {
  return DownloadLists::firstOf(downloadContext(), "FETCH_DOCDOWNLOAD_ALL", DownloadLists::Order::OldestFirst,
                                DownloadSchedule::kCurrentStates);
}

// Covers the queued records as well as the current one, so null means that nothing is left to do.
// showDownloadCompleteAlert relies on that.
std::shared_ptr<DocDownload> PXDDownloadViewController::checkDownloadList_DownloadingAndWatidownloadAndWaitwifiAndWaitNet()
    const {
  return DownloadLists::firstOf(downloadContext(), "FETCH_DOCDOWNLOAD_ALL", DownloadLists::Order::OldestFirst,
                                DownloadSchedule::kUnfinishedStates);
}

bool PXDDownloadViewController::hasUnfinishedDownload() const {
  return DownloadLists::firstOf(downloadContext(), "FETCH_DOCDOWNLOAD_LOADARR", DownloadLists::Order::OldestFirst) !=
         nullptr;
}

// startDownload sets the download bit before it knows whether there is work. This is where the bit
// is taken back when the queue turns out to be empty.
std::shared_ptr<DocDownload> PXDDownloadViewController::firstWaitingDownload() const {
  auto head = DownloadLists::firstOf(downloadContext(), "FETCH_DOCDOWNLOAD_WAIT", DownloadLists::Order::QueueOrder);
  if (!head) PXDData::sharedInstance()->changeTransferFlag(-TransferSchedule::kDownloadBit);
  return head;
}

// The vectors are passed by reference and not replaced, so the pointers held in downloadArr and in
// a selection stay valid after a refill.
void PXDDownloadViewController::getDownloadList() { sections_->refresh(downloadContext(), *loadArr_, *loadedArr_); }

// ---- scheduling

void PXDDownloadViewController::applyScheduleDecision(const std::shared_ptr<DocDownload>& record,
                                                      const DownloadSchedule::Decision& decision) {
  using Step = DownloadSchedule::Step;
  // Every branch ends in a redraw request, whichever step was chosen. Only Start asks for a new
  // transfer.
  auto store = PXDData::sharedInstance();
  switch (decision.step) {
    // The Downloading state is saved before the transfer is asked for. From then on
    // isFileDownloading finds this record, so a further step cannot take a second one from the
    // queue.
    case Step::Start:
      setStatusAndMark(record, kDlDownloading);
      refreshDataView();
      store->startLoadDownloadKMData(record);
      return;
    // The transfer is left alone and no status is written: the record only takes over the running
    // progress kept by the store.
    case Step::KeepRunning:
      onMainContextAndWait([&] { DownloadSchedule::takeRunningProgress(*record, *store); });
      refreshDataView();
      return;
    // No next record is named (the null argument), so the store is told only which record to pause
    // and which status to give it.
    case Step::PauseWith:
      store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(decision.status, record, nullptr,
                                                                                   false);
      refreshDataView();
      return;
    case Step::Set:
      setStatusAndMark(record, decision.status);
      refreshDataView();
      return;
    case Step::RefreshOnly:
      refreshDataView();
      return;
  }
}

// One scheduling step. A current record is always dealt with first, and the head of the queue is
// looked at only when there is none. Nothing happens while the account is invalid or the cache is
// being cleared.
void PXDDownloadViewController::startDownload() {
  auto store = PXDData::sharedInstance();
  if (store->accountInvalidFlag() || store->isClearCacheFlag()) return;
  store->changeTransferFlag(TransferSchedule::kDownloadBit);
  // Read once, so that the decision and the log line further down speak of the same network state.
  const TransferNetState net = PXDData::currentNetState();

  if (auto current = isFileDownloading()) {
    if (!current->docRelation()) {
      // Nothing to download it into: it fails and the step runs again.
      onMainContextAndWait([&] {
        // Failed is not one of the current states, so the call below no longer finds this record.
        // That ends the recursion: with two such records in the store, the third pass reaches the
        // queue.
        current->setStatus(kDlFailed);
        store->saveDownloadFileToCoreData();
      });
      refreshDataView();
      startDownload();
      return;
    }
    applyScheduleDecision(current, DownloadSchedule::stepForCurrentDownload(downloadStatusOf(*current), net,
                                                                            isCellularAllowed(*current),
                                                                            isOpenInProgress(*current)));
    return;
  }

  // May be null, and then the download bit has already been removed and only the redraw is left to
  // do.
  const auto head = firstWaitingDownload();
  if (!head) {
    refreshDataView();
    return;
  }
  // The cancelled mark belongs to the store and not to a record, so one left by an earlier
  // download is cleared before the new head is started.
  store->setIsDownloadCanceled(false);
  // A waiting record without a document entry gets one made and saved, unlike a current record,
  // which fails in the same case. The entry must exist before the decision is applied, since
  // setStatusAndMark writes the download mark through it.
  if (!head->docRelation()) {
    onMainContextAndWait([&] {
      PXDData::creatDocRelationFromDocDownload(head);
      store->saveDownloadFileToCoreData();
    });
  }
  const auto decision = DownloadSchedule::stepForWaitingDownload(net, isCellularAllowed(*head));
  // Only a log line. The change of state itself comes from the decision applied next.
  if (net == TransferNetStateNone) ns::Log("没网，将等待列表的第一个切换成“等待网络”");
  applyScheduleDecision(head, decision);
}

void PXDDownloadViewController::startLoad(const std::shared_ptr<DocDownload>& record) {
  // A row cleared while its start waited its turn starts nothing.
  if (!record || !record->managedObjectContext()) return;
  auto store = PXDData::sharedInstance();
  // Checked before a downloader is made, so a record that does not fit leaves the downloader and
  // the size text of the last transfer untouched.
  if (!DownloadSchedule::hasRoomFor(PXDData::freeDiskSpaceInBytes(), record->dataSize(), record->downloadedSize())) {
    store->createMyDefineViewWithTitle_image("本地存储空间不足，请清理后重新下载", "哭脸");
    record->setStatus(kDlFailed);
    store->saveDownloadFileToCoreData();
    auto& router = ModuleRouter::sharedInstance();
    // The ID must be present as well as equal, because two absent IDs would also match. Only then
    // is the waiting view of the other application's request removed, on the main queue since it
    // is a view.
    if (router.PXDOpenFileWithOtherappView_PreviewItemDocID() == record->docID() && record->docID() &&
        router.PXDOpenFileWithOtherappView_IsThirdAppOpen()) {
      ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDOpenFileWithOtherappView_RemoveMyDefineView(); });
    }
    // The shared running record is emptied before the next step is asked for. The failed record
    // then no longer blocks the queue, but no step is taken while the cache is being cleared.
    store->setDocDownload_downloading(nullptr);
    if (!store->isClearCacheFlag()) store->startDownloadKMData();
    return;
  }
  // The flag ties the downloader to its document. progressUpdated_downloadedLen compares it with
  // the running record's ID to tell whether currentNodeSize_ belongs to that transfer.
  auto downloader = PXDDownloader::initWithFile(record);
  downloader->setFlag(record->docID());
  setDownloader(downloader);
  // The total's text is made once per transfer and reused by every progress report. A record of
  // 900 bytes gives "900 B", one without a size "0 B".
  currentNodeSize_ = transferSizeText(record->dataSize().value_or(0));
  loadFile(record);
}

// The record is not read: the downloader was built from it in startLoad and is taken from the
// member. setDownloader must therefore come first, otherwise nothing starts.
void PXDDownloadViewController::loadFile(const std::shared_ptr<DocDownload>& record) {
  (void)record;
  auto downloader = this->downloader();
  if (!downloader) return;
  auto self = sharedAs<PXDDownloadViewController>();
  // Both delegates are set before the start, so the first report already has a receiver.
  downloader->setDownloaderInProgressDelegate(self);
  downloader->setDownloaderDelegate(self);
  downloader->startDownload_fileType(PXDDownloadModeDownload, std::nullopt);
}

// Takes up a given record again without going through the queue. On Start its status is left as it
// is and not written, unlike in applyScheduleDecision. For every other step the decision's status
// is stored, with no new transfer.
void PXDDownloadViewController::startLoad_afterKill(const std::shared_ptr<DocDownload>& record) {
  if (!record) return;
  const auto decision = DownloadSchedule::stepAfterKill(PXDData::currentNetState(), isCellularAllowed(*record));
  if (decision.step == DownloadSchedule::Step::Start) {
    refreshDataView();
    PXDData::sharedInstance()->startLoadDownloadKMData(record);
    return;
  }
  record->setStatus(decision.status);
  PXDData::sharedInstance()->saveDownloadFileToCoreData_performBlockAndWait();
  refreshDataView();
}

// ---- pause all, start all

void PXDDownloadViewController::saveAndRefreshAfterPause(const Records& unfinished, bool isDelete) {
  // The new states are saved first in either case. Deletion is a second pass with its own save,
  // run only when asked for.
  auto store = PXDData::sharedInstance();
  onMainContextAndWait([&] { store->saveDownloadFileToCoreData(); });
  // Nothing downloads now and no step follows to say so: the keep-alive
  // sound must not go on for downloads.
  store->changeTransferFlag(-TransferSchedule::kDownloadBit);
  refreshDataView();
  if (!isDelete) return;
  onMainContextAndWait([&] {
    auto context = store->coreDataOperator()->managedObjectContext();
    for (const auto& record : unfinished) {
      // The path and the ID are read from the record, so the file and the no-Wi-Fi entry go before
      // the record itself is deleted.
      PXDData::deleteFileIfPathIsExist(record->cachePath());
      if (auto docID = record->docID()) PXDData::delNoWifiLimitTask(*docID);
      if (context) context->deleteObject(record);
    }
    store->saveDownloadFileToCoreData();
  });
}

void PXDDownloadViewController::allDocDownloadPause(bool isDelete) {
  auto store = PXDData::sharedInstance();
  // The list as it is now: the resume state may arrive on another queue
  // while the list is read again.
  const Records unfinished = *loadArr_;
  auto self = sharedAs<PXDDownloadViewController>();
  DownloadPauseAll::Host host = DownloadPauseAll::storeHost(store);
  host.onContext = onMainContextAndWait;
  host.fileExists = fileExistsForRecord;
  // The closure holds the controller and its own copy of the list, so it works on the same records
  // even if it is called after loadArr_ has been refilled.
  host.finish = [self, unfinished, isDelete] { self->saveAndRefreshAfterPause(unfinished, isDelete); };
  DownloadPauseAll::pauseAll(unfinished, isFileDownloading(), store->downloadingTask(), host);
}

// Paused records are only marked as waiting here. Which one runs is left to the scheduling step,
// requested 0.1 seconds later through the router. Login is tested when that block runs, not when
// the button is pressed.
void PXDDownloadViewController::allDocDownloadStart() {
  auto store = PXDData::sharedInstance();
  onMainContextAndWait([&] {
    DownloadPauseAll::markPausedWaiting(*loadArr_);
    store->saveDownloadFileToCoreData();
  });
  ns::dispatchAfter(kStartAllDelay, ns::DispatchQueue::main(), [] {
    if (PXDData::sharedInstance()->sFlagIsLogin()) ModuleRouter::sharedInstance().PXDDownload_StartDownload();
  });
}

// ---- the download request's reports

void PXDDownloadViewController::downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation) {
  (void)docRelation;
  // The finished document is not needed, because the next download is chosen from the store's
  // records.
  DownloadSchedule::startNextAfterFinishedFile(*PXDData::sharedInstance());
}

void PXDDownloadViewController::showDownloadCompleteAlert() {
  auto self = sharedAs<PXDDownloadViewController>();
  // The list is asked inside the block, so a download queued before the block runs still holds the
  // message back.
  ns::DispatchQueue::main()->async([self] {
    auto store = PXDData::sharedInstance();
    if (!self->checkDownloadList_DownloadingAndWatidownloadAndWaitwifiAndWaitNet() && !store->isClearCacheFlag())
      store->createMyDefineViewWithTitle_image("下载完成", "笑脸");
  });
}

void PXDDownloadViewController::progressUpdated_downloadedLen(float progress, std::uint64_t downloadedLen, const TransferRun& run) {
  auto self = sharedAs<PXDDownloadViewController>();
  // The text is made on the main queue, where the total's text is kept.
  ns::DispatchQueue::main()->async([self, progress, downloadedLen, run] {
    // Asked where the rows change: a stop may have drawn them since.
    if (!run.goesOn()) return;
    // A transfer this list did not start (a task carried over a relaunch)
    // brought no total: it comes from the running record.
    auto running = std::dynamic_pointer_cast<DocDownload>(PXDData::sharedInstance()->docDownload_downloading());
    // True when this list has no downloader or one for another document. The kept text would then
    // show a different file's total, so it is made again from the running record.
    if (running && (!self->downloader_ || self->downloader_->flag() != running->docID()))
      self->currentNodeSize_ = transferSizeText(running->dataSize().value_or(0));
    self->showProgress(progress, progressText(static_cast<std::int64_t>(downloadedLen), self->currentNodeSize_));
  });
}

// Carries no byte count, so nothing is drawn from it. The report with the length draws the row.
void PXDDownloadViewController::progressUpdated(float progress) { (void)progress; }

// Keeps each folder ID once. With [A] in the list, a record in folder B gives [A, B], and a second
// record in B changes nothing. A record without a parent folder leaves the list as it was.
void PXDDownloadViewController::updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>& record) {
  if (!record) return;
  std::optional<std::string> folderID;
  if (auto relation = record->docRelation())
    if (auto parent = relation->parent()) folderID = parent->docID();
  auto store = PXDData::sharedInstance();
  auto marks = store->viewShouldUpdateArr();
  if (!marks.empty()) {
    if (!folderID) return;
    for (const auto& mark : marks)
      if (mark.isString() && mark.stringValue() == *folderID) return;
    marks.push_back(ns::Value(*folderID));
    store->setViewShouldUpdateArr(std::move(marks));
  } else if (folderID) {
    store->setViewShouldUpdateArr(ns::Array{ns::Value(*folderID)});
  }
}
