// Transfer control and transfer records: the running download, upload and
// preview download are paused, handed over and restarted from here; the
// bytes move in the transfer engine, which the screens' targets reach.
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/store/ResumeFile.h"
#include "common/store/TransferControl.h"
#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/DownloadStageRun.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

using pxdstore::treeContext;

// Seconds between a request to start and the start itself, shared by startDownloadKMData and
// startLoadDownloadKMData.
constexpr ns::TimeInterval kStartDelay = 0.2;

// Saves the tree's main context; a failure keeps the changes in memory.
void saveTree() {
  // Saves directly on the calling thread. Code that may run off the context's own queue has to go
  // through saveDownloadFileToCoreData_performBlockAndWait instead.
  if (auto context = treeContext()) context->save();
}

// The download list lets go of the downloader of the running download.
void detachDownloader() {
  // The router gives an untyped object; the cast yields null when there is no transfer screen or
  // it lacks this interface, and then there is nothing to detach.
  auto screen = std::dynamic_pointer_cast<PXDTransferScreen>(
      ModuleRouter::sharedInstance().PXDTransfer_SharedManager().object());
  if (screen) screen->setDownloader(nullptr);
}

std::string storageHostOf(const ns::URLSessionDownloadTaskPtr& task) { return PXDData::storageHostOfDownloadTask(task); }

// Queued even when the caller is already on the main thread, so the refresh runs after the current
// work and not in the middle of it.
void refreshDownloadListOnMain() {
  ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDDownload_RefreshDataView(); });
}

}  // namespace

// ---- transfer records

void PXDData::saveDownloadFileToCoreData() { saveTree(); }

void PXDData::saveDownloadFileToCoreData_performBlockAndWait() {
  // Capturing the local context by reference holds because the call returns only after the block
  // has run.
  if (auto context = treeContext()) context->performBlockAndWait([&] { context->save(); });
}

// Runs the block exactly once in either case: on the tree context's queue when there is a context,
// otherwise directly on the calling thread. Callers can therefore rely on its effects once this
// returns.
void PXDData::performOnTreeAndWait(const std::function<void()>& block) {
  if (auto context = treeContext()) {
    context->performBlockAndWait(block);
  } else {
    block();
  }
}

// Uploads use the waiting save, unlike the plain download save above, so the call may come from a
// thread other than the context's.
void PXDData::saveUploadFileToCoreData() { saveDownloadFileToCoreData_performBlockAndWait(); }

void PXDData::startDownloadKMData() {
  ns::dispatchAfter(kStartDelay, ns::DispatchQueue::main(),
                    [] { ModuleRouter::sharedInstance().PXDDownload_StartDownload(); });
}

// The start passes through three stages: the main queue after the delay, then the download list's
// load queue, then the tree context's queue. The record is captured by value at each asynchronous
// stage, so it stays alive until the load begins.
void PXDData::startLoadDownloadKMData(const std::shared_ptr<DocDownload>& docDownload) {
  ns::dispatchAfter(kStartDelay, ns::DispatchQueue::main(), [docDownload] {
    auto loadQueue = ModuleRouter::sharedInstance().PXDDownload_GetLoadQueue();
    if (!loadQueue) {
      ns::Log("download start: the download list has no load queue");
      return;
    }
    loadQueue->async([docDownload] {
      // The context is asked for when the block runs, not when it was queued; if the store has
      // none by then, the start is dropped without a message.
      auto context = treeContext();
      if (!context) return;
      // The load starts inside the context's block because it works on a managed record, and the
      // load queue is held until that block returns.
      context->performBlockAndWait([&] { ModuleRouter::sharedInstance().PXDDownload_StartLoad(docDownload); });
    });
  });
}

// ---- resume state

std::string PXDData::storageHostOfDownloadTask(const ns::URLSessionDownloadTaskPtr& task) {
  // Takes the host from the task's original request. If the task, its request, the URL or the host
  // is missing, the search falls through to the server address in the store, and to an empty
  // string when that is unset too.
  if (task) {
    if (auto request = task->originalRequest())
      if (auto url = request->URL())
        if (auto host = url->host()) return *host;
  }
  return sharedInstance()->sIpAddress().value_or("");
}

