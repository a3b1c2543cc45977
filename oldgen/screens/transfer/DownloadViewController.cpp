#include "oldgen/screens/transfer/DownloadViewController.h"

#include <algorithm>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/DownloadPauseAll.h"
#include "common/transfer/DownloadSchedule.h"
#include "common/transfer/TransferClearing.h"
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
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/TableViewCell.h"

namespace {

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
  if (!docID) return false;
  auto store = KMData::sharedInstance();
  if (store->isCommonOpen()) {
    auto open = std::dynamic_pointer_cast<DocRelation>(store->openDocRelation());
    if (open && open->docID() == docID) return true;
  }
  auto overlay = OpenFileWithOtherappView::sharedManager();
  if (!overlay->isThirdAppOpen()) return false;
  auto item = overlay->previewItem();
  return item && item->docID() == docID;
}

std::int64_t oldDownloadStatusOf(const DocDownload& record) { return record.status().value_or(-1); }

void changeDownloadBit(std::int64_t d) { KMData::sharedInstance()->changeTransferFlag(d); }

constexpr std::int64_t Downloading = statusValue(DocDownloadStatus::Downloading);
constexpr std::int64_t Failed = statusValue(DocDownloadStatus::Failed);

}  // namespace

DownloadViewController::DownloadViewController()
    : loadQueue_(ns::DispatchQueue::serial("loading.queue")),
      addToLoadQueue_(ns::DispatchQueue::serial("addToLoad.queue")) {}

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

std::shared_ptr<DocDownload> DownloadViewController::isFileDownloading() const {
  return DownloadSchedule::currentDownload(getDownLoadingListArrayDocDownload());
}

void DownloadViewController::setStatus(const std::shared_ptr<DocDownload>& record, std::int64_t status) {
  auto store = KMData::sharedInstance();
  if (auto context = store->coreDataOperator()->managedObjectContext()) {
    context->performBlockAndWait([&] {
      record->setStatus(status);
      if (auto relation = record->docRelation())
        if (auto detail = relation->docDetail()) detail->setDownloadStatus(status);
      store->saveDownloadFileToCoreData();
    });
  }
  refreshDataView();
}

void DownloadViewController::start(const std::shared_ptr<DocDownload>& record) {
  KMData::sharedInstance()->startLoadDownloadKMData(record);
}

void DownloadViewController::apply(const std::shared_ptr<DocDownload>& record, const DownloadSchedule::Decision& decision) {
  using Step = DownloadSchedule::Step;
  auto store = KMData::sharedInstance();
  switch (decision.step) {
    case Step::Start:
      setStatus(record, Downloading);
      start(record);
      return;
    case Step::KeepRunning:
      // The running progress lives in the store; the record takes it.
      if (auto context = store->coreDataOperator()->managedObjectContext()) {
        context->performBlockAndWait([&] {
          record->setProgress(static_cast<double>(store->progress()));
          record->setDownloadedSize(store->totalLenDownloaded());
          store->saveDownloadFileToCoreData();
        });
      }
      refreshDataView();
      return;
    case Step::PauseWith:
      setStatus(record,
                TransferSchedule::pausedDownloadState(decision.status, record->downloadedSize(), record->dataSize()));
      return;
    case Step::Set:
      setStatus(record, decision.status);
      return;
    case Step::RefreshOnly:
      refreshDataView();
      return;
  }
}

void DownloadViewController::startDownload() {
  auto store = KMData::sharedInstance();
  if (store->accountInvalidFlag() || store->isClearCacheFlag()) return;
  changeDownloadBit(TransferSchedule::kDownloadBit);
  const auto net = static_cast<TransferNetState>(KMData::currentNetState());

  if (auto current = isFileDownloading()) {
    if (!current->docRelation()) {
      // Nothing to download it into: it fails and the next one is tried.
      setStatus(current, Failed);
      startDownload();
      return;
    }
    apply(current, DownloadSchedule::stepForCurrentDownload(oldDownloadStatusOf(*current), net, isAlbumSave(*current),
                                                            isBeingOpened(*current)));
    return;
  }

  const auto waiting = getDownLoadWaitArray();
  if (waiting.empty()) {
    refreshDataView();
    return;
  }
  apply(waiting.front(), DownloadSchedule::stepForWaitingDownload(net, isAlbumSave(*waiting.front())));
}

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

void DownloadViewController::startLoad(const std::shared_ptr<DocDownload>& record) {
  if (!record) return;
  auto store = KMData::sharedInstance();
  if (!DownloadSchedule::hasRoomFor(DataStoreCore::freeDiskSpaceInBytes(), record->dataSize(),
                                    record->downloadedSize())) {
    store->createMyDefineViewWithTitle_image("本地存储空间不足，请清理后重新下载", "哭脸");
    record->setStatus(Failed);
    store->saveDownloadFileToCoreData();
    setDownloader(nullptr);
    if (!store->isClearCacheFlag()) store->startDownloadKMData();
    return;
  }
  setDownloader(KMDownloader::initWithDocID(record->docID().value_or("")));
}

std::string DownloadViewController::loadingDocID() const {
  std::lock_guard lock(loadingMutex_);
  return downloader_ ? downloader_->docID() : std::string();
}

std::shared_ptr<KMDownloader> DownloadViewController::downloader() const {
  std::lock_guard lock(loadingMutex_);
  return downloader_;
}

void DownloadViewController::setDownloader(std::shared_ptr<KMDownloader> downloader) {
  std::lock_guard lock(loadingMutex_);
  downloader_ = std::move(downloader);
}

void DownloadViewController::refreshDataView() {
  auto self = sharedAs<DownloadViewController>();
  auto rebuild = [self] {
    self->downloadArr_ = {self->getDownLoadingListArray_docDownload(), self->getDownLoadedListArray()};
    if (self->tableView_) self->tableView_->reloadData();
  };
  if (ns::isMainThread())
    rebuild();
  else
    ns::DispatchQueue::main()->async(rebuild);
}

