#include "common/transfer/TransferRun.h"

#include "common/model/FolderStructEntities.h"
#include "common/transfer/AlbumBackupRoad.h"
#include "common/store/DataStoreCore.h"

namespace {

constexpr auto kUploading = static_cast<std::int64_t>(DocUploadStatus::Uploading);
constexpr auto kDownloading = static_cast<std::int64_t>(DocDownloadStatus::Downloading);

// The store lives as long as the program; the records and tasks are only
// looked at, never kept alive by a late event.
TransferRun uploadRun(DataStoreCore& store, const ns::URLSessionTaskPtr& task, bool withTask) {
  std::weak_ptr<cd::ManagedObject> record = store.currentDocUpload();
  std::weak_ptr<ns::URLSessionTask> part = task;
  DataStoreCore* held = &store;
  return TransferRun::judgedBy([held, record, part, withTask] {
    auto current = std::dynamic_pointer_cast<DocUpload>(held->currentDocUpload());
    if (!current || current != record.lock() || current->status() != kUploading) return false;
    if (!withTask) return true;
    auto task = part.lock();
    return task && task == held->checkUploadTask();
  });
}

}  // namespace

TransferRun TransferRun::ofUploadPart(DataStoreCore& store, const ns::URLSessionTaskPtr& task) {
  if (!task) return TransferRun();
  return uploadRun(store, task, true);
}

TransferRun TransferRun::ofUploadInFlight(DataStoreCore& store) { return uploadRun(store, nullptr, false); }

TransferRun TransferRun::ofDownload(DataStoreCore& store, const ns::URLSessionTaskPtr& task) {
  if (!task) return TransferRun();
  std::weak_ptr<ns::URLSessionTask> weak = task;
  DataStoreCore* held = &store;
  return judgedBy([held, weak] {
    auto task = weak.lock();
    auto running = held->downloadingTask();
    if (!task || !running || running.get() != task.get()) return false;
    auto record = std::dynamic_pointer_cast<DocDownload>(held->docDownload_downloading());
    return record && record->status() == kDownloading;
  });
}

TransferRun TransferRun::ofDownloadEnd(const std::shared_ptr<DocDownload>& record) {
  if (!record) return TransferRun();
  std::weak_ptr<DocDownload> weak = record;
  return judgedBy([weak] {
    auto record = weak.lock();
    const auto status = record ? record->status() : std::nullopt;
    return status == kDownloading || status == static_cast<std::int64_t>(DocDownloadStatus::Finished);
  });
}

TransferRun TransferRun::ofBackupPart(const std::shared_ptr<AlbumBackupRoad>& road, const ns::URLSessionTaskPtr& task) {
  if (!road || !task) return TransferRun();
  std::weak_ptr<AlbumBackupRoad> weakRoad = road;
  std::weak_ptr<ns::URLSessionTask> weakTask = task;
  return judgedBy([weakRoad, weakTask] {
    auto road = weakRoad.lock();
    auto task = weakTask.lock();
    return road && task && road->isPartTaskInFlight(task);
  });
}

TransferRun TransferRun::ofBackupAtRest(const std::shared_ptr<AlbumBackupRoad>& road) {
  if (!road) return TransferRun();
  std::weak_ptr<AlbumBackupRoad> weakRoad = road;
  const std::uint64_t last = road->lastRoad();
  return judgedBy([weakRoad, last] {
    auto road = weakRoad.lock();
    return road && !road->roadInFlight() && road->lastRoad() == last;
  });
}

TransferRun TransferRun::judgedBy(std::function<bool()> goesOn) { return TransferRun(std::move(goesOn)); }

ShownProgress shownUploadProgress(DataStoreCore& store, const std::shared_ptr<DocUpload>& record) {
  if (!record) return {};
  if (record->status() == kUploading && store.currentDocUpload() == record)
    return {static_cast<double>(store.uploadProgress()), store.uploadedLength()};
  return {record->progress().value_or(0), record->uploadedSize().value_or(0)};
}

ShownProgress shownDownloadProgress(DataStoreCore& store, const std::shared_ptr<DocDownload>& record) {
  if (!record) return {};
  if (record->status() == kDownloading && store.docDownload_downloading() == record && store.downloadingTask())
    return {static_cast<double>(store.progress()), store.totalLenDownloaded()};
  return {record->progress().value_or(0), record->downloadedSize().value_or(0)};
}
