#include "newgen/transfer/PXDAutoSaveObjectUploader.h"

#include <cmath>

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"
#include "common/transfer/AlbumBackupScan.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDFetchTemplateRunner.h"
#include "newgen/transfer/PXDTransferFolderScreen.h"
#include "newgen/transfer/PXDUploadList.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"

namespace {

namespace scan = AlbumBackupScan;

constexpr std::int64_t kTransfersTab = 2;
// changeTransferFlag: the photo backup's bit.
constexpr std::int64_t kPhotoBackupTransferBit = 2;

// The template suffix of a record query kind; null for a kind without one.
std::shared_ptr<cd::ManagedObjectContext> backupContext() {
  auto op = PXDData::sharedInstance()->coreDataOperator();
  return op ? op->managedObjectContext() : nullptr;
}

void storeBackupRecords() { PXDData::sharedInstance()->saveUploadFileToCoreData(); }
void storeBackupState() { PXDData::sharedInstance()->savePhotoInfoToFile(); }

// The album-backup header of the upload list; null before the transfer
// screen exists.
std::shared_ptr<PXDTransferScreen> backupHeader() { return PXDUploadList::screen(); }

void tellHeaderStatus(std::int64_t code) {
  if (auto header = backupHeader()) {
    header->changeStatusImageWith(code);
    header->changeAutoSaveStatusTxtWith(code);
  }
}

void tellHeaderStatusOnMain(std::int64_t code) {
  ns::DispatchQueue::main()->async([code] { tellHeaderStatus(code); });
}

void countWhatIsLeft() { ModuleRouter::sharedInstance().PXDUpload_ChangeAutoSaveNumberLeft(); }

void showTransferMarks() {
  ns::DispatchQueue::main()->async([] { ModuleRouter::sharedInstance().PXDTransfer_IsShowFlagOfDownloadAndUpload(); });
}

std::int64_t internetReachability() {
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
}

}  // namespace

PXDAutoSaveObjectUploader::PXDAutoSaveObjectUploader()
    : autoSaveQueue_(ns::DispatchQueue::serial("autoSave.queue")),
      clickGuard_(std::make_shared<AlbumBackupScan::ClickGuard>()) {}

std::shared_ptr<PXDAutoSaveObjectUploader> PXDAutoSaveObjectUploader::shareManger() {
  static ns::SharedInstance<PXDAutoSaveObjectUploader> instance;
  return instance.get([] { return std::make_shared<PXDAutoSaveObjectUploader>(); });
}

ns::Array PXDAutoSaveObjectUploader::existPhotoArr() const {
  std::lock_guard lock(foundMutex_);
  return existPhotoArr_;
}
void PXDAutoSaveObjectUploader::setExistPhotoArr(ns::Array entries) {
  std::lock_guard lock(foundMutex_);
  existPhotoArr_ = std::move(entries);
}
std::optional<ns::Dictionary> PXDAutoSaveObjectUploader::folderDic() const {
  std::lock_guard lock(foundMutex_);
  return folderDic_;
}
void PXDAutoSaveObjectUploader::setFolderDic(std::optional<ns::Dictionary> entry) {
  std::lock_guard lock(foundMutex_);
  folderDic_ = std::move(entry);
}
std::vector<std::shared_ptr<DocPhotoAutoUpload>> PXDAutoSaveObjectUploader::autoSaveArray() const {
  std::lock_guard lock(foundMutex_);
  return autoSaveArray_;
}

// ---------------------------------------------------------------- queries

std::optional<std::vector<std::shared_ptr<DocPhotoAutoUpload>>> PXDAutoSaveObjectUploader::fetchRequestDocPhotoArray_fetchType(
    std::int64_t kind, const std::optional<std::string>& type) const {
  auto store = PXDData::sharedInstance();
  const auto name = scan::rowsTemplate(kind, type, store->isAutoSavePhotoOpen(), store->isAutoSaveVideoOpen());
  if (!name) return std::nullopt;
  auto op = store->coreDataOperator();
  if (!op) return std::nullopt;
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> rows;
  for (const auto& object : PXDFetchTemplateRunner::getFetchResultWithFetchName_withFetchVariables(
           *op, *name, std::nullopt)) {
    if (auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object)) rows.push_back(row);
  }
  return rows;
}