ResumeFileHeader PXDData::resumeFileHeaderOfDownload(const std::shared_ptr<DocDownload>& record,
                                                     const std::string& storageHost) {
  // Document ID, revision and storage host together say which bytes the resume data belongs to. A
  // missing ID or revision is written as an empty string, so building the header does not fail.
  return ResumeFileHeader{record->docID().value_or(""), record->rev().value_or(""), storageHost};
}

// Gives the resume file's path for a record. With giveCachePath true, a record without a cache
// path is assigned one, as needed before writing; with false it yields nothing, which suits
// clearing, where no path means no file. Assigning changes the record but does not save it.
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

// Settles what a stopped download keeps. There are three ways through: the record is gone, resume
// data came, or none came. The last two meet at the end, where the store's running figures are
// copied to the record; saving the context is left to the caller.
void PXDData::keepResumeDataOfDownload(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                                       const std::string& storageHost) {
  // A record deleted meanwhile (its cache cleared, the user signed out)
  // keeps nothing: no resume file is left behind in a cleared cache.
  // Data that is not kept takes its partial file with it.
  if (record->isDeleted() || !record->managedObjectContext()) {
    if (data && !data->empty()) DownloadStageRun::dropUnclaimedPartialOf(*data);
    return;
  }
  bool kept = false;
  if (data && !data->empty()) {
    // Passing true lets a record without a cache path get one here, so first-time resume data has
    // a place to go.
    kept = DownloadStageRun::keepResumeDataOrDropPartial(resumeCacheFilePathOfDownload(record, true),
                                                         resumeFileHeaderOfDownload(record, storageHost), *data);
    // The partial went with the state that could not be kept (a full disk):
    // the row counts none of its bytes.
    if (!kept) {
      // These are the store's figures for the running download; the last two lines of this method
      // copy them to the record, so resetting them here resets the row as well.
      setProgress(0);
      setTotalLenDownloaded(0);
    }
  } else {
    // Nothing to go on from: the next start begins at the first byte.
    if (auto task = downloadingTask()) task->cancel();
    // False here, so a record that never had a cache path is not given one just to clear a file
    // that cannot exist.
    if (auto path = resumeCacheFilePathOfDownload(record, false)) ResumeFile::clear(*path);
    setProgress(0);
    setTotalLenDownloaded(0);
  }
  // The partial data holds what its resume data counts, also the bytes
  // whose progress had not reached the store yet.
  if (auto bytes = kept ? DownloadCompletion::resumeBytesReceived(
                              std::string_view(reinterpret_cast<const char*>(data->data()), data->size()))
                        : std::nullopt)
    setTotalLenDownloaded(*bytes);
  // By now the byte count may come from the resume data: if the store had counted 1000 bytes and
  // the resume data says 1200, the record gets 1200, while the progress stays at its last reported
  // value. Unreadable resume data leaves the store's count in force.
  record->setProgress(static_cast<double>(progress()));
  record->setDownloadedSize(totalLenDownloaded());
}

// ---- the running download, uploads, the preview: the shared control

TransferNetState PXDData::currentNetState() {
  // Reachability is read afresh at each call and combined with the user's Wi-Fi-only setting, so a
  // change of either shows at the next call.
  const auto status = kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
  return TransferSchedule::netState(status, sharedInstance()->sWifiOnly());
}

