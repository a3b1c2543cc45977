#include "common/store/TransferControl.h"

#include <algorithm>

#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/DownloadStageRun.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/ManagedObjectModel.h"

namespace {

// The waiting upload the list starts next, one row read: a record without a
// date first (the first as the store orders them), else the earliest date,
// equals in the order they were stored.
std::shared_ptr<DocUpload> earliestWaitingUpload(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  auto model = context->managedObjectModel();
  auto waiting = model ? model->fetchRequestTemplateForName("FETCH_DOCUPLOAD_WAITUPLOAD") : std::nullopt;
  if (!waiting) return nullptr;
  auto first = [&](cd::FetchRequest request) -> std::shared_ptr<DocUpload> {
    request.setFetchLimit(1);
    auto found = context->executeFetchRequest_error(request);
    return found.empty() ? nullptr : std::dynamic_pointer_cast<DocUpload>(found.front());
  };
  const cd::Predicate undated = cd::Expression::keyPath("uploadDate") == ns::Value();
  cd::FetchRequest withoutDate = *waiting;
  withoutDate.setPredicate(waiting->predicate() ? (*waiting->predicate() && undated) : undated);
  if (auto found = first(withoutDate)) return found;
  cd::FetchRequest byDate = *waiting;
  byDate.setSortDescriptors({cd::SortDescriptor("uploadDate", true)});
  return first(byDate);
}

template <class T>
std::vector<std::shared_ptr<T>> fetchOf(TransferHands& hands, std::string_view name) {
  std::vector<std::shared_ptr<T>> records;
  for (const auto& r : hands.fetch(name))
    if (auto typed = std::dynamic_pointer_cast<T>(r)) records.push_back(std::move(typed));
  return records;
}

template <class T>
void setStatusOfAll(TransferHands& hands, std::string_view fetchName, std::int64_t status) {
  for (const auto& record : fetchOf<T>(hands, fetchName)) record->setStatus(status);
}

void saveTree(TransferHands& hands) {
  if (auto context = hands.treeContext()) context->save();
}

std::int64_t statusOf(const std::shared_ptr<DocDownload>& record) { return record->status().value_or(-1); }

bool isRunning(const ns::URLSessionDownloadTaskPtr& task) {
  return task && task->state() == ns::NSURLSessionTaskStateRunning;
}

// The store's running figures take the record's, which is about to run.
void takeFiguresOf(DataStoreCore& store, const std::shared_ptr<DocDownload>& next) {
  store.setProgress(static_cast<float>(next->progress().value_or(0)));
  store.setTotalLenDownloaded(next->downloadedSize().value_or(0));
}

// Carries out the scheduler's decision for one upload record.
void applyUploadStep(TransferHands& hands, TransferSchedule::UploadStep step, const std::shared_ptr<DocUpload>& upload) {
  using Step = TransferSchedule::UploadStep;
  const auto mark = [&](std::int64_t status) {
    if (auto context = hands.treeContext()) {
      context->performBlockAndWait([&] {
        upload->setStatus(status);
        context->save();
      });
    }
  };
  switch (step) {
    case Step::Nothing:
      break;
    case Step::Start:
      hands.startUpload(upload);
      break;
    case Step::PauseForNetwork:
      hands.pauseUpload();
      mark(statusValue(DocUploadStatus::WaitingForNetwork));
      break;
    case Step::PauseForWiFi:
      hands.pauseUpload();
      mark(statusValue(DocUploadStatus::WaitingForWiFi));
      break;
    case Step::MarkWaitingNetwork:
      mark(statusValue(DocUploadStatus::WaitingForNetwork));
      break;
    case Step::MarkWaitingWiFi:
      mark(statusValue(DocUploadStatus::WaitingForWiFi));
      break;
  }
}

}  // namespace

