#include "oldgen/transfer/KMAutoSaveObjectUploader.h"

#include "common/model/FolderStructEntities.h"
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
  // The old backup sends no parts of its own yet: only the row is paused.
  auto inFlight = getIsUploading();
  if (!inFlight) return;
  auto op = store->coreDataOperator();
  auto context = op ? op->managedObjectContext() : nullptr;
  if (!context) return;
  context->performBlockAndWait([&] {
    inFlight->setStatus(AlbumBackupScan::kPaused);
    context->save();
  });
}
