// The old album backup switched on from the old backup settings while the
// server answers the backup folder's lookup, or its creation, with each
// fault, the settings kept on screen or left while "正在开启..." shows: the
// preparation ends the switching-on in its own words, the photo backup is
// off again in the store, in the photo-info file and on the next visit,
// nothing reaches the server, and the old upload list's header, laid out
// while the folder was prepared, never says the backup is done over the
// camera roll's picture. Without a fault the same road ends in the picture
// on the server under a done header, also where the server lists the new,
// empty folder without a body.
#include <filesystem>

#include "oldgen/screens/settings/KMAutoSaveSettingController.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMPhotoAutoUploadRequest.h"
#include "oldgen/transfer/prepareForAutoSaveTool.h"
#include "platform/photos/PhotoLibrary.h"
#include "tests/oldgen/transfer/OldUploadListFixture.h"
#include "tests/support/AlbumBackupEngineReset.h"
#include "tests/support/BackupSwitchOn.h"
#include "tests/support/FolderStepFaults.h"

namespace olduploadlisttest {
namespace {

// The old creation's check words a request never answered by its own row.
constexpr const char* kCreationTimedOut = "您的请求已超时";

using corvane::test::SettingsVisit;
using corvane::test::SettingsVisitRow;

class OldBackupSwitchOnFaultTest : public OldUploadListFixture, public testing::WithParamInterface<SettingsVisitRow> {
 protected:
  void SetUp() override {
    OldUploadListFixture::SetUp();
    store().setSPName(std::string("Alice"));
    corvane().korp().on("/user", "get", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.json(ns::Value(
          ns::Dictionary{{"userid", "alice-id"}, {"account", "alice"}, {"name", "Alice"}, {"freezestatus", false}}));
    });
    store().setIsAutoSaveWiFiOnly(false);
    DataStoreCore::setFreeDiskSpaceForTesting(prepareForAutoSaveTool::kNeededFreeSpace + 1);
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    corvane::test::openBackupSessionHere<KMPhotoAutoUploadRequest>();
    clearBackup();
    picture_ = home_.file("in/IMG_0001.JPG");
    std::filesystem::create_directories(std::filesystem::path(picture_).parent_path());
    ASSERT_TRUE(ns::File::writeAtomically(picture_, ns::File::Bytes(ns::Data(300000, 'p'))));
    ASSERT_TRUE(ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          asset_ = r.creationRequestForAssetWithResources(ph::AssetMediaType::Image, 0,
                                                          {{ph::AssetResourceType::Photo, picture_}});
        },
        nullptr));
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!context_) return OldUploadListFixture::TearDown();
    vlsp().clearFaults();
    clearBackup();
    ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) { r.deleteAssets({asset_}); }, nullptr);
    DataStoreCore::setFreeDiskSpaceForTesting(std::nullopt);
    std::filesystem::remove(KMUserPathManager::getUserPhotoSaveInfoURL().path());
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::NotDetermined);
    store().setIsAutoSaveWiFiOnly(true);
    OldUploadListFixture::TearDown();
  }
  static std::shared_ptr<KMAutoSaveObjectUploader> engine() { return KMAutoSaveObjectUploader::shareManger(); }
  void clearBackup() {
    for (const auto& task : engine()->checkUploadArr()) task->cancel();
    corvane::test::forgetAlbumBackupRoad(*engine());
    corvane::test::drainAlbumBackupQueue(*engine());
    engine()->setIsCanceled(false);
    engine()->setUploadPathID(std::nullopt);
    engine()->setFinishTime(std::nullopt);
    engine()->setVideoFinishTime(std::nullopt);
    engine()->setExistPhotoArr({});
    context_->performBlockAndWait([&] {
      for (const auto& object : context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
        context_->deleteObject(object);
      context_->save();
    });
  }
  // The notices shown since `from` (the store's, then the checks'), then
  // the alerts, message first as on screen; one still on screen is
  // answered.
  std::vector<std::string> toldSince(std::size_t from, std::size_t checkedFrom) {
    ns::RunLoop::main().drain();
    const auto shown = notices();
    std::vector<std::string> out(shown.begin() + static_cast<long>(std::min(from, shown.size())), shown.end());
    const auto checked = performer().recorded();
    std::vector<std::string> alerts;
    for (std::size_t i = checkedFrom; i < checked.size(); ++i) {
      const std::string& line = checked[i];
      if (line.rfind("notice:", 0) == 0) out.push_back(line.substr(7));
      if (line.rfind("alert:", 0) != 0) continue;
      const std::string rest = line.substr(6);
      const auto bar = rest.find('|');
      const auto next = rest.find('|', bar + 1);
      alerts.push_back("alert:" + rest.substr(bar + 1, next - bar - 1));
      alerts.push_back("alert:" + rest.substr(0, bar));
    }
    out.insert(out.end(), alerts.begin(), alerts.end());
    for (auto& line : corvane::test::answerShownAlerts()) out.push_back(std::move(line));
    return out;
  }
  bool photoBackupInTheFile() { return corvane::test::photoBackupInTheFile<KMUserPathManager>(); }
  std::shared_ptr<KMAutoSaveSettingController> switchPhotosOn(SettingsVisit visit) {
    return corvane::test::switchPhotosOnThen<KMAutoSaveSettingController>(
        vlsp(), navigation_, store().getLocalizableStringForKey_withTable("确定"), visit, *list_,
        [this] { return !store().isAutoSavePhotoOpen() || engine()->uploadPathID().has_value(); });
  }
  bool headerSaysDone() { return corvane::test::backupHeaderSaysDone(*list_); }
  // Switched on, the backup puts the camera roll's picture on the server and
  // the header shows done.
  void switchingOnBacksThePictureUp(SettingsVisit visit) {
    store().setSIsAvailableNetwork(true);
    store().setIsAutoSavePhotoOpen(false);
    auto screen = switchPhotosOn(visit);
    ASSERT_TRUE(engine()->uploadPathID());
    EXPECT_TRUE(store().isAutoSavePhotoOpen());
    EXPECT_TRUE(photoBackupInTheFile());
    for (int second = 0; second < 60; ++second) {
      ui::Automation::settleTransfers();
      corvane::test::drainAlbumBackupQueue(*engine());
      if (!corvane().uploads().empty() && !engine()->roadInFlight()) break;
      ns::Clock::advance(1);
    }
    if (screen) {
      screen = nullptr;
      ui::Automation::goBack();
    }
    ASSERT_EQ(corvane().uploads().size(), 1u);
    EXPECT_TRUE(corvane().matchesUploadedContent(corvane().uploads().front().docid, picture_));
    EXPECT_TRUE(corvane::test::backupHeaderShowsDone(*list_));
  }

  std::string picture_, asset_;
};

