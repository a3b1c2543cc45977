/*
 * Runs the download queue and draws the list of its records. startDownload() picks one record,
 * lets DownloadSchedule decide from the network and the record's status, and apply() carries the
 * decision out; a real start goes through the store and startLoad() to a KMDownloader. Every
 * change is written to the Core Data records first, and refreshDataView() then rebuilds the two
 * lists, unfinished rows in section 0 and finished ones in section 1. The loader and the running
 * progress are shared between threads and guarded by loadingMutex_, while the table is touched on
 * the main thread. Row taps, pause all and clearing change the records and then ask the store to
 * go on with the queue.
 */
#include "oldgen/screens/transfer/DownloadViewController.h"

#include <algorithm>

#include "common/transfer/TransferRun.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/DownloadPauseAll.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/errors/TextPlaceholders.h"
#include "common/views/PXDNavigationBar.h"
#include "common/transfer/DownloadLists.h"
#include "common/transfer/DownloadSchedule.h"
#include "common/transfer/RunningRowControls.h"
#include "common/transfer/TransferClearing.h"
#include "common/transfer/TransferEmptyView.h"
#include "common/transfer/UploadList.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "oldgen/screens/preview/OpenFileWithOtherappView.h"
#include "oldgen/screens/transfer/KMTransMultipleDelegate.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMDownloader.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/TableViewCell.h"

namespace {

// Runs a stored fetch request without variables and returns its rows in no promised order; the
// callers sort them. Rows of another type are left out.
DownloadViewController::Records fetch(std::string_view name) {
  DownloadViewController::Records records;
  for (const auto& row : KMData::getFetchResultWithFetchName_withFetchVariables(name, std::nullopt))
    if (auto record = std::dynamic_pointer_cast<DocDownload>(row)) records.push_back(std::move(record));
  return records;
}

// The old client lets only album saves use the cellular network.
bool isAlbumSave(const DocDownload& record) { return record.handleType().value_or(0) == 1; }

// The user waits for the document: it is open in the app, or being handed
// to another app.
bool isBeingOpened(const DocDownload& record) {
  const auto docID = record.docID();
  // Has to come before the comparisons below: two absent ids compare equal as optionals, and a
  // record without an id would then count as opened whenever the open document has none either.
  if (!docID) return false;
  auto store = KMData::sharedInstance();
  if (store->isCommonOpen()) {
    auto open = std::dynamic_pointer_cast<DocRelation>(store->openDocRelation());
    if (open && open->docID() == docID) return true;
  }
  auto overlay = OpenFileWithOtherappView::sharedManager();
  // The overlay is a shared object that can still hold an item after it was closed, so the open
  // flag is tested before the item.
  if (!overlay->isThirdAppOpen()) return false;
  auto item = overlay->previewItem();
  return item && item->docID() == docID;
}

// A record without a status reads as -1, so the callers can compare plain numbers and need no
// separate test for a missing value.
std::int64_t oldDownloadStatusOf(const DocDownload& record) { return record.status().value_or(-1); }

// The sign of the argument tells the direction: plus kDownloadBit marks downloads as running,
// minus kDownloadBit takes the mark away.
void changeDownloadBit(std::int64_t d) { KMData::sharedInstance()->changeTransferFlag(d); }

// Null while the store has no Core Data operator. The list helpers are called with whatever this
// returns.
std::shared_ptr<cd::ManagedObjectContext> downloadContext() {
  auto op = KMData::sharedInstance()->coreDataOperator();
  return op ? op->managedObjectContext() : nullptr;
}

constexpr std::int64_t Downloading = statusValue(DocDownloadStatus::Downloading);
constexpr std::int64_t Failed = statusValue(DocDownloadStatus::Failed);

}  // namespace

DownloadViewController::DownloadViewController()
    : loadQueue_(ns::DispatchQueue::serial("loading.queue")),
      addToLoadQueue_(ns::DispatchQueue::serial("addToLoad.queue")) {}

// Rows come in queue order, the order in which they will be started, and not in the order of the
// fetch.
DownloadViewController::Records DownloadViewController::getDownLoadingListArray_docDownload() const {
  auto records = fetch("FETCH_DOCDOWNLOAD_LOADARR");
  DownloadSchedule::sortQueueOrder(records);
  return records;
}

DownloadViewController::Records DownloadViewController::getDownLoadedListArray() const {
  auto records = fetch("FETCH_DOCDOWNLOAD_LOADEDARR");
  DownloadSchedule::sortNewestFirst(records);
  return records;
}

// This is more than a query: an empty result also takes the download mark away in the store.
// Calling it only to look at the queue can therefore change what the rest of the app believes is
// running.
DownloadViewController::Records DownloadViewController::getDownLoadWaitArray() const {
  auto records = fetch("FETCH_DOCDOWNLOAD_WAIT");
  DownloadSchedule::sortQueueOrder(records);
  // Nothing waits: downloads no longer count as running.
  if (records.empty()) changeDownloadBit(-TransferSchedule::kDownloadBit);
  return records;
}

DownloadViewController::Records DownloadViewController::getDownLoadingListArrayDocDownload() const {
  auto records = fetch("FETCH_DOCDOWNLOAD_ALL");
  DownloadSchedule::sortOldestFirst(records);
  return records;
}

// The current download is the oldest record whose status is in kCurrentStates, or null. It is
// looked up in the database each time instead of being remembered, so it follows status changes
// made elsewhere.
std::shared_ptr<DocDownload> DownloadViewController::isFileDownloading() const {
  return DownloadLists::firstOf(downloadContext(), "FETCH_DOCDOWNLOAD_ALL", DownloadLists::Order::OldestFirst,
                                DownloadSchedule::kCurrentStates);
}

