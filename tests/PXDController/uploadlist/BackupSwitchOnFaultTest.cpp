// Album backup switched on from the backup settings while the server
// answers the backup folder's lookup, or its creation, with each fault, the
// settings kept on screen or left while "正在开启..." shows: the preparation
// ends the switching-on in its own words, the photo backup is off again in
// the store, in the photo-info file and on the next visit, nothing reaches
// the server, and the upload list's header, laid out while the folder was
// prepared, never says the backup is done over the camera roll's picture.
// Without a fault the same road ends in the picture on the server under a
// done header, also where the server lists the new, empty folder without a
// body.
#include <filesystem>
#include <mutex>

#include "PXDController/PXD_PersonalModule/PXDAutoSaveSettingController.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDprepareForAutoSaveTool.h"
#include "platform/photos/PhotoLibrary.h"
#include "shell/Target_PXDAutoSave.h"
#include "tests/PXDController/uploadlist/UploadListFixture.h"
#include "tests/support/AlbumBackupEngineReset.h"
#include "tests/support/BackupSwitchOn.h"
#include "tests/support/FolderStepFaults.h"

namespace uploadlisttest {
namespace {

using corvane::test::FolderPreparationFaultRow;
using corvane::test::SettingsVisit;

// The new creation's check words a request never answered as a server out
// of reach.
constexpr const char* kCreationTimedOut = "无法连接服务器";

class BackupSwitchOnFaultTest : public UploadListFixture {
 protected:
  void SetUp() override {
    UploadListFixture::SetUp();
    Target_PXDAutoSave::registerWithRouter();
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    PXDData::setFreeDiskSpaceForTesting(PXDprepareForAutoSaveTool::kNeededFreeSpace + 1);
    store_->setSPName(std::string("Alice"));
    store_->setIsAutoSaveWiFiOnly(false);
    store_->setNoticePresenter([this](const std::string& text, const std::string& image) {
      std::lock_guard lock(mu_);
      notices_.push_back(text + "|" + image);
    });
    engine_ = PXDAutoSaveObjectUploader::shareManger();
    engine_->stopRoad();
    engine_->setIsCanceled(false);
    engine_->setUploadPathID(std::nullopt);
    engine_->setFinishTime(std::nullopt);
    engine_->setVideoFinishTime(std::nullopt);
    picture_ = home_.file("files/IMG_0001.JPG");
    writeFile(picture_, 300000);
    ASSERT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          r.creationRequestForAssetWithResources(ph::AssetMediaType::Image, 0, {{ph::AssetResourceType::Photo, picture_}});
        },
        nullptr));
  }
  void TearDown() override {
    corvane_.vlsp().clearFaults();
    corvane::test::endAlbumBackupOfTest(*engine_, *context_);
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    std::filesystem::remove(PXDUserPathManager::getUserPhotoSaveInfoURL().path());
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::NotDetermined);
    store_->setIsAutoSaveWiFiOnly(true);
    store_->setNoticePresenter(nullptr);
    UploadListFixture::TearDown();
  }
  void settleEngine() { corvane::test::drainAlbumBackupQueue(*engine_); }
  // The notices shown, then the alert on screen, which is answered.
  std::vector<std::string> told() {
    std::vector<std::string> out;
    {
      std::lock_guard lock(mu_);
      out = notices_;
    }
    for (auto& line : corvane::test::answerShownAlerts()) out.push_back(std::move(line));
    return out;
  }
  bool photoBackupInTheFile() { return corvane::test::photoBackupInTheFile<PXDUserPathManager>(); }
  std::shared_ptr<PXDAutoSaveSettingController> switchPhotosOn(SettingsVisit visit) {
    return corvane::test::switchPhotosOnThen<PXDAutoSaveSettingController>(
        corvane_.vlsp(), navigation_, store_->getLocalizableStringForKey_withTable("确定"), visit, *list_,
        [this] { return !store_->isAutoSavePhotoOpen() || engine_->uploadPathID().has_value(); });
  }
  bool headerSaysDone() { return corvane::test::backupHeaderSaysDone(*list_); }
  void failedPreparationsEndOff(SettingsVisit visit);
  void anEmptyFolderListedWithoutABodyBacksThePictureUp(SettingsVisit visit);
  // Switched on, the backup puts the camera roll's picture on the server and
  // the header says done.
  void switchingOnBacksThePictureUp(SettingsVisit visit);

  std::shared_ptr<PXDAutoSaveObjectUploader> engine_;
  std::string picture_;
  std::mutex mu_;
  std::vector<std::string> notices_;
};

