#include "common/transfer/AlbumBackupEngine.h"

#include <set>

#include "common/model/FolderStructEntities.h"
#include "common/store/DataStoreCore.h"
#include "common/store/TreeFetch.h"
#include "common/transfer/AlbumBackupScan.h"
#include "common/transfer/UploadControl.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/coredata/ManagedObjectModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/AlertView.h"

namespace {

namespace engineScan = AlbumBackupScan;

std::int64_t albumEngineReachability() {
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
}

// The earliest record of a template's rows as the store orders them, one
// row read: by creation date, equals in the order they were stored, and a
// record without a date only when none has one.
std::shared_ptr<DocPhotoAutoUpload> earliestRowOf(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                  const std::string& name) {
  std::shared_ptr<DocPhotoAutoUpload> row;
  context->performBlockAndWait([&] {
    auto model = context->managedObjectModel();
    auto request = model ? model->fetchRequestTemplateForName(name) : std::nullopt;
    if (!request) return;
    cd::FetchRequest dated = *request;
    const cd::Predicate hasDate = cd::Expression::keyPath("uploadDate") != ns::Value();
    dated.setPredicate(request->predicate() ? (*request->predicate() && hasDate) : hasDate);
    dated.setSortDescriptors({cd::SortDescriptor("uploadDate", true)});
    dated.setFetchLimit(1);
    auto found = context->executeFetchRequest_error(dated);
    if (found.empty()) {
      request->setFetchLimit(1);
      found = context->executeFetchRequest_error(*request);
    }
    if (!found.empty()) row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(found.front());
  });
  return row;
}

}  // namespace

AlbumBackupEngine::AlbumBackupEngine()
    : autoSaveQueue_(ns::DispatchQueue::serial("autoSave.queue")),
      clickGuard_(std::make_shared<AlbumBackupScan::ClickGuard>()) {}

AlbumBackupEngine::~AlbumBackupEngine() = default;

BackupKinds AlbumBackupEngine::kindsBeingSwitchedOn() const {
  const DataStoreCore& store = engineStore();
  const BackupKinds saved = kindsInPhotoInfoFile();
  return {store.isAutoSavePhotoOpen() && !saved.photo, store.isAutoSaveVideoOpen() && !saved.video};
}

void AlbumBackupEngine::switchingOnFailed(BackupKinds kinds) {
  if (!kinds.any()) return;
  DataStoreCore& store = engineStore();
  if (kinds.photo) store.setIsAutoSavePhotoOpen(false);
  if (kinds.video) store.setIsAutoSaveVideoOpen(false);
  ns::Log("album backup: its folder could not be prepared; the backup switched on is off again");
  const BackupKinds saved = kindsInPhotoInfoFile();
  if ((kinds.photo && saved.photo) || (kinds.video && saved.video)) storeBackupState();
  // A header laid out while the kind was on would still say it is done.
  showBackupSwitches();
}

ns::Array AlbumBackupEngine::existPhotoArr() const {
  std::lock_guard lock(foundMutex_);
  return existPhotoArr_;
}
void AlbumBackupEngine::setExistPhotoArr(ns::Array entries) {
  std::lock_guard lock(foundMutex_);
  existPhotoArr_ = std::move(entries);
}
std::optional<ns::Dictionary> AlbumBackupEngine::folderDic() const {
  std::lock_guard lock(foundMutex_);
  return folderDic_;
}
void AlbumBackupEngine::setFolderDic(std::optional<ns::Dictionary> entry) {
  std::lock_guard lock(foundMutex_);
  folderDic_ = std::move(entry);
}
std::vector<std::shared_ptr<DocPhotoAutoUpload>> AlbumBackupEngine::autoSaveArray() const {
  std::lock_guard lock(foundMutex_);
  return autoSaveArray_;
}

void AlbumBackupEngine::onRecords(const std::function<void()>& change) const {
  if (auto context = recordContext()) {
    context->performBlockAndWait(change);
  } else {
    change();
  }
}

void AlbumBackupEngine::changeAndSave(const std::function<void()>& change) {
  auto context = recordContext();
  if (!context) {
    change();
    return;
  }
  context->performBlockAndWait([&] {
    change();
    context->save();
  });
}

// ---------------------------------------------------------------- queries

std::optional<std::vector<std::shared_ptr<DocPhotoAutoUpload>>> AlbumBackupEngine::fetchRequestDocPhotoArray_fetchType(
    std::int64_t kind, const std::optional<std::string>& type) const {
  const DataStoreCore& store = engineStore();
  const auto name = engineScan::rowsTemplate(kind, type, store.isAutoSavePhotoOpen(), store.isAutoSaveVideoOpen());
  if (!name || !recordContext()) return std::nullopt;
  return rowsOfTemplate(*name);
}

