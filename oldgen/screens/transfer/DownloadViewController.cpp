#include "oldgen/screens/transfer/DownloadViewController.h"

#include <algorithm>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TransferSchedule.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

namespace {

// The record needs this much more free space than its remaining bytes.
constexpr std::int64_t kSpareBytes = 104857600;

DownloadViewController::Records fetch(std::string_view name) {
  DownloadViewController::Records records;
  for (const auto& row : KMData::getFetchResultWithFetchName_withFetchVariables(name, std::nullopt))
    if (auto record = std::dynamic_pointer_cast<DocDownload>(row)) records.push_back(std::move(record));
  return records;
}

double dateOf(const DocDownload& record) {
  const auto date = record.downloadDate();
  return date ? date->timeIntervalSince1970() : 0;
}

bool isAlbumSave(const DocDownload& record) { return record.handleType().value_or(0) == 1; }

// Album-save records first, then the oldest first.
void sortQueueOrder(DownloadViewController::Records& records) {
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    const auto ha = a->handleType().value_or(0), hb = b->handleType().value_or(0);
    if (ha != hb) return ha > hb;
    return dateOf(*a) < dateOf(*b);
  });
}

std::int64_t statusOf(const DocDownload& record) { return record.status().value_or(-1); }

void changeDownloadBit(std::int64_t d) {
  auto store = KMData::sharedInstance();
  store->setTransferFlag(TransferSchedule::changedTransferFlag(store->transferFlag(), d));
}

constexpr std::int64_t Downloading = statusValue(DocDownloadStatus::Downloading);
constexpr std::int64_t WaitingForWiFi = statusValue(DocDownloadStatus::WaitingForWiFi);
constexpr std::int64_t WaitingForNetwork = statusValue(DocDownloadStatus::WaitingForNetwork);
constexpr std::int64_t Failed = statusValue(DocDownloadStatus::Failed);

}  // namespace

DownloadViewController::DownloadViewController()
    : loadQueue_(ns::DispatchQueue::serial("loading.queue")),
      addToLoadQueue_(ns::DispatchQueue::serial("addToLoad.queue")) {}

DownloadViewController::Records DownloadViewController::getDownLoadingListArray_docDownload() const {
  auto records = fetch("FETCH_DOCDOWNLOAD_LOADARR");
  sortQueueOrder(records);
  return records;
}

DownloadViewController::Records DownloadViewController::getDownLoadedListArray() const {
  auto records = fetch("FETCH_DOCDOWNLOAD_LOADEDARR");
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return dateOf(*a) > dateOf(*b); });
  return records;
}

DownloadViewController::Records DownloadViewController::getDownLoadWaitArray() const {
  auto records = fetch("FETCH_DOCDOWNLOAD_WAIT");
  sortQueueOrder(records);
  // Nothing waits: downloads no longer count as running.
  if (records.empty()) changeDownloadBit(-TransferSchedule::kDownloadBit);
  return records;
}

DownloadViewController::Records DownloadViewController::getDownLoadingListArrayDocDownload() const {
  auto records = fetch("FETCH_DOCDOWNLOAD_ALL");
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return dateOf(*a) < dateOf(*b); });
  return records;
}

std::shared_ptr<DocDownload> DownloadViewController::isFileDownloading() const {
  for (const auto& record : getDownLoadingListArrayDocDownload()) {
    const auto status = statusOf(*record);
    if (status == Downloading || status == WaitingForWiFi || status == WaitingForNetwork) return record;
  }
  return nullptr;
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

void DownloadViewController::startDownload() {
  auto store = KMData::sharedInstance();
  if (store->accountInvalidFlag() || store->isClearCacheFlag()) return;
  changeDownloadBit(TransferSchedule::kDownloadBit);
  const std::int64_t net = KMData::currentNetState();

  if (auto current = isFileDownloading()) {
    if (!current->docRelation()) {
      // Nothing to download it into: it fails and the next one is tried.
      setStatus(current, Failed);
      startDownload();
      return;
    }
    const std::int64_t status = statusOf(*current);
    const bool mayRun = isAlbumSave(*current) ? net != TransferNetStateNone : net == TransferNetStateAllowed;
    if (mayRun) {
      if (status == Downloading) {
        // The running progress lives in the store; the record takes it.
        if (auto context = store->coreDataOperator()->managedObjectContext()) {
          context->performBlockAndWait([&] {
            current->setProgress(static_cast<double>(store->progress()));
            current->setDownloadedSize(store->totalLenDownloaded());
            store->saveDownloadFileToCoreData();
          });
        }
        refreshDataView();
      } else {
        setStatus(current, Downloading);
        start(current);
      }
      return;
    }
    const std::int64_t waitFor = net == TransferNetStateNone ? WaitingForNetwork : WaitingForWiFi;
    if (status == Downloading)
      setStatus(current, TransferSchedule::pausedDownloadState(waitFor, current->downloadedSize(), current->dataSize()));
    else if (status != waitFor)
      setStatus(current, waitFor);
    else
      refreshDataView();
    return;
  }

  const auto waiting = getDownLoadWaitArray();
  if (waiting.empty()) {
    refreshDataView();
    return;
  }
  const auto& head = waiting.front();
  const bool mayRun = isAlbumSave(*head) ? net != TransferNetStateNone : net == TransferNetStateAllowed;
  if (mayRun) {
    setStatus(head, Downloading);
    start(head);
  } else {
    setStatus(head, net == TransferNetStateNone ? WaitingForNetwork : WaitingForWiFi);
  }
}

void DownloadViewController::startLoad_afterKill(const std::shared_ptr<DocDownload>& record) {
  if (!record) return;
  const std::int64_t net = KMData::currentNetState();
  const bool mayRun = isAlbumSave(*record) ? net != TransferNetStateNone : net == TransferNetStateAllowed;
  if (mayRun) {
    refreshDataView();
    start(record);
    return;
  }
  record->setStatus(net == TransferNetStateNone ? WaitingForNetwork : WaitingForWiFi);
  KMData::sharedInstance()->saveDownloadFileToCoreData_performBlockAndWait();
  refreshDataView();
}

void DownloadViewController::startLoad(const std::shared_ptr<DocDownload>& record) {
  if (!record) return;
  auto store = KMData::sharedInstance();
  const std::int64_t remaining = record->dataSize().value_or(0) - record->downloadedSize().value_or(0);
  const std::int64_t free = DataStoreCore::freeDiskSpaceInBytes();
  if (free <= remaining + kSpareBytes) {
    store->createMyDefineViewWithTitle_image("本地存储空间不足，请清理后重新下载",
                                             store->getLocalizableStringForKey_withTable("哭脸"));
    record->setStatus(Failed);
    store->saveDownloadFileToCoreData();
    {
      std::lock_guard lock(loadingMutex_);
      loadingDocID_.clear();
    }
    if (!store->isClearCacheFlag()) store->startDownloadKMData();
    return;
  }
  std::lock_guard lock(loadingMutex_);
  loadingDocID_ = record->docID().value_or("");
}

std::string DownloadViewController::loadingDocID() const {
  std::lock_guard lock(loadingMutex_);
  return loadingDocID_;
}

void DownloadViewController::refreshDataView() {
  auto self = sharedAs<DownloadViewController>();
  auto rebuild = [self] { self->downloadArr_ = {self->getDownLoadingListArray_docDownload(), self->getDownLoadedListArray()}; };
  if (ns::isMainThread())
    rebuild();
  else
    ns::DispatchQueue::main()->async(rebuild);
}