bool DownloadViewController::hasUnfinishedDownload() const {
  // Only the existence of a row matters here, so the order passed has no effect on the answer.
  return DownloadLists::firstOf(downloadContext(), "FETCH_DOCDOWNLOAD_LOADARR", DownloadLists::Order::OldestFirst) !=
         nullptr;
}

// Head of the queue, or null. Like getDownLoadWaitArray() it has a side effect when nothing waits,
// and startDownload() relies on it to undo the mark it has just set.
std::shared_ptr<DocDownload> DownloadViewController::firstWaitingDownload() const {
  auto head = DownloadLists::firstOf(downloadContext(), "FETCH_DOCDOWNLOAD_WAIT", DownloadLists::Order::QueueOrder);
  // Nothing waits: downloads no longer count as running.
  if (!head) changeDownloadBit(-TransferSchedule::kDownloadBit);
  return head;
}

// Writes one status in two places, the download record and the detail of its document, so that
// file lists and transfer list agree. A record without a document gets only the first.
void DownloadViewController::setStatus(const std::shared_ptr<DocDownload>& record, std::int64_t status) {
  auto store = KMData::sharedInstance();
  if (auto context = store->coreDataOperator()->managedObjectContext()) {
    // The block captures by reference, which holds because performBlockAndWait returns only after
    // it has run. Both writes and the save happen in one go on the context's own queue.
    context->performBlockAndWait([&] {
      record->setStatus(status);
      if (auto relation = record->docRelation())
        if (auto detail = relation->docDetail()) detail->setDownloadStatus(status);
      store->saveDownloadFileToCoreData();
    });
  }
  // Outside the block on purpose: the refresh fetches through the context itself, and it also runs
  // when there is no context.
  refreshDataView();
}

void DownloadViewController::start(const std::shared_ptr<DocDownload>& record) {
  KMData::sharedInstance()->startLoadDownloadKMData(record);
}

// Turns a decision into action. Only Start begins a transfer and only PauseWith stops one; the
// other steps change the record or the display and leave the network alone.
void DownloadViewController::apply(const std::shared_ptr<DocDownload>& record, const DownloadSchedule::Decision& decision) {
  using Step = DownloadSchedule::Step;
  auto store = KMData::sharedInstance();
  switch (decision.step) {
    case Step::Start:
      // The status is stored and shown before the transfer begins, so whatever the start reports
      // later finds the row already marked as Downloading.
      setStatus(record, Downloading);
      start(record);
      return;
    case Step::KeepRunning:
      // The running progress lives in the store; the record takes it.
      if (auto context = store->coreDataOperator()->managedObjectContext()) {
        context->performBlockAndWait([&] { DownloadSchedule::takeRunningProgress(*record, *store); });
      }
      refreshDataView();
      return;
    case Step::PauseWith:
      // The transfer itself stops, its bytes kept: a row that only said it
      // waits would go on downloading on a network it may not use.
      store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(decision.status, record, nullptr,
                                                                                   false);
      refreshDataView();
      return;
    // For rows that have no running transfer, so a new status is enough.
    case Step::Set:
      setStatus(record, decision.status);
      return;
    case Step::RefreshOnly:
      refreshDataView();
      return;
  }
}

// Moves the queue on by one step. A current download always comes first; the waiting queue is
// looked at only when there is none. It may be called at any time, because a running download
// merely gets its progress refreshed or is paused if the network no longer suits it.
void DownloadViewController::startDownload() {
  auto store = KMData::sharedInstance();
  // While the account is invalid or the cache is being cleared nothing may start, and the download
  // mark is left as it is.
  if (store->accountInvalidFlag() || store->isClearCacheFlag()) return;
  // Set before it is known whether there is any work. With a current or a waiting record the mark
  // stays; with neither, firstWaitingDownload() subtracts the same bit again, so the net change is
  // nothing.
  changeDownloadBit(TransferSchedule::kDownloadBit);
  const auto net = static_cast<TransferNetState>(KMData::currentNetState());

  if (auto current = isFileDownloading()) {
    if (!current->docRelation()) {
      // Nothing to download it into: it fails and the next one is tried.
      setStatus(current, Failed);
      // Looks again for the next record. This ends only because Failed is not one of the current
      // states; if it were added to kCurrentStates, the same record would be found again and
      // again.
      startDownload();
      return;
    }
    // Besides network and album save, the decision for a current record weighs whether the user is
    // waiting for this very document. A record from the queue is judged without that.
    apply(current, DownloadSchedule::stepForCurrentDownload(oldDownloadStatusOf(*current), net, isAlbumSave(*current),
                                                            isBeingOpened(*current)));
    return;
  }

  const auto head = firstWaitingDownload();
  if (!head) {
    // An empty queue still redraws the list, since the last row may just have left the unfinished
    // section.
    refreshDataView();
    return;
  }
  apply(head, DownloadSchedule::stepForWaitingDownload(net, isAlbumSave(*head)));
}

// Takes up one given record without looking at the queue. On Start the status is not written
// again, unlike in apply(), so the record must already carry the one it should run under. Every
// other step is reduced to storing the decision's status.
void DownloadViewController::startLoad_afterKill(const std::shared_ptr<DocDownload>& record) {
  if (!record) return;
  const auto decision = DownloadSchedule::stepAfterKill(static_cast<TransferNetState>(KMData::currentNetState()),
                                                        isAlbumSave(*record));
  if (decision.step == DownloadSchedule::Step::Start) {
    refreshDataView();
    start(record);
    return;
  }
  record->setStatus(decision.status);
  KMData::sharedInstance()->saveDownloadFileToCoreData_performBlockAndWait();
  refreshDataView();
}