std::shared_ptr<DocPhotoAutoUpload> AlbumBackupEngine::getIsUploading() const {
  auto rows = fetchRequestDocPhotoArray_fetchType(1, std::nullopt);
  return rows && !rows->empty() ? rows->front() : nullptr;
}

std::shared_ptr<DocPhotoAutoUpload> AlbumBackupEngine::getIsWaiting() const { return earliestOfKind(3); }

std::shared_ptr<DocPhotoAutoUpload> AlbumBackupEngine::getIsPaused() const { return earliestOfKind(6); }

std::shared_ptr<DocPhotoAutoUpload> AlbumBackupEngine::earliestOfKind(std::int64_t kind) const {
  const DataStoreCore& store = engineStore();
  const auto name = engineScan::rowsTemplate(kind, std::nullopt, store.isAutoSavePhotoOpen(), store.isAutoSaveVideoOpen());
  auto context = recordContext();
  if (!name || !context) return nullptr;
  return earliestRowOf(context, *name);
}

std::size_t AlbumBackupEngine::countOfKind(std::int64_t kind, const std::optional<std::string>& type) const {
  const DataStoreCore& store = engineStore();
  const auto name = engineScan::rowsTemplate(kind, type, store.isAutoSavePhotoOpen(), store.isAutoSaveVideoOpen());
  return name ? TreeFetch::countTemplate(recordContext(), *name) : 0;
}

void AlbumBackupEngine::setStatusInStore(const std::shared_ptr<DocPhotoAutoUpload>& record, std::int64_t status) {
  if (!record) return;
  onRecords([&] { record->setStatus(status); });
}

void AlbumBackupEngine::tellHeaderStatusOnMain(std::int64_t code) {
  std::weak_ptr<AlbumBackupEngine> weak = engineSelf();
  ns::DispatchQueue::main()->async([weak, code] {
    if (auto self = weak.lock()) self->headerStatus(code);
  });
}

// ---------------------------------------------------------------- the scan

void AlbumBackupEngine::scanLibrary(
    const std::string& type,
    const std::function<void(ph::AssetMediaType, const std::function<void(const ph::Asset&)>&)>& read) {
  DataStoreCore& store = engineStore();
  const bool photoOn = store.isAutoSavePhotoOpen();
  const bool videoOn = store.isAutoSaveVideoOpen();
  if (!photoOn && !videoOn) return;
  // Without a store the marks would move past items that got no record.
  if (!recordContext()) return;
  // What the library holds of the kinds scanned, as the records name it: a
  // failed item still there is tried once more. Noted only when a record
  // failed: a large library's names would be held for nothing.
  std::set<std::string> present;
  const bool anyFailed = engineScan::hasFailedRecords(recordContext());
  auto reading = [&](ph::AssetMediaType kind, const engineScan::AssetVisitor& each) {
    read(kind, [&](const ph::Asset& item) {
      if (anyFailed) present.insert(assetAsRecorded(item).localIdentifier);
      each(item);
    });
  };
  engineScan::scan(
      *this, type, photoOn, videoOn, reading,
      [this](const std::vector<ph::Asset>& assets, bool firstScan) {
        const std::size_t before = autoSaveArray().size();
        if (firstScan) {
          makeUploadModelWithArray(assets);
        } else {
          makeUploadModelWithArrayNewAlbum(assets);
        }
        return autoSaveArray().size() - before;
      },
      [this] { storeBackupState(); });
  if (const std::size_t again = engineScan::makeFailedRecordsWaitAgain(recordContext(), present))
    ns::Log("album backup: " + std::to_string(again) + " failed item(s) wait again");
  headerAfterScan();
  countWhatIsLeft();
  if (store.isAutoSavePhotoOpen() || store.isAutoSaveVideoOpen()) readyToUploadNext();
}

void AlbumBackupEngine::makeUploadModelWithArray(const std::vector<ph::Asset>& assets) { makeRecordsFrom(assets, true); }

void AlbumBackupEngine::makeUploadModelWithArrayNewAlbum(const std::vector<ph::Asset>& assets) {
  // Stored at once as well: the marks move past these items right after.
  makeRecordsFrom(assets, false);
}

ph::Asset AlbumBackupEngine::assetAsRecorded(const ph::Asset& asset) const { return asset; }