std::shared_ptr<DocPhotoAutoUpload> PXDAutoSaveObjectUploader::getIsUploading() const {
  auto rows = fetchRequestDocPhotoArray_fetchType(1, std::nullopt);
  return rows && !rows->empty() ? rows->front() : nullptr;
}

std::shared_ptr<DocPhotoAutoUpload> PXDAutoSaveObjectUploader::getIsWaiting() const {
  auto rows = fetchRequestDocPhotoArray_fetchType(3, std::nullopt);
  return rows ? scan::earliest(*rows) : nullptr;
}

std::shared_ptr<DocPhotoAutoUpload> PXDAutoSaveObjectUploader::getIsPaused() const {
  auto rows = fetchRequestDocPhotoArray_fetchType(6, std::nullopt);
  return rows ? scan::earliest(*rows) : nullptr;
}

void PXDAutoSaveObjectUploader::setStatusInStore(const std::shared_ptr<DocPhotoAutoUpload>& record,
                                                 std::int64_t status) {
  if (!record) return;
  if (auto context = backupContext()) {
    context->performBlockAndWait([&] { record->setStatus(status); });
  } else {
    record->setStatus(status);
  }
}

// ---------------------------------------------------------------- the scan

void PXDAutoSaveObjectUploader::checkAlbumForStartBackupType(const std::string& type) {
  auto store = PXDData::sharedInstance();
  const bool photoOn = store->isAutoSavePhotoOpen();
  const bool videoOn = store->isAutoSaveVideoOpen();
  if (!photoOn && !videoOn) return;
  // Without a store the marks would move past items that got no record.
  if (!backupContext()) return;
  scan::scan(
      *this, type, photoOn, videoOn, scan::readCameraRoll,
      [this](const std::vector<ph::Asset>& assets, bool firstScan) {
        const std::size_t before = autoSaveArray().size();
        if (firstScan) {
          makeUploadModelWithArray(assets);
        } else {
          makeUploadModelWithArrayNewAlbum(assets);
        }
        return autoSaveArray().size() - before;
      },
      storeBackupState);
  if (auto header = backupHeader()) header->changeAutoSaveStatusTxtWith(scan::kSucceeded);
  ModuleRouter::sharedInstance().PXDUpload_ShowAutoSaveHeaderView();
  countWhatIsLeft();
  readyToUploadNext();
}

void PXDAutoSaveObjectUploader::makeUploadModelWithArray(const std::vector<ph::Asset>& assets) {
  makeRecordsFrom(assets, true);
}

void PXDAutoSaveObjectUploader::makeUploadModelWithArrayNewAlbum(const std::vector<ph::Asset>& assets) {
  // Stored at once as well: the marks move past these items right after.
  makeRecordsFrom(assets, false);
}

void PXDAutoSaveObjectUploader::makeRecordsFrom(const std::vector<ph::Asset>& assets, bool compareWithFolder) {
  const ns::Array folder = compareWithFolder ? existPhotoArr() : ns::Array{};
  auto made = scan::makeRecords(backupContext(), assets, uploadPathID(), compareWithFolder ? &folder : nullptr, false);
  std::lock_guard lock(foundMutex_);
  autoSaveArray_.insert(autoSaveArray_.end(), made.begin(), made.end());
}

// ---------------------------------------------------------------- the queue

void PXDAutoSaveObjectUploader::pauseRecordLeftUploading(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  // No road is in flight here, so the pause flag is left alone: toggling it
  // would undo a user's pause made meanwhile.
  cancelAutoUploadRequests();
  setStatusInStore(record, scan::kPaused);
  storeBackupRecords();
}

