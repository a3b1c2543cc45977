// Transfer control and transfer records: the running download, upload and
// preview download are paused, handed over and restarted from here; the
// bytes move in the transfer engine, which the screens' targets reach.
#include <algorithm>

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/store/ResumeFile.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

using pxdstore::treeContext;

constexpr ns::TimeInterval kStartDelay = 0.2;

// Saves the tree's main context; a failure keeps the changes in memory.
void saveTree() {
  if (auto context = treeContext()) context->save();
}

template <class T>
std::vector<std::shared_ptr<T>> fetchOf(std::string_view name) {
  std::vector<std::shared_ptr<T>> records;
  for (const auto& r : PXDData::getFetchResultWithFetchName_withFetchVariables(name, std::nullopt))
    if (auto typed = std::dynamic_pointer_cast<T>(r)) records.push_back(std::move(typed));
  return records;
}

template <class T>
void setStatusOfAll(std::string_view fetchName, std::int64_t status) {
  for (const auto& record : fetchOf<T>(fetchName)) record->setStatus(status);
}

std::int64_t statusOf(const std::shared_ptr<DocDownload>& record) { return record->status().value_or(-1); }

// The download list lets go of the downloader of the running download.
void detachDownloader() {
  auto screen = std::dynamic_pointer_cast<PXDTransferScreen>(
      ModuleRouter::sharedInstance().PXDTransfer_SharedManager().object());
  if (screen) screen->setDownloader(nullptr);
}

bool isRunning(const ns::URLSessionDownloadTaskPtr& task) {
  return task && task->state() == ns::NSURLSessionTaskStateRunning;
}

std::string storageHostOf(const ns::URLSessionDownloadTaskPtr& task) { return PXDData::storageHostOfDownloadTask(task); }

void refreshDownloadListOnMain() {
  ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDDownload_RefreshDataView(); });
}

}  // namespace

// ---- transfer records

void PXDData::saveDownloadFileToCoreData() { saveTree(); }

void PXDData::saveDownloadFileToCoreData_performBlockAndWait() {
  if (auto context = treeContext()) context->performBlockAndWait([&] { context->save(); });
}

void PXDData::performOnTreeAndWait(const std::function<void()>& block) {
  if (auto context = treeContext()) {
    context->performBlockAndWait(block);
  } else {
    block();
  }
}

void PXDData::saveUploadFileToCoreData() { saveDownloadFileToCoreData_performBlockAndWait(); }

void PXDData::startDownloadKMData() {
  ns::dispatchAfter(kStartDelay, ns::DispatchQueue::main(),
                    [] { ModuleRouter::sharedInstance().PXDDownload_StartDownload(); });
}

void PXDData::startLoadDownloadKMData(const std::shared_ptr<DocDownload>& docDownload) {
  ns::dispatchAfter(kStartDelay, ns::DispatchQueue::main(), [docDownload] {
    auto loadQueue = ModuleRouter::sharedInstance().PXDDownload_GetLoadQueue();
    if (!loadQueue) {
      ns::Log("download start: the download list has no load queue");
      return;
    }
    loadQueue->async([docDownload] {
      auto context = treeContext();
      if (!context) return;
      context->performBlockAndWait([&] { ModuleRouter::sharedInstance().PXDDownload_StartLoad(docDownload); });
    });
  });
}

// ---- resume state

std::string PXDData::storageHostOfDownloadTask(const ns::URLSessionDownloadTaskPtr& task) {
  if (task) {
    if (auto request = task->originalRequest())
      if (auto url = request->URL())
        if (auto host = url->host()) return *host;
  }
  return sharedInstance()->sIpAddress().value_or("");
}

ResumeFileHeader PXDData::resumeFileHeaderOfDownload(const std::shared_ptr<DocDownload>& record,
                                                     const std::string& storageHost) {
  return ResumeFileHeader{record->docID().value_or(""), record->rev().value_or(""), storageHost};
}

std::optional<std::string> PXDData::resumeCacheFilePathOfDownload(const std::shared_ptr<DocDownload>& record,
                                                                  bool giveCachePath) {
  if (!record->cachePath() || record->cachePath()->empty()) {
    if (!giveCachePath) return std::nullopt;
    record->setCachePath(creatFileCachePathFromFileName_docID_cacheType(record->docName().value_or(""),
                                                                       record->docID().value_or(""),
                                                                       "downloadCache"));
  }
  auto fileURL = getAbsolutePathWithRelativePath_pathHandleType(record->cachePath(), 1);
  if (!fileURL) return std::nullopt;
  auto url = ns::URL::URLWithString(*fileURL);
  return url && url->isFileURL() ? url->path() : *fileURL;
}

