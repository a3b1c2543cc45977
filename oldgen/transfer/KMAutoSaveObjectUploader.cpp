#include "oldgen/transfer/KMAutoSaveObjectUploader.h"

#include "platform/kits/reachability/Reachability.h"

#include <charconv>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/AlbumBackupScan.h"
#include "common/transfer/UploadSteps.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/photos/PhotoLibrary.h"

KMAutoSaveObjectUploader::KMAutoSaveObjectUploader()
    : autoSaveQueue_(ns::DispatchQueue::serial("autoSave.queue")),
      clickGuard_(std::make_shared<AlbumBackupScan::ClickGuard>()) {}

void KMAutoSaveObjectUploader::changeRecordAndSave(const std::function<void()>& change) {
  auto op = KMData::sharedInstance()->coreDataOperator();
  auto context = op ? op->managedObjectContext() : nullptr;
  if (!context) {
    change();
    return;
  }
  context->performBlockAndWait([&] {
    change();
    context->save();
  });
}

std::shared_ptr<KMAutoSaveObjectUploader> KMAutoSaveObjectUploader::shareManger() {
  static ns::SharedInstance<KMAutoSaveObjectUploader> instance;
  return instance.get([] { return std::make_shared<KMAutoSaveObjectUploader>(); });
}

void KMAutoSaveObjectUploader::checkAlbumForStartBackupType(const std::string& type) {
  auto store = KMData::sharedInstance();
  const bool photoOn = store->isAutoSavePhotoOpen();
  const bool videoOn = store->isAutoSaveVideoOpen();
  if (!photoOn && !videoOn) return;
  const auto status = ph::PhotoLibrary::authorizationStatus();
  if (status != ph::AuthorizationStatus::Authorized && status != ph::AuthorizationStatus::Limited) {
    ns::Log("访问失败");
    return;
  }
  auto op = store->coreDataOperator();
  auto context = op ? op->managedObjectContext() : nullptr;
  // Without a store the marks would move past items that got no record.
  if (!context) return;
  // The old backup never compares with the folder.
  AlbumBackupScan::scan(
      *this, type, photoOn, videoOn, AlbumBackupScan::readCameraRoll,
      [this, context](const std::vector<ph::Asset>& assets, bool) {
        return AlbumBackupScan::makeRecords(context, assets, uploadPathID(), nullptr, true).size();
      },
      [store] { store->savePhotoInfoToFile(); });
}

namespace {

std::vector<std::shared_ptr<DocPhotoAutoUpload>> rowsOf(const std::optional<std::string>& name) {
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> rows;
  if (!name) return rows;
  for (const auto& object : KMData::getFetchResultWithFetchName_withFetchVariables(*name, std::nullopt))
    if (auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object)) rows.push_back(row);
  return rows;
}

std::optional<std::int64_t> markOf(const std::string& type) {
  return AlbumBackupScan::markBeforeSignOut(rowsOf(AlbumBackupScan::rowsTemplate(7, type, false, false)),
                                            rowsOf(AlbumBackupScan::rowsTemplate(8, type, false, false)));
}

void logFinishTime(const std::optional<std::int64_t>& time) {
  ns::Log("finishTime =====" + (time ? std::to_string(*time) : std::string("(null)")));
}

}  // namespace

void KMAutoSaveObjectUploader::changeFinishTimeWhenLogout() {
  logFinishTime(finishTime());
  if (finishTime())
    if (auto mark = markOf("photo")) setFinishTime(mark);
  if (videoFinishTime())
    if (auto mark = markOf("video")) setVideoFinishTime(mark);
  logFinishTime(finishTime());
  KMData::sharedInstance()->savePhotoInfoToFile();
}

std::shared_ptr<DocPhotoAutoUpload> KMAutoSaveObjectUploader::getIsUploading() const {
  auto store = KMData::sharedInstance();
  auto rows = rowsOf(AlbumBackupScan::rowsTemplate(1, std::nullopt, store->isAutoSavePhotoOpen(),
                                                   store->isAutoSaveVideoOpen()));
  return rows.empty() ? nullptr : rows.front();
}

void KMAutoSaveObjectUploader::autoSavePause() {
  auto store = KMData::sharedInstance();
  if (!store->sFlagIsLogin()) return;
  setIsCanceled(true);
  store->savePhotoInfoToFile();
  auto inFlight = currentUpload();
  stopRoad();
  if (!inFlight) inFlight = getIsUploading();
  if (inFlight) changeRecordAndSave([&] { inFlight->setStatus(AlbumBackupScan::kPaused); });
  ns::DispatchQueue::main()->async([header = TransferViewController::sharedManager()->uploadController()] {
    header->changeStatusImageWith(AlbumBackupScan::kPaused);
    header->changeAutoSaveStatusTxtWith(AlbumBackupScan::kPaused);
  });
}