namespace TransferControl {

void handOverDownload(TransferHands& hands, std::int64_t state, const std::shared_ptr<DocDownload>& current,
                      const std::shared_ptr<DocDownload>& next, bool needRemoveRightView) {
  if (needRemoveRightView) hands.removeOpenView(next);
  hands.detachDownloader();
  DataStoreCore& store = hands.store();
  const bool old = hands.leavesARunningTargetAlone();
  const bool sameDocument = old && current && next && current->docID() == next->docID();

  if (current && statusOf(current) == statusValue(DocDownloadStatus::Downloading) && !sameDocument) {
    current->setStatus(TransferSchedule::pausedDownloadState(state, current->downloadedSize(), current->dataSize()));
    if (auto relation = current->docRelation())
      if (auto detail = relation->docDetail()) detail->setDownloadStatus(current->status());
    hands.saveDownloads();

    auto task = store.downloadingTask();
    if (isRunning(task)) {
      const std::string host = hands.storageHostOf(task);
      // The hands outlive every task: each store keeps its own for the
      // process.
      TransferHands* h = &hands;
      // A task over before the cancel keeps what its end keeps.
      auto goOn = [h, current, next, host](const std::optional<std::optional<ns::Data>>& kept) {
        if (auto context = h->treeContext()) {
          context->performBlockAndWait([&] {
            if (kept) h->keepResumeData(current, *kept, host);
            if (next) next->setStatus(statusValue(DocDownloadStatus::Downloading));
            h->saveDownloads();
          });
        }
        if (next) {
          takeFiguresOf(h->store(), next);
          h->startLoad(next);
        } else {
          h->startDownload();
        }
        h->refreshDownloadList();
      };
      DownloadStageRun::cancelForResume(
          task, [goOn](std::optional<ns::Data> data) { goOn(std::move(data)); }, [goOn] { goOn(std::nullopt); });
      return;
    }
    if (next) {
      next->setStatus(statusValue(DocDownloadStatus::Downloading));
      takeFiguresOf(store, next);
      hands.saveDownloads();
      hands.startLoad(next);
    } else if (!task || task->state() != ns::NSURLSessionTaskStateCompleted) {
      hands.startDownload();
    }
    return;
  }

  if (current && (statusOf(current) == statusValue(DocDownloadStatus::WaitingForWiFi) ||
                  statusOf(current) == statusValue(DocDownloadStatus::WaitingForNetwork))) {
    current->setStatus(state);
    hands.saveDownloads();
  }
  if (!next || (old && statusOf(next) == statusValue(DocDownloadStatus::Downloading))) {
    hands.refreshDownloadList();
    return;
  }
  takeFiguresOf(store, next);
  next->setStatus(statusValue(DocDownloadStatus::Downloading));
  hands.saveDownloads();
  hands.refreshDownloadList();
  hands.startLoad(next);
}

void pauseDownloading(TransferHands& hands) {
  DataStoreCore& store = hands.store();
  auto record = hands.fileDownloading();
  store.setDocDownload_downloading(record);
  if (!record || statusOf(record) != statusValue(DocDownloadStatus::Downloading)) return;
  record->setStatus(statusValue(DocDownloadStatus::Paused));
  hands.saveDownloads();
  auto task = store.downloadingTask();
  if (isRunning(task)) {
    // The bytes already in stay usable: the resume state goes to its file.
    const std::string host = hands.storageHostOf(task);
    TransferHands* h = &hands;
    // A task over before the cancel: its end settles the record.
    DownloadStageRun::cancelForResume(
        task,
        [h, record, host](std::optional<ns::Data> data) {
          if (auto context = h->treeContext()) {
            context->performBlockAndWait([&] {
              h->keepResumeData(record, data, host);
              h->saveDownloads();
            });
          }
        },
        [] {});
  }
  hands.detachDownloader();
}

void startUploads(TransferHands& hands) {
  hands.changeTransferFlag(TransferSchedule::kUploadBit);
  auto current = hands.uploadInFlight();
  const TransferNetState net = hands.netState();

  if (current && current->status().value_or(0) != statusValue(DocUploadStatus::Finished)) {
    applyUploadStep(hands,
                    TransferSchedule::stepForCurrentUpload(current->status().value_or(0), net,
                                                           hands.inCellularList(current)),
                    current);
  } else {
    std::shared_ptr<DocUpload> oldest;
    if (auto context = hands.treeContext()) {
      context->performBlockAndWait([&] { oldest = earliestWaitingUpload(context); });
    }
    if (oldest)
      applyUploadStep(hands, TransferSchedule::stepForWaitingUpload(net, hands.inCellularList(oldest)), oldest);
    else
      hands.changeTransferFlag(-TransferSchedule::kUploadBit);
  }
  hands.refreshUploadList();
}

std::shared_ptr<DocPreview> runningPreview(TransferHands& hands) {
  saveTree(hands);
  auto previews = fetchOf<DocPreview>(hands, "FETCH_DOCPREVIEW_ING");
  return previews.empty() ? nullptr : previews.front();
}

void pausePreview(TransferHands& hands) {
  auto preview = runningPreview(hands);
  if (!preview) return;
  preview->setStatus(kDocPreviewStatusPaused);
  saveTree(hands);
}

void cancelPartUploads(TransferHands& hands) {
  DataStoreCore& store = hands.store();
  store.setIsUploadCancelled(true);
  for (const auto& request : store.uploadRequestArr()) {
    store.setIsUploadCancelled(true);
    hands.cancelPartUpload(request);
  }
  store.setUploadRequestArr({});
}

void pauseUploads(TransferHands& hands) {
  hands.store().pauseUpload_Preview();
  saveTree(hands);
  cancelPartUploads(hands);
  hands.pauseUploadWhenKillApp();
  setStatusOfAll<DocUpload>(hands, "FETCH_DOCUPLOAD_NEEDTOPAUSE", statusValue(DocUploadStatus::Paused));
  saveTree(hands);
}

void pauseEverything(TransferHands& hands) {
  saveTree(hands);
  // The running download first, while its record still reads as running,
  // so that its task is stopped.
  pauseDownloading(hands);
  setStatusOfAll<DocDownload>(hands, "FETCH_DOCDOWNLOAD_NEEDTOPAUSE", statusValue(DocDownloadStatus::Paused));
  setStatusOfAll<DocUpload>(hands, "FETCH_DOCUPLOAD_NEEDTOPAUSE", statusValue(DocUploadStatus::Paused));
  cancelPartUploads(hands);
  hands.pauseUpload();
  pausePreview(hands);
  saveTree(hands);
}

void creatOrUpdateDocDownload(const std::shared_ptr<cd::ManagedObjectContext>& context,
                              const std::shared_ptr<DocRelation>& relation, const std::function<void()>& save) {
  if (!relation || !context) return;
  context->performBlockAndWait([&] {
    auto download = relation->docDownload();
    if (download) {
      download->setDownloadedSize(0);
    } else {
      download = std::dynamic_pointer_cast<DocDownload>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocDownload::kEntityName,
                                                                                       context));
      if (!download) return;
      relation->setDocDownload(download);
    }
    auto detail = relation->docDetail();
    download->setDocID(relation->docID());
    download->setDocName(detail ? detail->docName() : std::nullopt);
    download->setDataSize(detail ? detail->dataSize() : std::nullopt);
    download->setRev(detail ? detail->rev() : std::nullopt);
    download->setDownloadDate(ns::Date::date());
    download->setStatus(statusValue(DocDownloadStatus::Waiting));
    relation->setDocDownload(download);
    save();
  });
}

std::recursive_mutex& flagMutex() {
  static auto* m = new std::recursive_mutex();  // outlives static teardown
  return *m;
}

void changeTransferFlag(DataStoreCore& store, std::int64_t d, const std::function<void()>& stopSound) {
  std::lock_guard lock(flagMutex());
  if (!store.sFlagIsLogin()) {
    store.setTransferFlag(0);
    stopSound();
    return;
  }
  store.setTransferFlag(TransferSchedule::changedTransferFlag(store.transferFlag(), d));
  if (store.transferFlag() == 0) stopSound();
}

}  // namespace TransferControl
