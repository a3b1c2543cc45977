// Pictures and videos of the camera roll changed in the library in the
// middle of their album backup, on the new engine and the upload list's
// header: each goes whole as it is now (a removed one fails as gone) and the
// header ends saying done, all within a minute on the virtual clock; so
// does a picture changed while it is exported. One that changes at every
// take is given up after a few, told.
#include <atomic>
#include <future>
#include <mutex>

#include "PXDController/PXD_TransferModule/View/PXDMyDefineProgressView.h"
#include "common/transfer/AlbumBackupScan.h"
#include "platform/uikit/Label.h"
#include "tests/PXDController/uploadlist/BackupListFixture.h"
#include "tests/support/ChangedPictureBackup.h"

namespace uploadlisttest {
namespace {

using corvane::test::TestCorvane;

constexpr std::int64_t kPart = 4194304;
constexpr auto kSucceededRow = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded);
constexpr auto kFailedRow = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Failed);

class ChangedPictureBackupTest : public BackupListFixture {
 protected:
  void SetUp() override {
    BackupListFixture::SetUp();
    store_->setIsAutoSavePhotoOpen(true);
    store_->setNoticePresenter([this](const std::string& text, const std::string& image) {
      std::lock_guard lock(noticesMutex_);
      notices_.push_back(text + "|" + image);
    });
  }
  void TearDown() override {
    store_->setNoticePresenter(nullptr);
    BackupListFixture::TearDown();
  }

  corvane::test::ChangedPictureHands hands() {
    corvane::test::ChangedPictureHands h;
    h.seed = [this](ph::AssetMediaType type, const std::string& name, std::size_t size, double createdAt) {
      return seed(type, name, size, createdAt).id;
    };
    h.fileOf = [](const std::string& id) {
      auto asset = ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(id);
      return asset ? asset->path : std::string();
    };
    h.markScannedAt = [this](double date) {
      engine_->setFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
      engine_->setVideoFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    };
    h.scan = [this] { engine_->checkAlbumForStartBackupType("isAll"); };
    h.recordOf = [this](const std::string& id) -> corvane::test::ChangedPictureHands::Record {
      auto row = recordOf(id);
      if (!row) return {};
      return {row->status().value_or(-100), row->uploadid().value_or(""), row->docID().value_or(""),
              row->docName().value_or("")};
    };
    h.roadInFlight = [this] { return engine_->roadInFlight(); };
    h.settleEngine = [this] { settleEngine(); };
    h.notices = [this] {
      std::lock_guard lock(noticesMutex_);
      return notices_;
    };
    h.headerTitle = [this] { return list_->autoTitleLabel()->text(); };
    h.headerStatus = [this] { return list_->autoStatusLabel()->text(); };
    h.ringShown = [this] { return !list_->autoProgress()->isHidden(); };
    return h;
  }

  std::mutex noticesMutex_;
  std::vector<std::string> notices_;
};

TEST_P(ChangedPictureBackupTest, APictureChangedInTheMiddleOfItsBackupGoesWholeAsItIsNowOrFailsAsGone) {
  corvane::test::backUpChangedPictures(corvane_, hands(), 1797000000.0, kPart);
}

TEST_P(ChangedPictureBackupTest, APictureThatChangesAtEveryTakeIsGivenUpAfterAFew) {
  corvane::test::giveUpAPictureThatChangesAtEveryTake(corvane_, hands(), 1798000000.0, kPart, "自动备份失败|哭脸");
}

// Changed in the library while the engine's export reads it (its read
// waits behind another until the change is made), a picture or a slow-motion
// video: the export may hold bytes of both versions, so the item is exported
// again and goes whole as it is now on its one upload; a removed one fails
// as gone, nothing sent of it.
TEST_P(ChangedPictureBackupTest, APictureChangedWhileItIsExportedGoesWholeAsItIsNowOrFailsAsGone) {
  const auto h = hands();
  double date = 1799000000.0;
  for (const bool picture : {true, false})
  for (const auto& row : corvane::test::pictureChangeRows()) {
    const std::string name = std::string(picture ? "EXPORT-" : "SLOW-") + row.name + (picture ? ".JPG" : ".MOV");
    SCOPED_TRACE(name);
    h.markScannedAt(date);
    const Seeded seeded = picture ? seed(ph::AssetMediaType::Image, name, 3000000, date + 10)
                                  : seed(ph::AssetMediaType::Video, name, 3000000, date + 10, ph::subtype::videoHighFrameRate);
    date += 1000;
    const std::string file = h.fileOf(seeded.id);
    const auto asset = ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(seeded.id);
    ASSERT_TRUE(asset);
    const std::size_t opened = corvane_.uploadStepCount(TestCorvane::UploadStep::InitMultiUpload);
    const std::size_t ended = corvane_.uploadStepCount(TestCorvane::UploadStep::EndUpload);
    {
      // The library answers its requests one at a time: the export waits.
      std::promise<void> go;
      auto held = go.get_future().share();
      ph::ImageManager::defaultManager()->requestImageDataForAsset_resultHandler(
          *asset, [held](std::optional<ns::Data>) { held.wait(); });
      h.scan();
      ns::RunLoop::main().runUntil([&] { return engine_->roadInFlight(); });
      // The take's read has asked the library (a drain would wait for it).
      auto asked = std::make_shared<std::atomic<bool>>(false);
      engine_->autoSaveQueue()->async([asked] { *asked = true; });
      ns::RunLoop::main().runUntil([asked] { return asked->load(); });
      if (row.removes()) {
        ASSERT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
            [&](ph::ChangeRequest& r) { r.deleteAssets({seeded.id}); }, nullptr));
      } else {
        row.change(file, 100);
      }
      go.set_value();
    }
    ASSERT_TRUE(corvane::test::runBackupUntil(h, [&] {
      const auto status = h.recordOf(seeded.id).status;
      return (status == kSucceededRow || status == kFailedRow) && !engine_->roadInFlight();
    }));
    const auto record = h.recordOf(seeded.id);
    if (row.removes()) {
      EXPECT_EQ(record.status, kFailedRow) << "gone";
      EXPECT_EQ(corvane_.uploadStepCount(TestCorvane::UploadStep::InitMultiUpload), opened) << "nothing of it sent";
    } else {
      EXPECT_EQ(record.status, kSucceededRow);
      EXPECT_EQ(corvane_.uploadStepCount(TestCorvane::UploadStep::InitMultiUpload) - opened, 1u);
      EXPECT_EQ(corvane_.uploadStepCount(TestCorvane::UploadStep::EndUpload) - ended, 1u);
      EXPECT_TRUE(corvane_.matchesUploadedContent(record.docid, file)) << "the new version, whole";
    }
    EXPECT_TRUE(h.notices().empty());
    corvane::test::expectHeaderSaysDone(h);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ChangedPictureBackupTest, testing::Values(kPhone), deviceName);

}  // namespace
}  // namespace uploadlisttest