void PXDData::keepResumeDataOfDownload(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                                       const std::string& storageHost) {
  // A record deleted meanwhile (its cache cleared, the user signed out)
  // keeps nothing: no resume file is left behind in a cleared cache.
  if (record->isDeleted() || !record->managedObjectContext()) return;
  if (data && !data->empty()) {
    if (auto path = resumeCacheFilePathOfDownload(record, true))
      ResumeFile::write(*path, resumeFileHeaderOfDownload(record, storageHost), *data);
  } else {
    // Nothing to go on from: the next start begins at the first byte.
    if (auto task = downloadingTask()) task->cancel();
    if (auto path = resumeCacheFilePathOfDownload(record, false)) ResumeFile::clear(*path);
    setProgress(0);
    setTotalLenDownloaded(0);
  }
  record->setProgress(static_cast<double>(progress()));
  record->setDownloadedSize(totalLenDownloaded());
}

// ---- the running download

void PXDData::pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
    std::int64_t state, const std::shared_ptr<DocDownload>& current, const std::shared_ptr<DocDownload>& next,
    bool needRemoveRightView) {
  if (needRemoveRightView) removeOpenView();
  detachDownloader();
  auto self = sharedInstance();

  if (current && statusOf(current) == statusValue(DocDownloadStatus::Downloading)) {
    current->setStatus(TransferSchedule::pausedDownloadState(state, current->downloadedSize(), current->dataSize()));
    if (auto relation = current->docRelation())
      if (auto detail = relation->docDetail()) detail->setDownloadStatus(current->status());
    saveDownloadFileToCoreData();

    auto task = downloadingTask();
    if (isRunning(task)) {
      const std::string host = storageHostOf(task);
      task->cancelByProducingResumeData([self, current, next, host](std::optional<ns::Data> data) {
        if (auto context = treeContext()) {
          context->performBlockAndWait([&] {
            self->keepResumeDataOfDownload(current, data, host);
            if (next) next->setStatus(statusValue(DocDownloadStatus::Downloading));
            self->saveDownloadFileToCoreData();
          });
        }
        if (next) {
          self->setProgress(static_cast<float>(next->progress().value_or(0)));
          self->setTotalLenDownloaded(next->downloadedSize().value_or(0));
          self->startLoadDownloadKMData(next);
        } else {
          self->startDownloadKMData();
        }
        refreshDownloadListOnMain();
      });
      return;
    }
    if (next) {
      next->setStatus(statusValue(DocDownloadStatus::Downloading));
      setProgress(static_cast<float>(next->progress().value_or(0)));
      setTotalLenDownloaded(next->downloadedSize().value_or(0));
      saveDownloadFileToCoreData();
      startLoadDownloadKMData(next);
    } else if (!task || task->state() != ns::NSURLSessionTaskStateCompleted) {
      startDownloadKMData();
    }
    return;
  }

  if (current && (statusOf(current) == statusValue(DocDownloadStatus::WaitingForWiFi) ||
                  statusOf(current) == statusValue(DocDownloadStatus::WaitingForNetwork))) {
    current->setStatus(state);
    saveDownloadFileToCoreData();
  }
  if (!next) {
    ModuleRouter::sharedInstance().PXDDownload_RefreshDataView();
    return;
  }
  setProgress(static_cast<float>(next->progress().value_or(0)));
  setTotalLenDownloaded(next->downloadedSize().value_or(0));
  next->setStatus(statusValue(DocDownloadStatus::Downloading));
  saveDownloadFileToCoreData();
  ModuleRouter::sharedInstance().PXDDownload_RefreshDataView();
  startLoadDownloadKMData(next);
}

void PXDData::pauseDownloading() {
  auto record = std::dynamic_pointer_cast<DocDownload>(ModuleRouter::sharedInstance().PXDDownload_IsFileDownloading());
  setDocDownload_downloading(record);
  if (!record || statusOf(record) != statusValue(DocDownloadStatus::Downloading)) return;
  record->setStatus(statusValue(DocDownloadStatus::Paused));
  saveDownloadFileToCoreData();
  auto task = downloadingTask();
  if (isRunning(task)) {
    // The bytes already in stay usable: the resume state goes to its file.
    auto self = sharedInstance();
    const std::string host = storageHostOf(task);
    task->cancelByProducingResumeData([self, record, host](std::optional<ns::Data> data) {
      if (auto context = treeContext()) {
        context->performBlockAndWait([&] {
          self->keepResumeDataOfDownload(record, data, host);
          self->saveDownloadFileToCoreData();
        });
      }
    });
  }
  detachDownloader();
}

// ---- uploads