// Prepares the loader for one record. It checks that the record still exists and that the disk has
// room, and then installs a new KMDownloader in place of the previous one.
void DownloadViewController::startLoad(const std::shared_ptr<DocDownload>& record) {
  // A row cleared while its start waited its turn starts nothing.
  if (!record || !record->managedObjectContext()) return;
  auto store = KMData::sharedInstance();
  // The bytes already downloaded are passed along with the full size, because a resumed file has
  // part of its space taken already.
  if (!DownloadSchedule::hasRoomFor(DataStoreCore::freeDiskSpaceInBytes(), record->dataSize(),
                                    record->downloadedSize())) {
    store->createMyDefineViewWithTitle_image("本地存储空间不足，请清理后重新下载", "哭脸");
    record->setStatus(Failed);
    store->saveDownloadFileToCoreData();
    auto overlay = OpenFileWithOtherappView::sharedManager();
    auto shown = overlay->previewItem();
    // The overlay is taken down only if it waits for this document. The id is tested for presence
    // first, since two missing ids would compare as equal. The removal goes to the main thread
    // because it changes views.
    if (shown && record->docID() && shown->docID() == record->docID() && overlay->isThirdAppOpen())
      ns::DispatchQueue::main()->async([overlay] { overlay->removeMyDefineView(); });
    // The loader and the store's current record are cleared before the next download is asked for,
    // so neither still names the failed one. While the cache is being cleared the queue stays
    // still.
    setDownloader(nullptr);
    store->setDocDownload_downloading(nullptr);
    if (!store->isClearCacheFlag()) store->startDownloadKMData();
    return;
  }
  auto loader = KMDownloader::initWithFile(record);
  // The flag is how removeDownloadRecord() later recognises whether the loader works on the record
  // being deleted. Without it, deleting the running row could not be told from deleting another.
  loader->setFlag(record->docID().value_or(""));
  // Must precede loadFile(), which takes the loader from the member and would return without doing
  // anything if none were set.
  setDownloader(loader);
  currentNodeSize_ = UploadList::sizeText(record->dataSize().value_or(0));
  loadFile(record);
}

void DownloadViewController::loadFile(const std::shared_ptr<DocDownload>& record) {
  (void)record;
  auto loader = downloader();
  if (!loader) return;
  auto self = sharedAs<DownloadViewController>();
  // Both delegates are set before the start, so the first progress and an early finish already
  // have a receiver.
  loader->setDownloaderInProgressDelegate(self);
  loader->setDownloaderDelegate(self);
  loader->startDownload_fileType("isDownload", std::nullopt);
}

std::string DownloadViewController::loadingDocID() const {
  std::lock_guard lock(loadingMutex_);
  return downloader_ ? downloader_->docID() : std::string();
}

// Returns a copy of the shared pointer. The caller can go on using the loader after the lock is
// released, even if another thread replaces it meanwhile.
std::shared_ptr<KMDownloader> DownloadViewController::downloader() const {
  std::lock_guard lock(loadingMutex_);
  return downloader_;
}

void DownloadViewController::setDownloader(std::shared_ptr<KMDownloader> downloader) {
  std::lock_guard lock(loadingMutex_);
  downloader_ = std::move(downloader);
}

// Fetches both lists again and redraws. On the main thread this is finished on return; from any
// other thread it is only queued, so the caller must not expect downloadArr_ to be new yet. The
// block holds the screen strongly until it has run.
void DownloadViewController::refreshDataView() {
  auto self = sharedAs<DownloadViewController>();
  auto rebuild = [self] {
    // Two lists are guaranteed from here on: index 0 holds the unfinished records and index 1 the
    // finished ones.
    self->downloadArr_.resize(2);
    self->sections_->refresh(downloadContext(), self->downloadArr_[0], self->downloadArr_[1]);
    // The lists are useful even before the view is loaded, for example to pause all, so they are
    // filled first and only the drawing is skipped.
    if (!self->tableView_) return;
    if (self->downloadArr_[0].empty() && self->downloadArr_[1].empty())
      self->getEmptyDownloadView();
    else if (self->emptyView_)
      self->emptyView_->removeFromSuperview();
    self->tableView_->reloadData();
    const std::size_t total = self->downloadArr_[0].size() + self->downloadArr_[1].size();
    // With 5 rows and 4 of them selected the left bar button becomes select all again, which also
    // happens when a new row arrives after everything was selected. When the two counts match, the
    // button is left as it is.
    if (self->tableView_->isEditing() && self->selectedDownloadIndexPath_.size() != total) {
      auto hub = TransferViewController::sharedManager();
      if (hub->navigationBar()) hub->navigationBar()->setLeftBarButtonItems({hub->selectAllButton()});
    }
  };
  if (ns::isMainThread())
    rebuild();
  else
    ns::DispatchQueue::main()->async(rebuild);
}

// The transfer reports from its own thread, so the values are stored from a block on the main
// queue.
void DownloadViewController::progressUpdated_downloadedLen(float progress, std::uint64_t downloadedLen, const TransferRun& run) {
  auto self = sharedAs<DownloadViewController>();
  ns::DispatchQueue::main()->async([self, progress, downloadedLen, run] {
    // Asked inside the block, not before it is queued: a transfer can be stopped while the block
    // waits, and its late numbers would then overwrite the progress of the next one.
    if (!run.goesOn()) return;
    std::lock_guard lock(self->loadingMutex_);
    self->runningProgress_ = progress;
    self->runningDownloadedLen_ = downloadedLen;
  });
}

