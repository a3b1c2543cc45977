#include "oldgen/transfer/KMAutoSaveObjectUploader.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/photos/PhotoLibrary.h"

namespace {

std::int64_t microseconds(double seconds) { return static_cast<std::int64_t>(std::trunc(seconds * 1000000.0)); }

bool isNew(const ph::Asset& asset, std::int64_t cutOff) {
  return cutOff == 0 || microseconds(asset.creationDate.timeIntervalSince1970()) > cutOff;
}

std::int64_t fileSize(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace

std::shared_ptr<KMAutoSaveObjectUploader> KMAutoSaveObjectUploader::shareManger() {
  static ns::SharedInstance<KMAutoSaveObjectUploader> instance;
  return instance.get([] { return std::make_shared<KMAutoSaveObjectUploader>(); });
}

void KMAutoSaveObjectUploader::checkAlbumForStartBackupType(const std::string& type) {
  auto store = KMData::sharedInstance();
  const bool photoOn = store->isAutoSavePhotoOpen();
  const bool videoOn = store->isAutoSaveVideoOpen();
  if (!photoOn && !videoOn) return;
  const bool photos = type == "photo" || (type == "isAll" && photoOn);
  const bool videos = type == "video" || (type == "isAll" && videoOn);
  const std::int64_t photoCutOff = finishTime().value_or(0);
  const std::int64_t videoCutOff = videoFinishTime().value_or(0);

  const auto status = ph::PhotoLibrary::authorizationStatus();
  if (status != ph::AuthorizationStatus::Authorized && status != ph::AuthorizationStatus::Limited) {
    ns::Log("访问失败");
    return;
  }
  std::vector<ph::Asset> collected;
  bool photoFound = false, videoFound = false;
  for (const auto& asset : ph::PhotoLibrary::sharedPhotoLibrary()->fetchAllAssets()) {
    if (asset.mediaType == ph::AssetMediaType::Image && photos && isNew(asset, photoCutOff)) {
      collected.push_back(asset);
      photoFound = true;
    } else if (asset.mediaType == ph::AssetMediaType::Video && videos && isNew(asset, videoCutOff)) {
      collected.push_back(asset);
      videoFound = true;
    }
  }

  if (!collected.empty()) {
    auto context = store->coreDataOperator()->managedObjectContext();
    if (context) {
      const auto parent = uploadPathID();
      context->performBlockAndWait([&] {
        for (const auto& asset : collected) {
          auto record = std::dynamic_pointer_cast<DocPhotoAutoUpload>(
              cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(
                  DocPhotoAutoUpload::kEntityName, context));
          if (!record) continue;
          record->setDocName(asset.fileName);
          record->setParentDocID(parent);
          record->setDataSize(fileSize(asset.path));
          record->setFileUrl(asset.localIdentifier);
          record->setPropertyType(static_cast<std::int64_t>(asset.mediaType));
          record->setStatus(0);
          record->setUploadDate(asset.creationDate);
        }
        context->save();
      });
    }
  }
  const std::int64_t now = microseconds(ns::Clock::now());
  if (photos && photoFound) setFinishTime(now);
  if (videos && videoFound) setVideoFinishTime(now);
  store->savePhotoInfoToFile();
}