void PXDAutoSaveObjectUploader::readyToUploadNext() {
  // Takes are made on the queue only, so two cannot both find the record
  // free; the road's own steps run there too.
  if (!autoSaveQueue_->isCurrent()) {
    std::weak_ptr<PXDAutoSaveObjectUploader> weak = weak_from_this();
    autoSaveQueue_->async([weak] {
      if (auto self = weak.lock()) self->readyToUploadNext();
    });
    return;
  }
  auto store = PXDData::sharedInstance();
  if (!store->sFlagIsLogin()) return;
  if (isCanceled()) {
    countWhatIsLeft();
    ns::DispatchQueue::main()->async([] {
      if (auto header = backupHeader()) header->showAutoSaveProgressRing();
      tellHeaderStatus(scan::kPaused);
    });
    showTransferMarks();
    return;
  }
  if (roadInFlight()) return;
  store->changeTransferFlag(kPhotoBackupTransferBit);
  if (auto left = getIsUploading()) pauseRecordLeftUploading(left);
  auto next = getIsPaused();
  if (!next) next = getIsWaiting();
  if (!next) {
    ns::Log("无要上传的，则备份完成");
    countWhatIsLeft();
    ns::DispatchQueue::main()->async([] {
      tellHeaderStatus(scan::kSucceeded);
      if (auto header = backupHeader())
        header->updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(0, 0, scan::kSucceeded);
    });
    store->changeTransferFlag(-kPhotoBackupTransferBit);
    return;
  }
  const auto folder = uploadPathID();
  if (next->parentDocID() != folder) {
    if (auto context = backupContext()) context->performBlockAndWait([&] { next->setParentDocID(folder); });
    storeBackupRecords();
  }
  showTransferMarks();
  switch (scan::networkStepFor(internetReachability(), store->isAutoSaveWiFiOnly())) {
    case scan::NetworkStep::ParkForNetwork:
      setStatusInStore(next, scan::kWaitingForNetwork);
      storeBackupRecords();
      countWhatIsLeft();
      tellHeaderStatusOnMain(scan::kWaitingForNetwork);
      break;
    case scan::NetworkStep::ParkForWiFi:
      setStatusInStore(next, scan::kWaitingForWiFi);
      storeBackupRecords();
      countWhatIsLeft();
      tellHeaderStatusOnMain(scan::kWaitingForWiFi);
      break;
    case scan::NetworkStep::Start: {
      cancelAutoUploadRequests();
      countWhatIsLeft();
      tellHeaderStatusOnMain(scan::kUploading);
      const std::uint64_t road = beginRoad(next);
      std::weak_ptr<PXDAutoSaveObjectUploader> weak = weak_from_this();
      autoSaveQueue_->async([weak, next, road] {
        auto self = weak.lock();
        if (self && self->isRoad(road)) self->getAssetRepresentationWith(next);
      });
      break;
    }
    case scan::NetworkStep::Nothing: break;
  }
}

void PXDAutoSaveObjectUploader::autoSaveStart() {
  setIsCanceled(false);
  storeBackupState();
  readyToUploadNext();
}

void PXDAutoSaveObjectUploader::autoSavePause() {
  if (!PXDData::sharedInstance()->sFlagIsLogin()) {
    // Nothing of a signed-out road goes on; the next sign-in takes again.
    stopRoad();
    return;
  }
  setIsCanceled(true);
  storeBackupState();
  stopRoad();
  if (auto inFlight = getIsUploading()) {
    setStatusInStore(inFlight, scan::kPaused);
    storeBackupRecords();
  }
  tellHeaderStatusOnMain(scan::kPaused);
}

bool PXDAutoSaveObjectUploader::changeFlagWhenClickBtn() { return clickGuard_->changeFlagWhenClickBtn(); }

void PXDAutoSaveObjectUploader::delayClick() { clickGuard_->delayClick(); }

void PXDAutoSaveObjectUploader::clickPauseBtn() {
  if (!changeFlagWhenClickBtn()) return;
  if (isCanceled()) {
    autoSaveStart();
  } else {
    autoSavePause();
  }
}

void PXDAutoSaveObjectUploader::onePhotoUploadFinishWith(const std::shared_ptr<ns::Object>& answer) {
  if (!autoSaveQueue_->isCurrent()) {
    std::weak_ptr<PXDAutoSaveObjectUploader> weak = weak_from_this();
    autoSaveQueue_->async([weak, answer] {
      if (auto self = weak.lock()) self->onePhotoUploadFinishWith(answer);
    });
    return;
  }
  if (answer) refreshFolderIfNeed(currentUpload());
  // The road's own end finds its transfers done; a call from outside ends
  // one still running, which must not go on beside the next.
  stopRoad();
  countWhatIsLeft();
  readyToUploadNext();
}

// ---------------------------------------------------------------- the world around