// Takes the same lock as the writer, so it can be read from other threads than the main one.
float DownloadViewController::runningProgress() const {
  std::lock_guard lock(loadingMutex_);
  return runningProgress_;
}

std::uint64_t DownloadViewController::runningDownloadedLen() const {
  std::lock_guard lock(loadingMutex_);
  return runningDownloadedLen_;
}

// The finished document plays no part in the choice; what comes next is worked out from the store.
void DownloadViewController::downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& relation) {
  (void)relation;
  DownloadSchedule::startNextAfterFinishedFile(*KMData::sharedInstance());
}

void DownloadViewController::showDownloadCompleteAlert() {
  auto self = sharedAs<DownloadViewController>();
  ns::DispatchQueue::main()->async([self] {
    auto store = KMData::sharedInstance();
    // The query runs when the block does, so a download added in the meantime still prevents the
    // message. One record in an unfinished state is enough to keep it back, and so is a running
    // cache clearing.
    if (!DownloadLists::firstOf(downloadContext(), "FETCH_DOCDOWNLOAD_ALL", DownloadLists::Order::OldestFirst,
                                DownloadSchedule::kUnfinishedStates) &&
        !store->isClearCacheFlag())
      store->createMyDefineViewWithTitle_image("下载完成", "笑脸");
  });
}

// ---------------------------------------------------------------- the list's table

std::shared_ptr<DocDownload> DownloadViewController::recordAt(const ui::IndexPath& indexPath) const {
  // A path can be older than the last refresh, so one outside the lists gives null instead of
  // reading past the end. The callers test the result.
  if (indexPath.section() < 0 || static_cast<std::size_t>(indexPath.section()) >= downloadArr_.size()) return nullptr;
  const auto& section = downloadArr_[static_cast<std::size_t>(indexPath.section())];
  if (indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= section.size()) return nullptr;
  return section[static_cast<std::size_t>(indexPath.row())];
}

std::int64_t DownloadViewController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<std::int64_t>(downloadArr_.size());
}

std::int64_t DownloadViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  if (section < 0 || static_cast<std::size_t>(section) >= downloadArr_.size()) return 0;
  return static_cast<std::int64_t>(downloadArr_[static_cast<std::size_t>(section)].size());
}

// Hands the shared clearing routine a set of callbacks that tie it to this client's loader, store
// and screens. The result tells the caller that the queue has to be moved on. The callbacks hold
// this and the record by reference, so the host may be used only during this call.
bool DownloadViewController::removeDownloadRecord(const std::shared_ptr<DocDownload>& record) {
  if (!record) return false;
  auto store = KMData::sharedInstance();
  TransferClearing::DownloadRemovalHost host;
  // Compared by flag, which startLoad() sets to the document id of its record. With no loader
  // there is no id at all.
  host.loaderDocID = [this]() -> std::optional<std::string> {
    auto loader = downloader();
    return loader ? std::optional<std::string>(loader->flag()) : std::nullopt;
  };
  host.cancelLoader = [this] {
    if (auto loader = downloader()) loader->cancelDownload();
  };
  host.cancelRunningTransfer = [store] {
    auto task = store->downloadingTask();
    // Only a task in the running state is cancelled; one that has completed or is already
    // cancelling is left alone.
    if (task && task->state() == ns::NSURLSessionTaskStateRunning) task->cancel();
  };
  // Back to zero so that the next download does not show the removed one's progress.
  host.resetProgress = [store] {
    store->setProgress(0);
    store->setTotalLenDownloaded(0);
  };
  host.markFolder = [&record](const std::string&) {
    TransferViewController::sharedManager()->updateDownloadFlagInTableView(record);
  };
  host.openDocID = [store]() -> std::optional<std::string> {
    auto open = std::dynamic_pointer_cast<DocRelation>(store->openDocRelation());
    return open ? open->docID() : std::nullopt;
  };
  host.closeOpenScreen = [] {
    if (auto screen = TransferViewController::sharedManager()->viewControllerIPhone()) screen->closeCurrentPreview(nullptr);
  };
  host.deleteCopyAndRecord = [store, &record] {
    // The file goes first, because its path is read from the record that is deleted right after
    // it.
    KMData::deleteFileIfPathIsExist(record->cachePath());
    if (auto context = store->coreDataOperator()->managedObjectContext())
      context->performBlockAndWait([&] { context->deleteObject(record); });
  };
  return TransferClearing::removeDownloadRecord(*record, ui::isPad(), host);
}

// ---------------------------------------------------------------- pause all, start all

namespace {

constexpr double kStartAllDelay = 1;

// Runs a block on the context's queue and returns when it is done, so captures by reference are
// allowed. Without a context the block is not run at all.
void onTreeAndWait(const std::function<void()>& block) {
  if (auto context = KMData::sharedInstance()->coreDataOperator()->managedObjectContext())
    context->performBlockAndWait(block);
}

bool cachedFileExists(const DocDownload& record) {
  auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(record.cachePath(), 2);
  if (!text) return false;
  auto url = ns::URL::URLWithString(*text);
  return ns::FileManager::defaultManager()->fileExistsAtPath(url && url->isFileURL() ? url->path() : *text);
}

}  // namespace

