// The old store's hand-offs to the transfer engine and screens: the saves
// and the download record of a file to open, the transfer flag, the return
// to the foreground, and the transfer control (hand-over, pauses, upload
// start) shared with the new store, carried out on the old screens.
#include <sstream>

#include "common/model/FolderStructEntities.h"
#include "common/store/CacheClearing.h"
#include "common/store/StoreClearingHands.h"
#include "common/store/DocRelationHelpers.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TableClearing.h"
#include "common/store/TransferControl.h"
#include "oldgen/screens/preview/KMExternalLinkPreviewViewController.h"
#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"
#include "oldgen/screens/preview/KMPreviewViewController.h"
#include "oldgen/screens/preview/KMPreviewWebViewController.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMDownloader.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Device.h"

namespace {

std::shared_ptr<cd::ManagedObjectContext> transferTreeContext() {
  // Asked through the operator at each call, so a stack that was replaced because its file had
  // gone is picked up. Keep no context across calls.
  return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

std::shared_ptr<TransferViewController> oldTransferScreen() { return TransferViewController::sharedManager(); }

// A fresh upload driver reporting to the upload list.
std::shared_ptr<KMFileObjectUploader> reportingUploader() {
  auto engine = KMFileObjectUploader::init();
  // The delegate is in place before the driver is handed out, so the list hears of progress from
  // the start.
  engine->setUploadProgressDelegate(oldTransferScreen()->uploadController());
  return engine;
}

// The old screens and engines, reached directly.
class KMTransferHands final : public TransferHands {
 public:
  DataStoreCore& store() override { return *KMData::sharedInstance(); }
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override { return transferTreeContext(); }
  std::vector<std::shared_ptr<cd::ManagedObject>> fetch(std::string_view name) override {
    // No variables are passed, so only templates without any can be used here: one with an unset
    // variable gives no rows.
    return KMData::getFetchResultWithFetchName_withFetchVariables(name, std::nullopt);
  }
  // This is the plain save on the calling queue, so the shared control must already be on the tree
  // context's queue when it calls.
  void saveDownloads() override { KMData::sharedInstance()->saveDownloadFileToCoreData(); }
  void startDownload() override { KMData::sharedInstance()->startDownloadKMData(); }
  void startLoad(const std::shared_ptr<DocDownload>& record) override {
    KMData::sharedInstance()->startLoadDownloadKMData(record);
  }
  void removeOpenView(const std::shared_ptr<DocDownload>& record) override {
    KMData::sharedInstance()->removeOpenView(record);
  }
  void detachDownloader() override { oldTransferScreen()->downloadController()->setDownloader(nullptr); }
  // Redraws on the calling thread, so it needs the main thread; refreshUploadList below goes to
  // the main queue by itself and returns before the redraw.
  void refreshDownloadList() override { oldTransferScreen()->downloadController()->refreshDataView(); }
  std::shared_ptr<DocDownload> fileDownloading() override {
    return oldTransferScreen()->downloadController()->isFileDownloading();
  }
  void keepResumeData(const std::shared_ptr<DocDownload>& record, const std::optional<ns::Data>& data,
                      const std::string& host) override {
    KMData::sharedInstance()->keepResumeDataOfDownload(record, data, host);
  }
  std::string storageHostOf(const ns::URLSessionDownloadTaskPtr& task) override {
    return KMData::storageHostOfDownloadTask(task);
  }
  // A hand-over to a target that is already downloading then only redraws the list instead of
  // stopping and restarting it.
  bool leavesARunningTargetAlone() const override { return true; }
  std::shared_ptr<DocUpload> uploadInFlight() override { return reportingUploader()->getIsUploading(); }
  void startUpload(const std::shared_ptr<DocUpload>& record) override { reportingUploader()->startUploadWithDocUpload(record); }
  void pauseUpload() override { reportingUploader()->pauseUpload(); }
  void pauseUploadWhenKillApp() override { reportingUploader()->pauseUploadWhenKillApp(); }
  void refreshUploadList() override {
    ns::DispatchQueue::main()->async([] { oldTransferScreen()->uploadController()->refreshDataView(); });
  }
  // The request arrives as a general value. One that is not a KMUploadRequest, or has no put task
  // yet, is passed over.
  void cancelPartUpload(const ns::Value& request) override {
    if (auto part = std::dynamic_pointer_cast<KMUploadRequest>(request.object()))
      if (auto task = part->taskPartUploadPut()) task->cancel();
  }
  // The old client keeps no list of uploads allowed over the cellular
  // network.
  bool inCellularList(const std::shared_ptr<DocUpload>&) override { return false; }
  // A plain cast, so the numbers of TransferNetState must stay those of currentNetState: 0
  // offline, 1 held back for Wi-Fi, 2 free to run.
  TransferNetState netState() override { return static_cast<TransferNetState>(KMData::currentNetState()); }
  void changeTransferFlag(std::int64_t d) override { KMData::sharedInstance()->changeTransferFlag(d); }
};

TransferHands& transferHands() {
  // A function-local static is built once, even when several threads ask first at the same time.
  static auto* h = new KMTransferHands();  // outlives static teardown and every task
  return *h;
}

// The kinds the flag holds, as the log shows them: 4, then 2, then 1.
std::string listedKinds(std::uint64_t flag) {
  std::ostringstream text;
  text << "(";
  // Empty until a kind has been written, so no comma leads the list: a flag of 5 gives "(4, 1)", a
  // flag of 0 gives "()".
  const char* separator = "";
  for (std::uint64_t bit : {4u, 2u, 1u}) {
    if (flag & bit) {
      text << separator << bit;
      separator = ", ";
    }
  }
  text << ")";
  return text.str();
}

}  // namespace

// Uploads and downloads live in the same tree context, so this also writes whatever else is
// pending there. The caller is blocked until the save has run.
void KMData::saveUploadFileToCoreData() { saveDownloadFileToCoreData_performBlockAndWait(); }

void KMData::creatOrUpdateDocDownload(const std::shared_ptr<DocRelation>& relation) {
  // The plain save is enough because the caller is already inside the tree's perform-and-wait.
  TransferControl::creatOrUpdateDocDownload(transferTreeContext(), relation, [this] { saveDownloadFileToCoreData(); });
}

void KMData::changeTransferFlag(std::int64_t d) {
  // Logged before the change, so the line shows the old kinds: with the flag at 4 and d at 1 it
  // reads "(4)", and the flag becomes 5. Another thread may change the flag between this read and
  // the locked change.
  if (sFlagIsLogin()) ns::Log(listedKinds(transferFlag()));
  TransferControl::changeTransferFlag(*this, d, [this] { stopBGM(); });
}

void KMData::restartUpload() { KMFileObjectUploader::init()->restartUploadWhenBecomeActive(); }

// The state is what an unfinished running record is left in; elsewhere in this store 2 is a pause
// and 7 a stop for a sign-out.
void KMData::pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
    std::int64_t state, const std::shared_ptr<DocDownload>& running, const std::shared_ptr<DocDownload>& target,
    bool needRemoveRightView) {
  TransferControl::handOverDownload(transferHands(), state, running, target, needRemoveRightView);
}