void PXDAutoSaveObjectUploader::handleNetChangeWith(const ns::Notification& notification) {
  // A pause by the user outlasts network changes.
  if (isCanceled()) return;
  auto monitor = std::static_pointer_cast<kit::Reachability>(notification.objectRef);
  const std::int64_t status =
      monitor ? monitor->currentReachabilityStatus() : kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
  switch (status) {
    case kit::kNetworkNotReachable: {
      setIsCanceled(true);
      stopRoad();
      if (auto inFlight = getIsUploading()) {
        setStatusInStore(inFlight, scan::kWaitingForNetwork);
        storeBackupRecords();
      }
      std::weak_ptr<PXDAutoSaveObjectUploader> weak = weak_from_this();
      ns::DispatchQueue::main()->async([weak] {
        tellHeaderStatus(scan::kWaitingForNetwork);
        if (auto self = weak.lock()) self->setIsCanceled(false);
      });
      break;
    }
    case kit::kNetworkReachableViaCellular:
    case kit::kNetworkReachableViaWiFi:
      setIsCanceled(true);
      stopRoad();
      autoSaveStart();
      break;
    default: break;
  }
}

void PXDAutoSaveObjectUploader::pauseUploadWhenWiFiOnly() {
  if (internetReachability() != kit::kNetworkReachableViaCellular || isCanceled()) return;
  // The record stays at 3: the next take, on Wi-Fi again, takes it first.
  stopRoad();
  tellHeaderStatus(scan::kWaitingForWiFi);
}

void PXDAutoSaveObjectUploader::refreshFolderIfNeed(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  if (!record) return;
  const auto parentID = record->parentDocID();
  if (!parentID || !record->docID()) return;
  auto& router = ModuleRouter::sharedInstance();
  auto addRow = [&router, &record](const std::shared_ptr<ui::ViewController>& screen) {
    router.Action_AddOneCellRowForPaUpload_PXDCategoryTableViewController(
        ns::Dictionary{{"crl", routerArgumentOrNull(ns::Value(std::static_pointer_cast<ns::Object>(screen)))},
                       {"DocPhotoAutoUpload", routerRecordValue(record)}});
  };
  auto hubObject = router.PXDTransfer_SharedManager().object();
  auto hub = std::dynamic_pointer_cast<ui::ViewController>(hubObject);
  auto hubNavigation = hub ? hub->navigationController() : nullptr;
  const std::size_t hubDepth = hubNavigation ? hubNavigation->viewControllers().size() : 1;
  if (hubDepth <= 1) {
    auto screen = documentsTabFolderScreen();
    auto list = std::dynamic_pointer_cast<PXDDocumentListScreen>(screen);
    if (list && list->isNotRefresh() && list->parentDocID() == parentID && mainTabBarSelectedIndex() != kTransfersTab) {
      addRow(screen);
      return;
    }
    auto store = PXDData::sharedInstance();
    if (store->isDeletingAllUploadFile()) {
      ns::Log("正在删除----------");
      return;
    }
    if (!PXDData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(record, nullptr) || parentID->empty())
      return;
    markTransferFolderForRefresh(*parentID);
    return;
  }
  auto headerScreen = std::dynamic_pointer_cast<PXDTransferScreen>(hubObject);
  auto myPhotoVC = headerScreen ? headerScreen->myPhotoVC() : nullptr;
  auto hubTabs = hub->tabBarController();
  const long selected = hubTabs ? static_cast<long>(hubTabs->selectedIndex()) : mainTabBarSelectedIndex();
  if (myPhotoVC && selected == kTransfersTab) addRow(myPhotoVC);
  if (!parentID->empty()) markTransferFolderForRefresh(*parentID);
}

void PXDAutoSaveObjectUploader::changeFinishTimeWhenLogout() {
  auto markFor = [this](const char* type) -> std::optional<std::int64_t> {
    auto succeeded = fetchRequestDocPhotoArray_fetchType(7, std::string(type));
    auto all = fetchRequestDocPhotoArray_fetchType(8, std::string(type));
    return scan::markBeforeSignOut(succeeded.value_or(std::vector<std::shared_ptr<DocPhotoAutoUpload>>{}),
                                   all.value_or(std::vector<std::shared_ptr<DocPhotoAutoUpload>>{}));
  };
  if (finishTime()) {
    if (auto mark = markFor("photo")) setFinishTime(mark);
  }
  if (videoFinishTime()) {
    if (auto mark = markFor("video")) setVideoFinishTime(mark);
  }
  storeBackupState();
}

void PXDAutoSaveObjectUploader::dimissAlert(const std::shared_ptr<ui::AlertView>& alert) {
  if (!alert) return;
  ns::DispatchQueue::main()->async([alert] { alert->dismissWithClickedButtonIndex_animated(alert->cancelButtonIndex(), true); });
}
