#include "newgen/transfer/PXDAutoSaveObjectUploader.h"

#include <cmath>

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDFetchTemplateRunner.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

constexpr double kClickStep = 0.5;
constexpr std::int64_t kBackupUploading = 3;
constexpr std::int64_t kBackupPaused = 2;
constexpr std::int64_t kBackupWaitingForNetwork = 11;

// The template suffix of a record query kind; null for a kind without one.
const char* backupQuerySuffix(std::int64_t kind) {
  switch (kind) {
    case 1: return "_UPLOADING";
    case 2: return "_NEEDUPLOAD";
    case 3: return "_WAITING";
    case 6: return "_PAUSE";
    case 7: return "_SUCCESS";
    case 8: return "_ALL";
    default: return nullptr;
  }
}

std::int64_t backupMicroseconds(double seconds) { return static_cast<std::int64_t>(std::trunc(seconds * 1000000.0)); }

void storeBackupRecords() { PXDData::sharedInstance()->saveUploadFileToCoreData(); }

}  // namespace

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

// ---------------------------------------------------------------- queries

std::optional<std::vector<std::shared_ptr<DocPhotoAutoUpload>>> PXDAutoSaveObjectUploader::fetchRequestDocPhotoArray_fetchType(
    std::int64_t kind, const std::optional<std::string>& type) const {
  auto store = PXDData::sharedInstance();
  const bool photoOn = store->isAutoSavePhotoOpen();
  const bool videoOn = store->isAutoSaveVideoOpen();
  const bool typed = type && !type->empty();
  if (!photoOn && !videoOn && !typed) return std::nullopt;
  std::string infix;
  if (typed) {
    if (*type == "video") infix = "_VIDEO";
    if (*type == "isAll") infix = "_ISALL";
  } else if (photoOn && videoOn) {
    infix = "_ISALL";
  } else if (videoOn) {
    infix = "_VIDEO";
  }
  const char* suffix = backupQuerySuffix(kind);
  if (!suffix) return std::nullopt;
  auto op = store->coreDataOperator();
  if (!op) return std::nullopt;
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> rows;
  for (const auto& object : PXDFetchTemplateRunner::getFetchResultWithFetchName_withFetchVariables(
           *op, "FETCH_DOCPHOTOAUTOUPLOAD" + infix + suffix, std::nullopt)) {
    if (auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object)) rows.push_back(row);
  }
  return rows;
}

std::shared_ptr<DocPhotoAutoUpload> PXDAutoSaveObjectUploader::getIsUploading() const {
  auto rows = fetchRequestDocPhotoArray_fetchType(1, std::nullopt);
  return rows && !rows->empty() ? rows->front() : nullptr;
}

// ---------------------------------------------------------------- commands

void PXDAutoSaveObjectUploader::checkAlbumForStartBackupType(const std::string& type) { (void)type; }

void PXDAutoSaveObjectUploader::autoSavePause() {
  auto store = PXDData::sharedInstance();
  if (!store->sFlagIsLogin()) return;
  setIsCanceled(true);
  store->savePhotoInfoToFile();
  if (auto inFlight = getIsUploading()) {
    inFlight->setStatus(kBackupPaused);
    storeBackupRecords();
  }
}

void PXDAutoSaveObjectUploader::autoSaveStart() {
  setIsCanceled(false);
  PXDData::sharedInstance()->savePhotoInfoToFile();
}

void PXDAutoSaveObjectUploader::changeFinishTimeWhenLogout() {
  // Per kind: the newest confirmed upload, else one before the oldest record.
  auto markFor = [this](const char* type) -> std::optional<std::int64_t> {
    auto latestOf = [](const std::vector<std::shared_ptr<DocPhotoAutoUpload>>& rows, bool newest) {
      std::optional<double> pick;
      for (const auto& row : rows) {
        auto date = row->uploadDate();
        if (!date) continue;
        double t = date->timeIntervalSince1970();
        if (!pick || (newest ? t > *pick : t < *pick)) pick = t;
      }
      return pick;
    };
    auto succeeded = fetchRequestDocPhotoArray_fetchType(7, type);
    if (succeeded && !succeeded->empty()) {
      if (auto newest = latestOf(*succeeded, true)) return backupMicroseconds(*newest);
      return std::nullopt;
    }
    auto all = fetchRequestDocPhotoArray_fetchType(8, type);
    if (all && !all->empty()) {
      if (auto oldest = latestOf(*all, false))
        return static_cast<std::int64_t>(std::trunc(*oldest * 1000000.0 - 1));
    }
    return std::nullopt;
  };
  if (finishTime()) {
    if (auto mark = markFor("photo")) setFinishTime(mark);
  }
  if (videoFinishTime()) {
    if (auto mark = markFor("video")) setVideoFinishTime(mark);
  }
  PXDData::sharedInstance()->savePhotoInfoToFile();
}

bool PXDAutoSaveObjectUploader::changeFlagWhenClickBtn() {
  {
    std::lock_guard lock(clickMutex_);
    if (cannotClick_) {
      oneSecFlag_ = true;
      return false;
    }
    cannotClick_ = true;
  }
  std::weak_ptr<PXDAutoSaveObjectUploader> weak = weak_from_this();
  ns::dispatchAfter(kClickStep, ns::DispatchQueue::main(), [weak] {
    if (auto self = weak.lock()) self->delayClick();
  });
  return true;
}

void PXDAutoSaveObjectUploader::delayClick() {
  {
    std::lock_guard lock(clickMutex_);
    if (!oneSecFlag_) {
      cannotClick_ = false;
      return;
    }
    oneSecFlag_ = false;
  }
  std::weak_ptr<PXDAutoSaveObjectUploader> weak = weak_from_this();
  ns::dispatchAfter(kClickStep, ns::DispatchQueue::main(), [weak] {
    if (auto self = weak.lock()) self->delayClick();
  });
}

void PXDAutoSaveObjectUploader::clickPauseBtn() {
  if (!changeFlagWhenClickBtn()) return;
  if (isCanceled()) {
    autoSaveStart();
  } else {
    autoSavePause();
  }
}

void PXDAutoSaveObjectUploader::handleNetChangeWith(const ns::Notification& notification) {
  (void)notification;
  if (isCanceled()) return;
  switch (kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus()) {
    case kit::kNetworkNotReachable:
      if (auto inFlight = getIsUploading()) {
        inFlight->setStatus(kBackupWaitingForNetwork);
        storeBackupRecords();
      }
      break;
    case kit::kNetworkReachableViaCellular:
    case kit::kNetworkReachableViaWiFi: autoSaveStart(); break;
  }
}

void PXDAutoSaveObjectUploader::onePhotoUploadFinishWith(const std::shared_ptr<ns::Object>& answer) {
  (void)answer;
  ModuleRouter::sharedInstance().PXDUpload_ChangeAutoSaveNumberLeft();
}

void PXDAutoSaveObjectUploader::pauseUploadWhenWiFiOnly() {}