TransferNetState PXDData::currentNetState() {
  const auto status = kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
  return TransferSchedule::netState(status, sharedInstance()->sWifiOnly());
}

namespace {

// Carries out the scheduler's decision for one upload record.
void applyUploadStep(TransferSchedule::UploadStep step, const std::shared_ptr<DocUpload>& upload) {
  using Step = TransferSchedule::UploadStep;
  ModuleRouter& router = ModuleRouter::sharedInstance();
  const auto mark = [&](std::int64_t status) {
    if (auto context = treeContext()) {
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
      router.PXDUpload_StartUploadWithDocUpload(upload);
      break;
    case Step::PauseForNetwork:
      router.PXDUpload_PauseUpload(nullptr);
      mark(statusValue(DocUploadStatus::WaitingForNetwork));
      break;
    case Step::PauseForWiFi:
      router.PXDUpload_PauseUpload(nullptr);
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

bool inCellularList(const std::shared_ptr<DocUpload>& upload) {
  auto fileUrl = upload->fileUrl();
  return fileUrl && TransferSchedule::isContainNoWifiLimitTask(*fileUrl);
}

}  // namespace

void PXDData::getIsUploadingAndStartUpload() {
  auto self = sharedInstance();
  self->changeTransferFlag(TransferSchedule::kUploadBit);
  auto current = std::dynamic_pointer_cast<DocUpload>(ModuleRouter::sharedInstance().PXDUpload_GetIsUploading());
  const TransferNetState net = currentNetState();

  if (current && current->status().value_or(0) != statusValue(DocUploadStatus::Finished)) {
    applyUploadStep(
        TransferSchedule::stepForCurrentUpload(current->status().value_or(0), net, inCellularList(current)), current);
  } else {
    std::shared_ptr<DocUpload> oldest;
    if (auto context = treeContext()) {
      context->performBlockAndWait([&] {
        auto waiting = fetchOf<DocUpload>("FETCH_DOCUPLOAD_WAITUPLOAD");
        // Oldest first; a record without a date counts as oldest.
        auto earlier = [](const std::shared_ptr<DocUpload>& a, const std::shared_ptr<DocUpload>& b) {
          auto da = a->uploadDate(), db = b->uploadDate();
          if (!da || !db) return !da && db;
          return da->timeIntervalSince1970() < db->timeIntervalSince1970();
        };
        auto it = std::min_element(waiting.begin(), waiting.end(), earlier);
        if (it != waiting.end()) oldest = *it;
      });
    }
    if (oldest)
      applyUploadStep(TransferSchedule::stepForWaitingUpload(net, inCellularList(oldest)), oldest);
    else
      self->changeTransferFlag(-TransferSchedule::kUploadBit);
  }
  ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDUpload_RefreshDataView(); });
}

// ---- previews and pausing everything

std::shared_ptr<DocPreview> PXDData::getDocPreview() {
  saveTree();
  auto previews = fetchOf<DocPreview>("FETCH_DOCPREVIEW_ING");
  return previews.empty() ? nullptr : previews.front();
}

void PXDData::pausePreview() {
  auto preview = getDocPreview();
  if (!preview) return;
  preview->setStatus(kDocPreviewStatusPaused);
  saveTree();
}

void PXDData::cancelPartUploads() {
  auto self = sharedInstance();
  self->setIsUploadCancelled(true);
  for (const auto& request : self->uploadRequestArr()) {
    self->setIsUploadCancelled(true);
    ModuleRouter::sharedInstance().PXDUploadRequest_TaskPartUploadPutCancel(request);
  }
  self->setUploadRequestArr({});
}

void PXDData::pauseUpload_Preview() {
  sharedInstance()->DataStoreCore::pauseUpload_Preview();
  saveTree();
  cancelPartUploads();
  ModuleRouter::sharedInstance().PXDUpload_PauseUploadWhenKillApp();
  setStatusOfAll<DocUpload>("FETCH_DOCUPLOAD_NEEDTOPAUSE", statusValue(DocUploadStatus::Paused));
  saveTree();
}

void PXDData::pauseDownload_Upload_Preview() {
  auto self = sharedInstance();
  saveTree();
  // The running download first, while its record still reads as running,
  // so its task is stopped and its resume state kept.
  self->pauseDownloading();
  setStatusOfAll<DocDownload>("FETCH_DOCDOWNLOAD_NEEDTOPAUSE", statusValue(DocDownloadStatus::Paused));
  setStatusOfAll<DocUpload>("FETCH_DOCUPLOAD_NEEDTOPAUSE", statusValue(DocUploadStatus::Paused));
  cancelPartUploads();
  ModuleRouter::sharedInstance().PXDUpload_PauseUpload(nullptr);
  pausePreview();
  saveTree();
}