void KMData::removeOpenView(const std::shared_ptr<DocDownload>&) {
  if (!ui::isPad() || !isCommonOpen()) return;
  // The transfer screen may hold no open-file screen, in which case there is nothing to close.
  if (auto open = oldTransferScreen()->viewControllerIPhone()) open->closeCurrentPreview(nullptr);
}

// The control methods from here on hold no steps of their own. The shared code does the work and
// comes back to this store and its screens through the hands, so a change in the order of steps is
// made there and reaches the new store too.
void KMData::pauseDownloading() { TransferControl::pauseDownloading(transferHands()); }

void KMData::getIsUploadingAndStartUpload() { TransferControl::startUploads(transferHands()); }

std::shared_ptr<DocPreview> KMData::getDocPreview() { return TransferControl::runningPreview(transferHands()); }

void KMData::pausePreview() { TransferControl::pausePreview(transferHands()); }

void KMData::cancelPartUploads() { TransferControl::cancelPartUploads(transferHands()); }

// Only the uploads are handed to the control here. A caller that wants the preview marked as well
// uses pausePreview or pauseDownload_Upload_Preview.
void KMData::pauseUpload_Preview() { TransferControl::pauseUploads(transferHands()); }

void KMData::pauseDownload_Upload_Preview() { TransferControl::pauseEverything(transferHands()); }

// ---- clearing