void DownloadViewController::progressUpdated_downloadedLen(float progress, std::uint64_t downloadedLen) {
  auto self = sharedAs<DownloadViewController>();
  ns::DispatchQueue::main()->async([self, progress, downloadedLen] {
    std::lock_guard lock(self->loadingMutex_);
    self->runningProgress_ = progress;
    self->runningDownloadedLen_ = downloadedLen;
  });
}

float DownloadViewController::runningProgress() const {
  std::lock_guard lock(loadingMutex_);
  return runningProgress_;
}

std::uint64_t DownloadViewController::runningDownloadedLen() const {
  std::lock_guard lock(loadingMutex_);
  return runningDownloadedLen_;
}

void DownloadViewController::downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& relation) {
  (void)relation;
  auto store = KMData::sharedInstance();
  store->setDocDownload_downloading(nullptr);
  store->setProgress(0);
  store->setTotalLenDownloaded(0);
  if (!store->isClearCacheFlag()) store->startDownloadKMData();
}

void DownloadViewController::showDownloadCompleteAlert() {
  auto self = sharedAs<DownloadViewController>();
  ns::DispatchQueue::main()->async([self] {
    auto store = KMData::sharedInstance();
    if (!DownloadSchedule::unfinishedDownload(self->getDownLoadingListArrayDocDownload()) && !store->isClearCacheFlag())
      store->createMyDefineViewWithTitle_image("下载完成", "笑脸");
  });
}

// ---------------------------------------------------------------- the list's table

void DownloadViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  tableView_ = ui::TableView::create(view()->bounds());
  tableView_->setAllowsMultipleSelectionDuringEditing(true);
  auto self = sharedAs<DownloadViewController>();
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

std::shared_ptr<DocDownload> DownloadViewController::recordAt(const ui::IndexPath& indexPath) const {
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

std::shared_ptr<ui::TableViewCell> DownloadViewController::tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                                           const ui::IndexPath& indexPath) {
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "downloadCell");
  if (auto record = recordAt(indexPath)) cell->textLabel()->setText(record->docName().value_or(""));
  return cell;
}

void DownloadViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (!tableView.isEditing()) return;
  auto record = recordAt(indexPath);
  if (!record) return;
  if (std::find(selectedDownloadIndexPath_.begin(), selectedDownloadIndexPath_.end(), record) ==
      selectedDownloadIndexPath_.end())
    selectedDownloadIndexPath_.push_back(record);
  if (auto delegate = multipleDelegate_.lock()) delegate->controlTransferViewControlIndex(0);
}

void DownloadViewController::tableView_didDeselectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  if (!tableView.isEditing()) return;
  auto record = recordAt(indexPath);
  std::erase(selectedDownloadIndexPath_, record);
  if (auto delegate = multipleDelegate_.lock()) delegate->controlTransferViewControlIndex(0);
}

bool DownloadViewController::removeDownloadRecord(const std::shared_ptr<DocDownload>& record) {
  if (!record) return false;
  auto store = KMData::sharedInstance();
  TransferClearing::DownloadRemovalHost host;
  host.loaderDocID = [this]() -> std::optional<std::string> {
    auto loader = downloader();
    return loader ? std::optional<std::string>(loader->flag()) : std::nullopt;
  };
  host.cancelLoader = [this] {
    if (auto loader = downloader()) loader->cancelDownload();
  };
  host.cancelRunningTransfer = [store] {
    auto task = store->downloadingTask();
    if (task && task->state() == ns::NSURLSessionTaskStateRunning) task->cancel();
  };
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
    if (auto screen = TransferViewController::sharedManager()->viewControllerIPhone()) screen->closeCurrentPreview(false);
  };
  host.deleteCopyAndRecord = [store, &record] {
    KMData::deleteFileIfPathIsExist(record->cachePath());
    if (auto context = store->coreDataOperator()->managedObjectContext())
      context->performBlockAndWait([&] { context->deleteObject(record); });
  };
  return TransferClearing::removeDownloadRecord(*record, ui::isPad(), host);
}

// ---------------------------------------------------------------- pause all, start all

namespace {

constexpr double kStartAllDelay = 1;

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
  button->setSelected(!button->isSelected());
  if (button->isSelected())
    allDocDownloadPause();
  else
    allDocDownloadStart();
}

void DownloadViewController::allDocDownloadPause() {
  auto store = KMData::sharedInstance();
  const Records unfinished = downloadArr_.empty() ? Records{} : downloadArr_[0];
  auto self = sharedAs<DownloadViewController>();
  DownloadPauseAll::Host host;
  host.onContext = onTreeAndWait;
  host.keepResumeData = [store](const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                                const std::string& storageHost) {
    store->keepResumeDataOfDownload(record, data, storageHost);
    store->saveDownloadFileToCoreData();
  };
  host.storageHostOf = [](const ns::URLSessionDownloadTaskPtr& task) { return KMData::storageHostOfDownloadTask(task); };
  host.cancelStage = [store] {
    if (auto stage = store->dataTask_download()) stage->cancel();
  };
  host.fileExists = cachedFileExists;
  host.finish = [self, store] {
    ns::DispatchQueue::main()->async([self, store] {
      onTreeAndWait([&] { store->saveDownloadFileToCoreData(); });
      self->refreshDataView();
    });
  };
  DownloadPauseAll::pauseAll(unfinished, isFileDownloading(), store->downloadingTask(), host);
}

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
    if (KMData::sharedInstance()->sFlagIsLogin()) TransferViewController::sharedManager()->downloadController()->startDownload();
  });
}