void DownloadViewController::allHandle(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  // The flip comes first and the new state decides. A list that is loading shows the unselected
  // title 全部暂停; the tap selects the button, so the pause branch runs and the title becomes 全部开始.
  button->setSelected(!button->isSelected());
  if (button->isSelected())
    allDocDownloadPause();
  else
    allDocDownloadStart();
}

void DownloadViewController::allDocDownloadPause() {
  auto store = KMData::sharedInstance();
  // A copy of the list, since a refresh during the pause replaces the contents of downloadArr_.
  // The test covers a tap before the first refresh.
  const Records unfinished = downloadArr_.empty() ? Records{} : downloadArr_[0];
  auto self = sharedAs<DownloadViewController>();
  DownloadPauseAll::Host host = DownloadPauseAll::storeHost(store);
  host.onContext = onTreeAndWait;
  host.fileExists = cachedFileExists;
  // Saving and redrawing are left to a block on the main queue, so they come after the status
  // changes of pauseAll() and see the final states.
  host.finish = [self, store] {
    ns::DispatchQueue::main()->async([self, store] {
      onTreeAndWait([&] { store->saveDownloadFileToCoreData(); });
      self->refreshDataView();
    });
  };
  DownloadPauseAll::pauseAll(unfinished, isFileDownloading(), store->downloadingTask(), host);
}

// Turns the paused rows back into waiting ones and lets the queue choose among them; no transfer
// is started directly here.
void DownloadViewController::allDocDownloadStart() {
  auto store = KMData::sharedInstance();
  const Records unfinished = downloadArr_.empty() ? Records{} : downloadArr_[0];
  onTreeAndWait([&] {
    DownloadPauseAll::markPausedWaiting(unfinished);
    store->saveDownloadFileToCoreData();
  });
  auto self = sharedAs<DownloadViewController>();
  ns::DispatchQueue::main()->async([self] { self->refreshDataView(); });
  ns::dispatchAfter(kStartAllDelay, ns::DispatchQueue::main(), [] {
    // The login is tested when the second is over, not at the tap, so a logout in between starts
    // nothing. The controller is taken from the hub at that moment, and the block therefore holds
    // no screen.
    if (KMData::sharedInstance()->sFlagIsLogin()) TransferViewController::sharedManager()->downloadController()->startDownload();
  });
}

// ---------------------------------------------------------------- the list screen

namespace {

constexpr double kDownloadListRowHeight = 68;
constexpr double kHeaderHeight = 30;
constexpr std::int64_t kAllButtonTag = 2000;
constexpr std::int64_t kRowSubviewTag = 1234;
// Seconds during which further taps on the row buttons are ignored after one has been taken.
constexpr double kControlGuard = 0.4;
const ui::Color kSubTextGrey{155 / 255.0, 155 / 255.0, 155 / 255.0, 1};
const ui::Color kDownloadActionBlue{43 / 255.0, 123 / 255.0, 240 / 255.0, 1};

std::string listText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

double listWidth() { return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(); }

}  // namespace

void DownloadViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const double statusBar = ui::Application::sharedApplication().statusBarFrame().height();
  // Room for the status bar and two bars of 44 points above the list. With a status bar of 20 the
  // list begins at 108, with one of 44 at 132.
  const double top = statusBar + 44 + 44;
  // A status bar taller than 20 points marks a screen with a home indicator, whose tab bar is 83
  // points high instead of 49. On a screen 667 high with a status bar of 20, the list gets 667 -
  // 108 - 49 = 510 points.
  const double tabBar = statusBar > 20 ? 83 : 49;
  view()->setFrame(ui::RectMake(0, top, listWidth(), ui::Screen::mainScreen().bounds().height() - top - tabBar));
  tableView_ = ui::TableView::create(view()->bounds());
  tableView_->setAllowsMultipleSelectionDuringEditing(true);
  auto self = sharedAs<DownloadViewController>();
  // Handed over as weak pointers: the screen owns the table, and a strong pointer back would keep
  // both alive forever.
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  // An empty footer stops a plain table from drawing separator lines for rows that do not exist.
  tableView_->setTableFooterView(ui::View::create());
  view()->addSubview(tableView_);
}

// ---------------------------------------------------------------- clearing every finished record

namespace {

constexpr double kClearFinishedDelay = 0.5;

}  // namespace

void DownloadViewController::creatDeleteButton() {
  deleteButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // Placed once against the right edge of the current view, 60 points wide, so the view must have
  // its final width before this is called. The button is only stored here and still has to be
  // added to a view.
  deleteButton_->setFrame(ui::RectMake(view()->bounds().width() - 60, 0, 60, 30));
  deleteButton_->setTitle_forState(listText("清除"), ui::ControlState::Normal);
  deleteButton_->setTitleColor_forState(PXOEMMainColor().value_or(PXDefaultMainColor()), ui::ControlState::Normal);
  deleteButton_->setUserInteractionEnabled(true);
  deleteButton_->addTarget_action_forControlEvents(sharedAs<DownloadViewController>(),
                                                   &DownloadViewController::deleteDownloadedData,
                                                   ui::ControlEvents::TouchUpInside, "deleteDownloadedData:");
}