namespace {

// The new generation's screens and engines, reached through the module
// router.
class PXDTransferHands final : public TransferHands {
 public:
  // These overrides are how TransferControl gets back into this class: a method such as
  // pauseDownloading passes hands() down, and the control calls the store, the records and the
  // screens through it. Router results are cast, so an object of another type counts as none.
  DataStoreCore& store() override { return *PXDData::sharedInstance(); }
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override { return pxdstore::treeContext(); }
  std::vector<std::shared_ptr<cd::ManagedObject>> fetch(std::string_view name) override {
    // No fetch variables are passed, so the named fetch runs without substitutions.
    return PXDData::getFetchResultWithFetchName_withFetchVariables(name, std::nullopt);
  }
  void saveDownloads() override { PXDData::sharedInstance()->saveDownloadFileToCoreData(); }
  void startDownload() override { PXDData::sharedInstance()->startDownloadKMData(); }
  void startLoad(const std::shared_ptr<DocDownload>& record) override {
    PXDData::sharedInstance()->startLoadDownloadKMData(record);
  }
  void removeOpenView(const std::shared_ptr<DocDownload>&) override { PXDData::sharedInstance()->removeOpenView(); }
  // The leading :: selects the free function of this file; without it the call would find this
  // override again and recurse without end.
  void detachDownloader() override { ::detachDownloader(); }
  void refreshDownloadList() override {
    // On the main thread the list is refreshed before this returns; from another thread the
    // refresh is queued, and the list may still show the old state when the caller goes on.
    if (ns::isMainThread())
      ModuleRouter::sharedInstance().PXDDownload_RefreshDataView();
    else
      refreshDownloadListOnMain();
  }
  std::shared_ptr<DocDownload> fileDownloading() override {
    return std::dynamic_pointer_cast<DocDownload>(ModuleRouter::sharedInstance().PXDDownload_IsFileDownloading());
  }
  void keepResumeData(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                      const std::string& host) override {
    PXDData::sharedInstance()->keepResumeDataOfDownload(record, data, host);
  }
  // Qualified with :: for the same reason as detachDownloader: the unqualified name would call
  // this member itself.
  std::string storageHostOf(const ns::URLSessionDownloadTaskPtr& task) override { return ::storageHostOf(task); }
  bool leavesARunningTargetAlone() const override { return false; }
  std::shared_ptr<DocUpload> uploadInFlight() override {
    return std::dynamic_pointer_cast<DocUpload>(ModuleRouter::sharedInstance().PXDUpload_GetIsUploading());
  }
  void startUpload(const std::shared_ptr<DocUpload>& record) override {
    ModuleRouter::sharedInstance().PXDUpload_StartUploadWithDocUpload(record);
  }
  void pauseUpload() override { ModuleRouter::sharedInstance().PXDUpload_PauseUpload(nullptr); }
  void pauseUploadWhenKillApp() override { ModuleRouter::sharedInstance().PXDUpload_PauseUploadWhenKillApp(); }
  void refreshUploadList() override {
    ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDUpload_RefreshDataView(); });
  }
  void cancelPartUpload(const ns::Value& request) override {
    ModuleRouter::sharedInstance().PXDUploadRequest_TaskPartUploadPutCancel(request);
  }
  bool inCellularList(const std::shared_ptr<DocUpload>& upload) override {
    // The cellular list is keyed by the upload's file URL, so an upload without one is never found
    // in it. Tasks have to be added under that same string.
    auto fileUrl = upload->fileUrl();
    return fileUrl && TransferSchedule::isContainNoWifiLimitTask(*fileUrl);
  }
  TransferNetState netState() override { return PXDData::currentNetState(); }
  void changeTransferFlag(std::int64_t d) override { PXDData::sharedInstance()->changeTransferFlag(d); }
};

TransferHands& hands() {
  static auto* h = new PXDTransferHands();  // outlives static teardown and every task
  return *h;
}

}  // namespace

void PXDData::pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
    std::int64_t state, const std::shared_ptr<DocDownload>& current, const std::shared_ptr<DocDownload>& next,
    bool needRemoveRightView) {
  // The first record is the one running, the second the one to take over. All the control methods
  // from here on pass the same hands, so they act on one shared store and one set of screens.
  TransferControl::handOverDownload(hands(), state, current, next, needRemoveRightView);
}

void PXDData::pauseDownloading() { TransferControl::pauseDownloading(hands()); }

void PXDData::getIsUploadingAndStartUpload() { TransferControl::startUploads(hands()); }

std::shared_ptr<DocPreview> PXDData::getDocPreview() { return TransferControl::runningPreview(hands()); }

void PXDData::pausePreview() { TransferControl::pausePreview(hands()); }

void PXDData::cancelPartUploads() { TransferControl::cancelPartUploads(hands()); }

void PXDData::pauseUpload_Preview() { TransferControl::pauseUploads(hands()); }

void PXDData::pauseDownload_Upload_Preview() { TransferControl::pauseEverything(hands()); }