namespace {

// This deletes rows only. A caller whose table feeds a running transfer or a list stops the
// transfer before and empties the list after.
void clearOldTable(std::string_view entity) { TableClearing::clearEntity(transferTreeContext(), entity); }

// The old store's tables, screens and folders for the shared clearing.
class KMClearingHands final : public StoreClearingHands<KMData, KMUserPathManager> {
 public:
  std::shared_ptr<cd::ManagedObjectContext> treeContext() override { return transferTreeContext(); }
  // The four screens are independent and more than one may be up, so each is tried in turn. The
  // store holds three of them under a general type: the cast gives null both for no screen and for
  // one of another class, and either is skipped. Screens are touched, so this belongs on the main
  // thread.
  void closePreviews() override {
    auto self = KMData::sharedInstance();
    if (auto open = oldTransferScreen()->viewControllerIPhone()) open->closeCurrentPreview(nullptr);
    if (auto web = std::dynamic_pointer_cast<KMPreviewWebViewController>(self->previewWebViewController()))
      web->closeCurrentPreview();
    if (auto pager = std::dynamic_pointer_cast<KMPreviewViewController>(self->previewViewController()))
      pager->previewHide();
    if (auto link = std::dynamic_pointer_cast<KMExternalLinkPreviewViewController>(self->externalLinkPreviewController()))
      link->closeCurrentPreview();
  }
  void showTransferFlag() override { oldTransferScreen()->isShowFlagOfDownloadAndUpload(); }
  void emptyTransferLists() override {
    oldTransferScreen()->uploadController()->removeAllUploads();
    oldTransferScreen()->downloadController()->removeAllDownloads();
  }
};

ClearingHands& oldClearingHands() {
  static auto* h = new KMClearingHands();  // outlives static teardown and the delayed half
  return *h;
}

}  // namespace

// The tables go half a second after this returns, so a caller must not take them as empty yet.
void KMData::clearCache() { CacheClearing::clearCache(oldClearingHands()); }

void KMData::clearAllInfo() { CacheClearing::clearAllInfo(oldClearingHands()); }

void KMData::clearHistory() { clearOldTable(History::kEntityName); }

void KMData::clearDocUpload() {
  auto list = oldTransferScreen()->uploadController();
  // The running upload is cancelled before its row is deleted, so that it does not go on working
  // with a record that has left the tree. The list is emptied and redrawn last, when the rows are
  // gone.
  if (auto current = list->currentUploader()) current->cancelUplaod(false);
  clearOldTable(DocUpload::kEntityName);
  list->removeAllUploads();
  list->refreshDataView();
}

void KMData::clearDocDownload() {
  auto list = oldTransferScreen()->downloadController();
  // Pausing first keeps the resume state of the download in flight while its record still exists.
  pauseDownloading();
  // The pause makes the list drop its downloader, so often none is left. One still held is
  // cancelled before the rows go.
  if (auto downloader = list->downloader()) downloader->cancelDownload();
  clearOldTable(DocDownload::kEntityName);
  list->removeAllDownloads();
  list->refreshDataView();
}

void KMData::clearDocPreview() {
  // The preview in progress is found through its row, so it has to be marked before the table is
  // emptied.
  pausePreview();
  clearOldTable(DocPreview::kEntityName);
}

// Unlike the upload, download and preview tables, this one and the five below have no transfer to
// stop and no list to empty here.
void KMData::clearDocThumbnail() { clearOldTable(DocThumbnail::kEntityName); }
void KMData::clearDocDetail() { clearOldTable(DocDetail::kEntityName); }
void KMData::clearDocRelation() { clearOldTable(DocRelation::kEntityName); }
void KMData::clearSearchDocDetail() { clearOldTable(SearchDocDetail::kEntityName); }
void KMData::clearRootFolderDetail() { clearOldTable(RootFolderDetail::kEntityName); }
void KMData::clearDocPhotoAutoUpload() { clearOldTable(DocPhotoAutoUpload::kEntityName); }

// The listing is only read and the cached list shrinks; loadSaveID below does the reverse, so run
// this one first. With A and B cached and a listing of A and C, B's saved file is deleted and B
// dropped, then A takes its saved file over and C has none.
void KMData::clearDeletedFileCacheWithFileArray_cachedStruct(const ns::Array& fileArray, ns::Array& cachedStruct) {
  TableClearing::clearDeletedFileCacheAndDrop(fileArray, cachedStruct);
}

void KMData::loadSaveIDWithFileArray_CachedStruct(ns::Array& fileArray, const ns::Array& cachedStruct) {
  TableClearing::loadSaveID(fileArray, cachedStruct);
}

std::optional<ns::Dictionary> KMData::getFileInfoWithGNS(std::string_view gns) {
  // A lookup asks for the folder without having it made; no folder means no cached entry.
  auto folder = KMUserPathManager::getFolderStructURLWithForceCreate(false);
  if (!folder) return std::nullopt;
  return TableClearing::cachedEntryOfGNS(folder->path(), gns);
}

std::optional<ns::Date> KMData::createCommonFolderDetail(const std::shared_ptr<DocRelation>& relation) {
  // A null relation and one without a detail both end in nothing. With a detail, the client time
  // counts only when there is no modification date.
  auto detail = relation ? relation->docDetail() : nullptr;
  if (!detail) return std::nullopt;
  if (auto modified = detail->modified()) return modified;
  return detail->client_mtime();
}

std::string KMData::removeFirstPathComponent(const std::string& path) {
  return DocRelationHelpers::removeFirstPathComponent(path);
}