TEST_P(OldBackupSwitchOnFaultTest, AFailedFolderPreparationEndsInItsWordsAndTheBackupOff) {
  using namespace corvane::test;
  const SettingsVisit visit = GetParam().visit;
  for (const FolderStepRow& step : kFolderSteps) {
    if (step.step == FolderStep::LibraryLookup) continue;
    for (const FolderPreparationFaultRow& fault : kFolderPreparationFaults) {
      SCOPED_TRACE(testing::Message() << step.name << " " << answerFaultStem(fault.fault));
      vlsp().clearFaults();
      // A failed connection of the row before marks the network gone.
      store().setSIsAvailableNetwork(true);
      store().setIsAutoSavePhotoOpen(false);
      if (auto old = corvane().organisation().entryAtNamePath("Alice/我的相册"))
        corvane().organisation().remove(old->docid);
      if (step.step == FolderStep::Creation) {
        vlsp().faultRoute(vlsp().routeRow("/dir", "create"), fault.fault);
      } else {
        vlsp().faultRoute(vlsp().routeRow("/file", "getinfobypath"), fault.fault,
                          [](const ServerRequest& in) { return in.json["namepath"].stringValue() == "Alice/我的相册"; });
      }
      const std::size_t before = notices().size();
      const std::size_t checkedBefore = performer().recorded().size();
      auto screen = switchPhotosOn(visit);
      vlsp().clearFaults();
      if (screen) {
        EXPECT_FALSE(screen->openPhotoSwitch()->isOn());
      }
      EXPECT_FALSE(store().isAutoSavePhotoOpen());
      EXPECT_FALSE(photoBackupInTheFile());
      EXPECT_FALSE(engine()->uploadPathID());
      EXPECT_EQ(withoutRepeats(toldSince(before, checkedBefore)), folderPreparationNotices(step.step, fault, store(), kCreationTimedOut));
      expectNoBackupShownAfter(std::move(screen), navigation_, *list_);
      EXPECT_TRUE(corvane().uploads().empty());
    }
  }

  ASSERT_NO_FATAL_FAILURE(switchingOnBacksThePictureUp(visit));
  EXPECT_TRUE(headerSaysDone());
  EXPECT_TRUE(corvane::test::photoSwitchOnTheNextVisit<KMAutoSaveSettingController>(navigation_));
}

// A server that lists a folder holding nothing with a 200 without a body:
// the backup folder just made is such a folder, and switching on goes on to
// back the picture up, nothing told.
TEST_P(OldBackupSwitchOnFaultTest, AnEmptyFolderListedWithoutABodyBacksThePictureUpAndTellsNothing) {
  corvane().setEmptyFolderListing(corvane::test::TestCorvane::EmptyFolderListing::NoBody);
  const std::size_t before = notices().size();
  const std::size_t checkedBefore = performer().recorded().size();
  ASSERT_NO_FATAL_FAILURE(switchingOnBacksThePictureUp(GetParam().visit));
  EXPECT_TRUE(vlsp().answeredOnlyNoBody(vlsp().routeRow("/dir", "list")));
  EXPECT_EQ(toldSince(before, checkedBefore), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Settings, OldBackupSwitchOnFaultTest, testing::ValuesIn(corvane::test::kSettingsVisits),
                         [](const testing::TestParamInfo<SettingsVisitRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace olduploadlisttest
