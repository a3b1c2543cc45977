// What the upload list's album backup suites stand on: the new engine at
// rest with the backup folder set, video backup on over any network, the
// list showing its header, and items of the camera roll seeded with bytes no
// other seed repeats.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "platform/photos/PhotoLibrary.h"
#include "shell/Target_PXDAutoSave.h"
#include "tests/PXDController/uploadlist/UploadListFixture.h"
#include "tests/support/AlbumBackupEngineReset.h"

namespace uploadlisttest {

class BackupListFixture : public UploadListFixture {
 protected:
  void SetUp() override {
    UploadListFixture::SetUp();
    Target_PXDAutoSave::registerWithRouter();
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    engine_ = PXDAutoSaveObjectUploader::shareManger();
    engine_->stopRoad();
    engine_->setIsCanceled(false);
    engine_->setUploadedLength(0);
    engine_->setUploadRefreshCount(0);
    engine_->setUploadPathID(folder_);
    store_->setIsAutoSaveWiFiOnly(false);
    store_->setIsAutoSaveVideoOpen(true);
    list_->showAutoSaveHeaderView();
    list_->refreshDataView();
    ui::Automation::settle();
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) made no engine.
    if (engine_) {
      corvane::test::endAlbumBackupOfTest(*engine_, *context_);
      store_->setIsAutoSaveWiFiOnly(true);
    }
    UploadListFixture::TearDown();
  }
  void settleEngine() { corvane::test::drainAlbumBackupQueue(*engine_); }

  struct Seeded {
    std::string id;
    std::string path;
  };
  // An item of the camera roll of that kind, created at that second.
  Seeded seed(ph::AssetMediaType type, const std::string& name, std::size_t size, double createdAt,
              std::uint64_t subtypes = 0) {
    const std::string path = home_.file("files/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string bytes(size, '\0');
    std::uint32_t x = static_cast<std::uint32_t>(createdAt) ^ static_cast<std::uint32_t>(size);
    for (auto& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<char>(x >> 24);
    }
    std::ofstream(path, std::ios::binary) << bytes;
    std::string id;
    EXPECT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          id = r.creationRequestForAssetWithResources(
              type, subtypes,
              {{type == ph::AssetMediaType::Image ? ph::AssetResourceType::Photo : ph::AssetResourceType::Video, path}});
          ph::AssetProperties properties;
          properties.creationDate = ns::Date::dateWithTimeIntervalSince1970(createdAt);
          r.setProperties_forAsset(properties, id);
        },
        nullptr));
    return {id, path};
  }
  Seeded seedVideo(const std::string& name, std::size_t size, double createdAt) {
    return seed(ph::AssetMediaType::Video, name, size, createdAt);
  }
  // The record the scans made of a seeded item, by its library id.
  std::shared_ptr<DocPhotoAutoUpload> recordOf(const std::string& id) {
    for (const auto& object : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
      if (auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object); row && row->fileUrl() == id) return row;
    return nullptr;
  }
  std::shared_ptr<DocPhotoAutoUpload> recordOf(const Seeded& seeded) { return recordOf(seeded.id); }

  std::shared_ptr<PXDAutoSaveObjectUploader> engine_;
};

}  // namespace uploadlisttest