void DownloadViewController::deleteDownloadedData(const std::shared_ptr<ui::Button>& sender) {
  (void)sender;
  // The question can stay on the screen longer than the list does, so its blocks hold the
  // controller weakly and do nothing once it is gone.
  std::weak_ptr<DownloadViewController> weak = sharedAs<DownloadViewController>();
  const std::string question = listText("确定清除已完成的任务?");
  TransferClearing::askToClear(
      SingleAlertView::sharedAlertView(),
      TransferClearing::ClearingQuestion{listText("删除"), question, question, listText("确定"), listText("取消")},
      ui::isPad(),
      [weak]() -> std::shared_ptr<ui::TabBar> {
        auto self = weak.lock();
        auto tabs = self ? self->tabBarController() : nullptr;
        return tabs ? tabs->tabBar() : nullptr;
      },
      [weak] {
        ns::DispatchQueue::main()->after(kClearFinishedDelay, [weak] {
          if (auto self = weak.lock()) self->deleteAllDownloaded();
        });
      });
}

// Deletes the files and records of section 1 without asking; the question belongs to
// deleteDownloadedData(). Unfinished downloads are not touched.
void DownloadViewController::deleteAllDownloaded() {
  auto store = KMData::sharedInstance();
  auto context = store->coreDataOperator()->managedObjectContext();
  if (downloadArr_.size() < 2) downloadArr_.resize(2);
  for (const auto& record : downloadArr_[1]) {
    // As with a single row, the path must be read before the record is deleted.
    KMData::deleteFileIfPathIsExist(record->cachePath());
    if (context) context->performBlockAndWait([&] { context->deleteObject(record); });
  }
  downloadArr_[1].clear();
  // One save after the loop covers all deletions, and it waits, so the database is up to date
  // before the table is redrawn.
  store->saveDownloadFileToCoreData_performBlockAndWait();
  auto self = sharedAs<DownloadViewController>();
  ns::DispatchQueue::main()->async([self] {
    if (self->tableView_) self->tableView_->reloadData();
    // The finished list is known to be empty here, so only the unfinished one decides whether the
    // empty picture appears.
    if (self->downloadArr_[0].empty()) self->getEmptyDownloadView();
  });
}

// The picture is built once and kept. Repeated refreshes of an empty list add the same view again,
// which only brings it to the front and does not pile up copies.
void DownloadViewController::getEmptyDownloadView() {
  if (!emptyView_) {
    const auto size = view()->bounds().size;
    emptyView_ = transfer_lists::emptyListView(ui::RectMake(0, 0, size.width, size.height), "没有下载",
                                               listText("您还没下载记录哦"));
  }
  view()->addSubview(emptyView_);
}

std::shared_ptr<ui::View> DownloadViewController::getHeaderViewWithSection(std::int64_t section) {
  auto header = ui::View::create(ui::RectMake(0, 0, listWidth(), kHeaderHeight));
  header->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  auto label = ui::Label::create(ui::RectMake(20, 0, 220, kHeaderHeight));
  label->setTextAlignment(ui::TextAlignment::Left);
  header->addSubview(label);
  // Stands in for a section that does not exist, so that rows can be a reference in both cases and
  // no list is copied.
  const Records empty;
  const Records& rows = section >= 0 && static_cast<std::size_t>(section) < downloadArr_.size()
                            ? downloadArr_[static_cast<std::size_t>(section)]
                            : empty;
  const std::string count = std::to_string(rows.size());
  if (section != 0) {
    // The count takes the place of the placeholder: with 3 rows the text reads 下载完成(3). The
    // finished section ends here and has no button.
    label->setText(fillTextPlaceholders(listText("下载完成(%ld)"), {count}));
    return header;
  }
  label->setText(fillTextPlaceholders(listText("正在下载(%ld)"), {count}));
  label->setFont(ui::Font::systemFontOfSize(16));
  label->setUserInteractionEnabled(false);
  const auto statusIn = [&](std::initializer_list<std::int64_t> states) {
    return std::any_of(rows.begin(), rows.end(), [&](const auto& r) {
      return std::find(states.begin(), states.end(), oldDownloadStatusOf(*r)) != states.end();
    });
  };
  // One row in any of these states is enough for the button to offer pausing, even if all the
  // others are paused.
  const bool running = statusIn({0, 1, 3, 4});
  const bool restartable = std::any_of(rows.begin(), rows.end(), [](const auto& r) { return oldDownloadStatusOf(*r) != Failed; });
  // Neither condition holds only for an empty list or one whose rows have all Failed; pausing or
  // starting everything would have no row to act on, so the header stays without a button.
  if (!running && !restartable) return header;
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // On the iPad 201 is the list width of 321 less the button's 120, so the button ends at the
  // right edge there as well.
  button->setFrame(ui::RectMake(ui::isPad() ? 201 : ui::Screen::mainScreen().bounds().width() - 120, 0, 120, kHeaderHeight));
  button->setBackgroundColor(ui::Color::clearColor());
  button->setTitle_forState(listText("全部暂停"), ui::ControlState::Normal);
  button->setTitle_forState(listText("全部开始"), ui::ControlState::Selected);
  button->setTitleColor_forState(kDownloadActionBlue, ui::ControlState::Normal);
  button->setTitleColor_forState(kDownloadActionBlue, ui::ControlState::Selected);
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  button->setTag(kAllButtonTag);
  // Must come before the title is measured, because the selected state decides which of the two
  // titles is shown. With nothing running the button starts out selected, and a tap then leads
  // allHandle() to the start branch.
  button->setSelected(!running);
  // The title's end sits 17 points from the button's right edge.
  const double inset = (120 - ui::sizeWithFont(button->currentTitle(), ui::Font::systemFontOfSize(16)).width) / 2 - 17;
  // Equal and opposite insets shift the title without squeezing it. A title 64 points wide gives
  // (120 - 64) / 2 - 17 = 11: centred it would end 28 points from the edge, and moved right by 11
  // it ends at 17.
  button->setTitleEdgeInsets(ui::EdgeInsetsMake(0, inset, 0, -inset));
  button->addTarget_action_forControlEvents(sharedAs<DownloadViewController>(), &DownloadViewController::allHandle,
                                            ui::ControlEvents::TouchUpInside, "allHandle:");
  header->addSubview(button);
  return header;
}

double DownloadViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kDownloadListRowHeight; }

double DownloadViewController::tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) {
  // An empty section gets height 0, so its header with a count of zero is not seen.
  return tableView_numberOfRowsInSection(tableView, section) > 0 ? kHeaderHeight : 0;
}

std::shared_ptr<ui::View> DownloadViewController::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t section) {
  return getHeaderViewWithSection(section);
}

std::shared_ptr<ui::TableViewCell> DownloadViewController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                           const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath);
  // The table must be given a cell for every path, so a path that no longer has a record yields a
  // blank one.
  if (!record) return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  auto store = KMData::sharedInstance();
  // A document renamed on the server shows its new name, and the record keeps it.
  if (auto relation = record->docRelation())
    if (auto detail = relation->docDetail(); detail && detail->docName() && detail->docName() != record->docName()) {
      // Reached only when the names differ, so ordinary scrolling does not save the database for
      // each drawn row.
      record->setDocName(detail->docName());
      store->saveDownloadFileToCoreData();
    }
  auto cell = yvCategoryCell::initWithDownlodObject_stateFlag(record, yvCategoryCell::downloadIdentifier());
  cell->setYvCategoryCellControlDelegate(sharedAs<DownloadViewController>());
  auto hub = TransferViewController::sharedManager();
  hub->setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(record->docRelation(), cell, nullptr,
                                                                                 hub);
  for (const auto& sub : cell->contentView()->subviews())
    if (sub->tag() == kRowSubviewTag) sub->removeFromSuperview();
  cell->progressView()->setHidden(false);
  // Follows the tap guard: a cell built while the guard is on is created disabled, and the timer
  // in didSelectedBtnToControlProgressWithBtn_withCell() enables the visible ones again.
  cell->setUserInteractionEnabled(hub->isCellAllowedClicked());
  cell->subTextLable()->setTextColor(kSubTextGrey);
  if (indexPath.section() != 0) {
    cell->progressView()->setHidden(true);
  } else {
    const auto status = oldDownloadStatusOf(*record);
    // The look is a description of texts, colour and bar worked out from the status. A status
    // without one leaves the cell as it was created, apart from the state image set below.
    if (auto look = RunningRowControls::downloadRowLook(status)) {
      // The old list's text for waiting for Wi-Fi has no dots.
      if (status == statusValue(DocDownloadStatus::WaitingForWiFi)) look->textKey = "等待Wi-Fi";
      if (look->textKey) cell->subTextLable()->setText(listText(look->textKey));
      if (look->colour == RunningRowControls::RowTextColour::MainColour) cell->subTextLable()->setTextColor(PXDMainColor());
      if (look->progress == RunningRowControls::RowProgress::Drawn) {
        // The bar and the byte count come from one snapshot, so they match each other. A record
        // without a known size shows its total as that of 0 bytes.
        const ShownProgress shown = shownDownloadProgress(*KMData::sharedInstance(), record);
        cell->progressView()->setProgress_animated(static_cast<float>(shown.fraction), true);
        cell->subStoreLabel()->setText(UploadList::sizeText(shown.bytes) + "/" +
                                       UploadList::sizeText(record->dataSize().value_or(0)));
      } else if (look->progress == RunningRowControls::RowProgress::Hidden) {
        cell->progressView()->setHidden(true);
      }
      if (look->clearsSizeText) cell->subStoreLabel()->setText("");
      if (look->becomesCurrent) currentCell_ = cell;
    }
    cell->setCellStateImage(status);
  }
  if (tableView.isEditing()) {
    // Despite its name the list holds records, not paths. A selection therefore survives a reload
    // in which rows have moved, but the table has forgotten it and the row must be selected again.
    if (std::find(selectedDownloadIndexPath_.begin(), selectedDownloadIndexPath_.end(), record) !=
        selectedDownloadIndexPath_.end()) {
      cell->setSelectedBackgroundView(ui::View::create());
      tableView.selectRowAtIndexPath_animated_scrollPosition(indexPath, true, ui::TableViewScrollPosition::None);
    } else {
      // A row that is not selected proves that not everything is, so the bar offers select all.
      if (hub->navigationBar()) hub->navigationBar()->setLeftBarButtonItems({hub->selectAllButton()});
    }
  }
  return cell;
}

void DownloadViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto record = recordAt(indexPath);
  if (!tableView.isEditing()) {
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    // Only finished rows open a document; a tap on an unfinished one just loses its highlight.
    if (record && indexPath.section() == 1) {
      KMTableViewController::Records sections;
      // The opened screen is given all records in one list, the unfinished section first, and not
      // just the section that was tapped.
      for (const auto& section : downloadArr_) sections.insert(sections.end(), section.begin(), section.end());
      TransferViewController::sharedManager()->openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray(
          record, "download", sections);
    }
    return;
  }
  if (!record) return;
  // No record is entered twice. refreshDataView() compares the size of this list with the number
  // of rows, and a duplicate would make a partial selection look complete.
  if (std::find(selectedDownloadIndexPath_.begin(), selectedDownloadIndexPath_.end(), record) ==
      selectedDownloadIndexPath_.end())
    selectedDownloadIndexPath_.push_back(record);
  if (auto delegate = multipleDelegate_.lock()) delegate->controlTransferViewControlIndex(0);
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelectedBackgroundView(ui::View::create());
}