void AlbumBackupEngine::makeRecordsFrom(const std::vector<ph::Asset>& assets, bool compareWithFolder) {
  std::vector<ph::Asset> recorded;
  recorded.reserve(assets.size());
  for (const auto& asset : assets) recorded.push_back(assetAsRecorded(asset));
  const ns::Array folder = compareWithFolder ? existPhotoArr() : ns::Array{};
  auto made = engineScan::makeRecords(recordContext(), recorded, uploadPathID(), compareWithFolder ? &folder : nullptr,
                                      recordsKeepFileSize());
  std::lock_guard lock(foundMutex_);
  autoSaveArray_.insert(autoSaveArray_.end(), made.begin(), made.end());
}

// ---------------------------------------------------------------- the queue

void AlbumBackupEngine::pauseRecordLeftUploading(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  // No road is in flight here, so the pause flag is left alone: toggling it
  // would undo a user's pause made meanwhile.
  cancelAutoUploadRequests();
  setStatusInStore(record, engineScan::kPaused);
  storeRecords();
}

void AlbumBackupEngine::readyToUploadNext() {
  // Takes are made on the queue only, so two cannot both find the record
  // free; the road's own steps run there too.
  if (!autoSaveQueue_->isCurrent()) {
    std::weak_ptr<AlbumBackupEngine> weak = engineSelf();
    autoSaveQueue_->async([weak] {
      if (auto self = weak.lock()) self->readyToUploadNext();
    });
    return;
  }
  DataStoreCore& store = engineStore();
  if (!store.sFlagIsLogin()) return;
  std::weak_ptr<AlbumBackupEngine> weak = engineSelf();
  if (isCanceled()) {
    countWhatIsLeft();
    ns::DispatchQueue::main()->async([weak] {
      if (auto self = weak.lock()) self->headerShowPaused();
    });
    showTransferMarks();
    return;
  }
  if (roadInFlight()) return;
  markBackupRunning(true);
  if (auto left = getIsUploading()) pauseRecordLeftUploading(left);
  auto next = getIsPaused();
  if (!next) next = getIsWaiting();
  if (!next) {
    ns::Log("无要上传的，则备份完成");
    countWhatIsLeft();
    // A take begun meanwhile (a sign-in's scan, the network's return) shows
    // its own state: "done" is not drawn over it.
    ns::DispatchQueue::main()->async([weak, atRest = TransferRun::ofBackupAtRest(engineSelf())] {
      auto self = weak.lock();
      if (!self || !atRest.goesOn()) return;
      self->headerStatus(engineScan::kSucceeded);
      self->headerBytes(0, 0, engineScan::kSucceeded, atRest);
    });
    markBackupRunning(false);
    return;
  }
  const auto folder = uploadPathID();
  if (next->parentDocID() != folder) {
    onRecords([&] { next->setParentDocID(folder); });
    storeRecords();
  }
  showTransferMarks();
  switch (engineScan::networkStepFor(albumEngineReachability(), store.isAutoSaveWiFiOnly())) {
    case engineScan::NetworkStep::ParkForNetwork:
      setStatusInStore(next, engineScan::kWaitingForNetwork);
      storeRecords();
      countWhatIsLeft();
      tellHeaderStatusOnMain(engineScan::kWaitingForNetwork);
      break;
    case engineScan::NetworkStep::ParkForWiFi:
      setStatusInStore(next, engineScan::kWaitingForWiFi);
      storeRecords();
      countWhatIsLeft();
      tellHeaderStatusOnMain(engineScan::kWaitingForWiFi);
      break;
    case engineScan::NetworkStep::Start: {
      cancelAutoUploadRequests();
      countWhatIsLeft();
      tellHeaderStatusOnMain(engineScan::kUploading);
      const std::uint64_t road = beginRoad(next);
      autoSaveQueue_->async([weak, next, road] {
        auto self = weak.lock();
        if (self && self->isRoad(road)) self->getAssetRepresentationWith(next);
      });
      break;
    }
    case engineScan::NetworkStep::Nothing: break;
  }
}

void AlbumBackupEngine::autoSaveStart() {
  setIsCanceled(false);
  storeBackupState();
  readyToUploadNext();
}

void AlbumBackupEngine::autoSavePause() {
  if (!engineStore().sFlagIsLogin()) {
    // Nothing of a signed-out road goes on; the next sign-in takes again.
    stopRoad();
    return;
  }
  setIsCanceled(true);
  storeBackupState();
  // The record in flight is paused even when its kind was switched off.
  auto inFlight = currentUpload();
  stopRoad();
  if (!inFlight) inFlight = getIsUploading();
  if (inFlight) {
    setStatusInStore(inFlight, engineScan::kPaused);
    storeRecords();
  }
  tellHeaderStatusOnMain(engineScan::kPaused);
}

bool AlbumBackupEngine::changeFlagWhenClickBtn() { return clickGuard_->changeFlagWhenClickBtn(); }

void AlbumBackupEngine::delayClick() { clickGuard_->delayClick(); }