void BackupSwitchOnFaultTest::failedPreparationsEndOff(SettingsVisit visit) {
  using namespace corvane::test;
  for (const FolderStepRow& step : kFolderSteps) {
    if (step.step == FolderStep::LibraryLookup) continue;
    for (const FolderPreparationFaultRow& fault : kFolderPreparationFaults) {
      SCOPED_TRACE(testing::Message() << step.name << " " << answerFaultStem(fault.fault));
      corvane_.vlsp().clearFaults();
      // A failed connection of the row before marks the network gone.
      store_->setSIsAvailableNetwork(true);
      store_->setIsAutoSavePhotoOpen(false);
      if (auto old = corvane_.organisation().entryAtNamePath("Alice/我的相册")) corvane_.organisation().remove(old->docid);
      if (step.step == FolderStep::Creation) {
        corvane_.vlsp().faultRoute(corvane_.vlsp().routeRow("/dir", "create"), fault.fault);
      } else {
        corvane_.vlsp().faultRoute(corvane_.vlsp().routeRow("/file", "getinfobypath"), fault.fault,
                                   [](const ServerRequest& in) { return in.json["namepath"].stringValue() == "Alice/我的相册"; });
      }
      {
        std::lock_guard lock(mu_);
        notices_.clear();
      }
      auto screen = switchPhotosOn(visit);
      corvane_.vlsp().clearFaults();
      if (screen) {
        EXPECT_FALSE(screen->openPhotoSwitch()->isOn());
      }
      EXPECT_FALSE(store_->isAutoSavePhotoOpen());
      EXPECT_FALSE(photoBackupInTheFile());
      EXPECT_FALSE(engine_->uploadPathID());
      EXPECT_EQ(corvane::test::withoutRepeats(told()), folderPreparationNotices(step.step, fault, *store_, kCreationTimedOut));
      expectNoBackupShownAfter(std::move(screen), navigation_, *list_);
      EXPECT_TRUE(corvane_.uploads().empty());
    }
  }

  // Answered as it should be, the same road backs the picture up, and only
  // then is the backup done.
  ASSERT_NO_FATAL_FAILURE(switchingOnBacksThePictureUp(visit));
  EXPECT_TRUE(headerSaysDone());
  EXPECT_TRUE(corvane::test::photoSwitchOnTheNextVisit<PXDAutoSaveSettingController>(navigation_));
}

void BackupSwitchOnFaultTest::switchingOnBacksThePictureUp(SettingsVisit visit) {
  store_->setSIsAvailableNetwork(true);
  store_->setIsAutoSavePhotoOpen(false);
  auto screen = switchPhotosOn(visit);
  ASSERT_TRUE(engine_->uploadPathID());
  EXPECT_TRUE(store_->isAutoSavePhotoOpen());
  EXPECT_TRUE(photoBackupInTheFile());
  for (int second = 0; second < 60 && corvane_.uploads().empty(); ++second) {
    ui::Automation::settleTransfers();
    settleEngine();
    ns::Clock::advance(1);
  }
  for (int second = 0; second < 10; ++second) {
    ui::Automation::settleTransfers();
    settleEngine();
    ns::Clock::advance(1);
  }
  if (screen) {
    screen = nullptr;
    ui::Automation::goBack();
  }
  ASSERT_EQ(corvane_.uploads().size(), 1u);
  EXPECT_TRUE(corvane_.matchesUploadedContent(corvane_.uploads().front().docid, picture_));
  EXPECT_TRUE(corvane::test::backupHeaderShowsDone(*list_));
}

TEST_P(BackupSwitchOnFaultTest, AFailedFolderPreparationWithTheSettingsKeptEndsInItsWordsAndTheBackupOff) {
  failedPreparationsEndOff(SettingsVisit::Kept);
}

TEST_P(BackupSwitchOnFaultTest, AFailedFolderPreparationWithTheSettingsLeftEndsInItsWordsAndTheBackupOff) {
  failedPreparationsEndOff(SettingsVisit::Left);
}

// A server that lists a folder holding nothing with a 200 without a body:
// the backup folder just made is such a folder, and switching on goes on to
// back the picture up, nothing told.
void BackupSwitchOnFaultTest::anEmptyFolderListedWithoutABodyBacksThePictureUp(SettingsVisit visit) {
  corvane_.setEmptyFolderListing(corvane::test::TestCorvane::EmptyFolderListing::NoBody);
  ASSERT_NO_FATAL_FAILURE(switchingOnBacksThePictureUp(visit));
  EXPECT_TRUE(corvane_.vlsp().answeredOnlyNoBody(corvane_.vlsp().routeRow("/dir", "list")));
  EXPECT_EQ(told(), std::vector<std::string>{});
}

TEST_P(BackupSwitchOnFaultTest, AnEmptyFolderListedWithoutABodyWithTheSettingsKeptBacksThePictureUp) {
  anEmptyFolderListedWithoutABodyBacksThePictureUp(SettingsVisit::Kept);
}

TEST_P(BackupSwitchOnFaultTest, AnEmptyFolderListedWithoutABodyWithTheSettingsLeftBacksThePictureUp) {
  anEmptyFolderListedWithoutABodyBacksThePictureUp(SettingsVisit::Left);
}

INSTANTIATE_TEST_SUITE_P(Phone, BackupSwitchOnFaultTest, testing::Values(kPhone), deviceName);

}  // namespace
}  // namespace uploadlisttest
