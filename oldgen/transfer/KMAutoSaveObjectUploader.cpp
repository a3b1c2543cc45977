#include "oldgen/transfer/KMAutoSaveObjectUploader.h"

#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/AlbumBackupScan.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Log.h"
#include "platform/photos/PhotoLibrary.h"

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

void KMAutoSaveObjectUploader::autoSavePause() {
  auto store = KMData::sharedInstance();
  if (!store->sFlagIsLogin()) return;
  setIsCanceled(true);
  store->savePhotoInfoToFile();
}

namespace {

std::vector<std::shared_ptr<DocPhotoAutoUpload>> backupRows(const std::string& infix, const char* suffix) {
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> rows;
  for (const auto& object :
       KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCPHOTOAUTOUPLOAD" + infix + suffix, std::nullopt))
    if (auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object)) rows.push_back(row);
  return rows;
}

std::optional<std::int64_t> markOf(const std::string& infix) {
  return AlbumBackupScan::markBeforeSignOut(backupRows(infix, "_SUCCESS"), backupRows(infix, "_ALL"));
}

void logFinishTime(const std::optional<std::int64_t>& time) {
  ns::Log("finishTime =====" + (time ? std::to_string(*time) : std::string("(null)")));
}

}  // namespace

void KMAutoSaveObjectUploader::changeFinishTimeWhenLogout() {
  logFinishTime(finishTime());
  if (finishTime())
    if (auto mark = markOf("")) setFinishTime(mark);
  if (videoFinishTime())
    if (auto mark = markOf("_VIDEO")) setVideoFinishTime(mark);
  logFinishTime(finishTime());
  KMData::sharedInstance()->savePhotoInfoToFile();
}