void AlbumBackupEngine::clickPauseBtn() {
  if (!changeFlagWhenClickBtn()) return;
  if (isCanceled()) {
    autoSaveStart();
  } else {
    autoSavePause();
  }
}

void AlbumBackupEngine::onePhotoUploadFinishWith(const std::shared_ptr<ns::Object>& answer) {
  if (!autoSaveQueue_->isCurrent()) {
    std::weak_ptr<AlbumBackupEngine> weak = engineSelf();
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

void AlbumBackupEngine::handleNetChangeWith(const ns::Notification& notification) {
  // A pause by the user outlasts network changes.
  if (isCanceled()) return;
  auto monitor = std::static_pointer_cast<kit::Reachability>(notification.objectRef);
  const std::int64_t status =
      monitor ? static_cast<std::int64_t>(monitor->currentReachabilityStatus()) : albumEngineReachability();
  switch (status) {
    case kit::kNetworkNotReachable: {
      setIsCanceled(true);
      stopRoad();
      if (auto inFlight = getIsUploading()) {
        setStatusInStore(inFlight, engineScan::kWaitingForNetwork);
        storeRecords();
      }
      std::weak_ptr<AlbumBackupEngine> weak = engineSelf();
      ns::DispatchQueue::main()->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->headerStatus(engineScan::kWaitingForNetwork);
        self->setIsCanceled(false);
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

bool AlbumBackupEngine::parkedForNetwork(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  if (albumEngineReachability() != kit::kNetworkNotReachable) return false;
  stopRoad();
  setStatusInStore(record, engineScan::kWaitingForNetwork);
  storeRecords();
  countWhatIsLeft();
  tellHeaderStatusOnMain(engineScan::kWaitingForNetwork);
  return true;
}

void AlbumBackupEngine::pauseUploadWhenWiFiOnly() {
  if (albumEngineReachability() != kit::kNetworkReachableViaCellular || isCanceled()) return;
  // The record stays at 3: the next take, on Wi-Fi again, takes it first.
  stopRoad();
  headerStatus(engineScan::kWaitingForWiFi);
}

void AlbumBackupEngine::refreshFolderIfNeed(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  if (!record) return;
  const auto parentID = record->parentDocID();
  if (!parentID || !record->docID()) return;
  DataStoreCore& store = engineStore();
  auto markForRefresh = [&store](const std::string& folderID) {
    ns::Array queued = store.viewShouldUpdateArr();
    if (UploadControl::addFolderToRefreshList(queued, folderID)) store.setViewShouldUpdateArr(std::move(queued));
  };
  if (transferStackDepth() <= 1) {
    if (addRowInDocumentsFolder(record)) return;
    if (store.isDeletingAllUploadFile()) {
      ns::Log("正在删除----------");
      return;
    }
    if (!putInDocumentTree(record) || parentID->empty()) return;
    markForRefresh(*parentID);
    return;
  }
  addRowInTransferFolder(record);
  if (!parentID->empty()) markForRefresh(*parentID);
}

void AlbumBackupEngine::changeFinishTimeWhenLogout() {
  auto markFor = [this](const char* type) -> std::optional<std::int64_t> {
    auto succeeded = fetchRequestDocPhotoArray_fetchType(7, std::string(type));
    auto all = fetchRequestDocPhotoArray_fetchType(8, std::string(type));
    return engineScan::markBeforeSignOut(succeeded.value_or(std::vector<std::shared_ptr<DocPhotoAutoUpload>>{}),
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

void AlbumBackupEngine::dimissAlert(const std::shared_ptr<ui::AlertView>& alert) {
  if (!alert) return;
  ns::DispatchQueue::main()->async([alert] { alert->dismissWithClickedButtonIndex_animated(alert->cancelButtonIndex(), true); });
}

// ---------------------------------------------------------------- progress

void AlbumBackupEngine::partUploadDidSendBodyData_ofDataSize(std::int64_t bytesSent, std::int64_t dataSize,
                                                              const std::shared_ptr<ns::URLSessionTask>& task) {
  const DataStoreCore& store = engineStore();
  if (!store.sFlagIsLogin() || (!store.isAutoSavePhotoOpen() && !store.isAutoSaveVideoOpen())) return;
  auto sent = countPartBytesSent(task, bytesSent, dataSize);
  if (!sent) return;
  // The header draws on the main queue, where a stop (a pause, Wi-Fi only,
  // the network gone, a sign-out, the next asset) may already have shown
  // its own state: a part no longer in flight by then changes nothing.
  headerBytes(*sent, dataSize, engineScan::kUploading, TransferRun::ofBackupPart(engineSelf(), task));
}