void DownloadViewController::tableView_didDeselectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  if (!tableView.isEditing()) return;
  // Removes by record, so it works even if the row has moved since it was selected.
  std::erase(selectedDownloadIndexPath_, recordAt(indexPath));
  if (auto delegate = multipleDelegate_.lock()) delegate->controlTransferViewControlIndex(0);
}

bool DownloadViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }

// Outside editing mode the style is Delete, which gives the swipe button handled in the commit
// method below.
ui::TableViewCellEditingStyle DownloadViewController::tableView_editingStyleForRowAtIndexPath(ui::TableView& tableView,
                                                                                             const ui::IndexPath&) {
  // Insert and delete together: the check marks of multiple selection.
  return tableView.isEditing() ? static_cast<ui::TableViewCellEditingStyle>(3) : ui::TableViewCellEditingStyle::Delete;
}

std::string DownloadViewController::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&,
                                                                                               const ui::IndexPath&) {
  return listText("清除");
}

void DownloadViewController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView&,
                                                                            ui::TableViewCellEditingStyle style,
                                                                            const ui::IndexPath& indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  auto record = recordAt(indexPath);
  if (!record) return;
  auto store = KMData::sharedInstance();
  // The record is removed before the save, so one save covers it. If the removal leaves the queue
  // without its running download, the store starts the next one; otherwise a redraw is all that is
  // left to do.
  const bool needsStep = removeDownloadRecord(record);
  store->saveDownloadFileToCoreData();
  if (needsStep) {
    store->startDownloadKMData();
    return;
  }
  auto self = sharedAs<DownloadViewController>();
  ns::DispatchQueue::main()->async([self] { self->refreshDataView(); });
}

// Handles the pause and start button of one unfinished row. The row's status and the network
// choose an action from a table, and the action works on the row, on the current download, or on
// both.
void DownloadViewController::didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                             yvCategoryCell& cell) {
  auto hub = TransferViewController::sharedManager();
  auto store = KMData::sharedInstance();
  if (!hub->isCellAllowedClicked() || store->isDownloadSavingFlag()) return;
  // Closed here and opened again by the timer, which is set up before any of the early returns
  // below. Were it set later, a return without a row would leave the buttons dead.
  hub->setIsCellAllowedClicked(false);
  std::weak_ptr<DownloadViewController> weak = sharedAs<DownloadViewController>();
  // The hub is held strongly so that the flag is restored even if this screen has gone; the cells
  // are enabled only if it is still there.
  ns::dispatchAfter(kControlGuard, ns::DispatchQueue::main(), [hub, weak] {
    hub->setIsCellAllowedClicked(true);
    if (auto self = weak.lock(); self && self->tableView_)
      for (const auto& row : self->tableView_->visibleCells()) row->setUserInteractionEnabled(true);
  });

  // startDownload() marks a record without a document as Failed, so one is created from the
  // record's own data before it can be started. A null record is accepted, as there may be no
  // current download.
  auto withDocument = [store](const std::shared_ptr<DocDownload>& record) {
    if (!record || record->docRelation()) return;
    onTreeAndWait([&] {
      record->setDocRelation(KMData::creatDocRelationFromDocDownload(record));
      store->saveDownloadFileToCoreData();
    });
  };
  auto current = isFileDownloading();
  withDocument(current);
  store->setDocDownload_downloading(current);
  // The row is looked up from the cell at the time of the tap, because positions change with every
  // refresh. A cell no longer in the table has no path, and the tap ends there.
  const auto path = tableView_ ? tableView_->indexPathForCell(cell) : std::nullopt;
  if (!path) return;
  auto record = recordAt(*path);
  if (!record || path->section() != 0) return;
  withDocument(record);

  const auto column = RunningRowControls::downloadColumn(static_cast<TransferNetState>(KMData::currentNetState()),
                                                         isAlbumSave(*record));
  // Writes only the download record: unlike setStatus() it neither touches the document's detail
  // nor redraws.
  auto setState = [store, &record](std::int64_t status) {
    onTreeAndWait([&] {
      record->setStatus(status);
      store->saveDownloadFileToCoreData();
    });
  };
  using Action = RunningRowControls::DownloadAction;
  switch (RunningRowControls::downloadAction(oldDownloadStatusOf(*record), column)) {
    // The current download is stopped and the tapped record is named as the one to take its place.
    // The first argument is the status for the stopped download, as in apply().
    case Action::SwitchTo:
      store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(0, current, record, true);
      break;
    case Action::PauseCurrent:
      store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(2, current, nullptr, true);
      break;
    case Action::WaitForWiFiRequeue:
      // The tapped row gets its new status before the current transfer is stopped, so whatever
      // follows the stop already finds it marked. No successor is named.
      setState(statusValue(DocDownloadStatus::WaitingForWiFi));
      store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(0, current, nullptr, true);
      break;
    case Action::WaitForNetworkRequeue:
      setState(statusValue(DocDownloadStatus::WaitingForNetwork));
      store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(0, current, nullptr, true);
      break;
    // No transfer is stopped for this row, so storing the status is enough, and the store is then
    // asked to go on with the queue.
    case Action::MarkPausedGoOn:
      setState(statusValue(DocDownloadStatus::Paused));
      store->startDownloadKMData();
      break;
    case Action::Nothing:
      break;
  }
}