void KMAutoSaveObjectUploader::pauseUploadWhenWiFiOnly() {
  const auto network = kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus();
  if (network != kit::kNetworkReachableViaCellular || isCanceled()) return;
  // Not marked paused: the next take, on Wi-Fi again, goes on with it.
  stopRoad();
  ns::DispatchQueue::main()->async([header = TransferViewController::sharedManager()->uploadController()] {
    header->changeStatusImageWith(AlbumBackupScan::kWaitingForWiFi);
    header->changeAutoSaveStatusTxtWith(AlbumBackupScan::kWaitingForWiFi);
  });
}

bool KMAutoSaveObjectUploader::changeFlagWhenClickBtn() { return clickGuard_->changeFlagWhenClickBtn(); }

void KMAutoSaveObjectUploader::delayClick() { clickGuard_->delayClick(); }

void KMAutoSaveObjectUploader::clickPauseBtn() {
  if (!changeFlagWhenClickBtn()) return;
  if (isCanceled())
    autoSaveStart();
  else
    autoSavePause();
}

void KMAutoSaveObjectUploader::autoSaveStart() {
  setIsCanceled(false);
  KMData::sharedInstance()->savePhotoInfoToFile();
}

namespace {

std::shared_ptr<UploadViewController> backupHeader() {
  return TransferViewController::sharedManager()->uploadController();
}

// The parts recorded so far; a stored index that is no count is none.
std::uint64_t recordedParts(const DocPhotoAutoUpload& record) {
  const auto index = record.currentPartIndex();
  if (!index || index->empty()) return 0;
  std::uint64_t parts = 0;
  const char* end = index->data() + index->size();
  auto [at, failed] = std::from_chars(index->data(), end, parts);
  return failed == std::errc() && at == end ? parts : 0;
}

}  // namespace

void KMAutoSaveObjectUploader::sendEtagAndSendNextPart_inTask(const std::optional<ns::Dictionary>& etagDic,
                                                              const std::shared_ptr<ns::URLSessionTask>& task) {
  auto record = currentUpload();
  if (!task || !record || !isCheckedPartTask(task) || !isRoadOf(record)) return;
  std::optional<std::string> etag;
  if (etagDic) {
    const ns::Value* value = etagDic->find("Etag");
    if (value && value->isString()) etag = value->string();
  }
  const std::uint64_t part = recordedParts(*record) + 1;
  const ns::Value kept = record->messageDic();
  ns::Dictionary table = kept.isDictionary() ? kept.dictionary() : ns::Dictionary{};
  UploadSteps::recordPart(table, part, etag, task->countOfBytesSent());
  const float progress = uploadProgress();
  const std::int64_t sent = uploadedLength();
  changeRecordAndSave([&] {
    record->setCurrentPartIndex(std::to_string(part));
    record->setMessageDic(ns::Value(table));
    record->setProgress(static_cast<double>(progress));
    record->setUploadedSize(sent);
  });
  setAutoUploadRequestArr({});
  stopRoad();
}

void KMAutoSaveObjectUploader::onePhotoUploadFinishWith(const std::shared_ptr<ns::Object>& answer) {
  if (!autoSaveQueue_->isCurrent()) {
    autoSaveQueue_->async([answer] { shareManger()->onePhotoUploadFinishWith(answer); });
    return;
  }
  stopRoad();
  backupHeader()->changeAutoSaveNumberLeft();
}

void KMAutoSaveObjectUploader::partUploadDidSendBodyData_ofDataSize(std::int64_t bytesSent, std::int64_t dataSize) {
  auto store = KMData::sharedInstance();
  if (!store->sFlagIsLogin() || (!store->isAutoSavePhotoOpen() && !store->isAutoSaveVideoOpen())) return;
  auto sent = countPartBytesSent(bytesSent, dataSize);
  if (!sent) return;
  backupHeader()->updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(*sent, dataSize, AlbumBackupScan::kUploading);
}

ns::Array KMAutoSaveObjectUploader::existPhotoArr() const {
  std::lock_guard lock(folderMutex_);
  return existPhotoArr_;
}
void KMAutoSaveObjectUploader::setExistPhotoArr(ns::Array entries) {
  std::lock_guard lock(folderMutex_);
  existPhotoArr_ = std::move(entries);
}
std::optional<ns::Dictionary> KMAutoSaveObjectUploader::folderDic() const {
  std::lock_guard lock(folderMutex_);
  return folderDic_;
}
void KMAutoSaveObjectUploader::setFolderDic(std::optional<ns::Dictionary> entry) {
  std::lock_guard lock(folderMutex_);
  folderDic_ = std::move(entry);
}
