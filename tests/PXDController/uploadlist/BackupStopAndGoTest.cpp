// Every stop of an album backup in the middle of a part, on the upload
// list's header as a person sees it: the stop's own text within a second,
// the engine holding the state the header says, a held part's late progress
// and answer changing nothing, and the backup going on from the stop to
// byte-exact files on the server.
#include <filesystem>
#include <fstream>
#include <mutex>

#include "PXDController/PXD_PersonalModule/PXDAutoSaveSettingController.h"
#include "common/transfer/AlbumBackupScan.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "shell/AppDelegate.h"
#include "shell/Target_PXDAutoSave.h"
#include "tests/PXDController/ScreenSignOut.h"
#include "tests/PXDController/uploadlist/BackupListFixture.h"
#include "tests/support/BackupStopRows.h"
#include "tests/support/FullDiskRows.h"
#include "tests/support/NetworkChange.h"
#include "tests/support/WiFiOnlyStops.h"

namespace uploadlisttest {
namespace {

using corvane::test::BackupGoOn;
using corvane::test::BackupStop;
using corvane::test::BackupStopAndGoRow;

class BackupStopAndGoTest : public BackupListFixture {
 protected:
  void SetUp() override {
    BackupListFixture::SetUp();
    delegate_ = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  }
  void TearDown() override {
    store_->setAccountInvalidFlag(false);
    store_->setSFlagIsLogin(true);
    BackupListFixture::TearDown();
  }

  // The network changes and the application delegate's handler hears it,
  // as the program's reachability observer hands it on.
  void networkBecomes(ns::NetworkKind kind) {
    delegate_->newVersionReachabilityChanged(corvane::test::networkBecomes(kind));
  }
  std::string status() { return list_->autoStatusLabel()->text(); }
  std::string bytes() { return list_->autoProgressLabel()->text(); }

  std::shared_ptr<AppDelegate> delegate_;
};

TEST_P(BackupStopAndGoTest, EveryStopShowsItselfWithinASecondAndTheBackupGoesOnToTheFiles) {
  double date = 1790000000.0;
  for (const BackupStopAndGoRow& row : corvane::test::kBackupStopAndGoRows) {
    SCOPED_TRACE(row.name);
    const std::string stoppedName = std::string("STOP-") + row.name + ".MOV";
    const std::string nextName = std::string("NEXT-") + row.name + ".MOV";
    // Only what this row seeds is newer than the marks.
    engine_->setFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    engine_->setVideoFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    const Seeded stoppedAsset = seedVideo(stoppedName, 10000000, date + 10);
    const Seeded nextAsset = seedVideo(nextName, 3000000, date + 20);
    date += 1000;
    // On the mobile network with Wi-Fi only off, or on Wi-Fi with it on.
    const bool onWiFi = row.way == BackupStop::MobileWithWiFiOnly;
    kit::Reachability::setDeviceNetwork(onWiFi ? ns::NetworkKind::WiFi : ns::NetworkKind::Cellular);
    store_->setIsAutoSaveWiFiOnly(onWiFi);

    auto held = corvane_.holdUploadPart(2);
    engine_->checkAlbumForStartBackupType("isAll");
    ASSERT_TRUE(held.runMainUntilHeld());
    ui::Automation::settle();
    const auto inFlight = engine_->checkUploadArr();
    ASSERT_EQ(inFlight.size(), 1u);
    ASSERT_EQ(status(), "正在上传...");
    // Progress the session hands on while the stop comes: its header
    // changes wait on the main queue behind the stop.
    auto session = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
    ASSERT_TRUE(corvane::test::deliverLateProgressEvents(
        session, inFlight.front(), static_cast<int>(AlbumBackupRoad::kHeaderRefreshEvery), 200000));
    const std::string bytesBefore = bytes();

    switch (row.way) {
      case BackupStop::PauseButton: ui::Automation::tap(list_->autoProgress()); break;
      case BackupStop::NetworkLost: networkBecomes(ns::NetworkKind::None); break;
      case BackupStop::WiFiOnly:
        corvane::test::switchWiFiOnlyOnIn(PXDAutoSaveSettingController::init(),
                                          [](PXDAutoSaveSettingController& s) { return s.onlyWifiSwitch(); });
        break;
      case BackupStop::MobileWithWiFiOnly: networkBecomes(ns::NetworkKind::Cellular); break;
      case BackupStop::SignOut: store_->accountInvalidAndLogout(); break;
      case BackupStop::NextAsset: FAIL() << "not a stop of this table";
    }
    for (int tenth = 0; tenth < 10; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    settleEngine();
    // The header's own text for the stop's state, and the engine holding it.
    const std::string shown = status();
    list_->changeAutoSaveStatusTxtWith(row.headerStatus);
    EXPECT_EQ(shown, status());
    EXPECT_FALSE(engine_->roadInFlight());
    EXPECT_EQ(engine_->isCanceled(), row.pausedByPerson);
    auto stopped = recordOf(stoppedAsset);
    if (row.recordStatus == corvane::test::kNoRecord) {
      EXPECT_FALSE(stopped);
    } else {
      ASSERT_TRUE(stopped);
      EXPECT_EQ(stopped->status().value_or(-100), row.recordStatus);
    }

    // The delegate hands a network change on through the main queue, behind
    // the progress already there, which the running part still owned.
    if (row.way != BackupStop::NetworkLost && row.way != BackupStop::MobileWithWiFiOnly)
      EXPECT_EQ(bytes(), bytesBefore);
    // The held part's answer after the stop.
    const std::string bytesShown = bytes();
    held.release();
    ui::Automation::settleTransfers();
    settleEngine();
    EXPECT_EQ(status(), shown);
    EXPECT_EQ(bytes(), bytesShown);
    EXPECT_FALSE(engine_->roadInFlight());

    // It goes on: by the person's tap, or by itself.
    switch (row.goOn) {
      case BackupGoOn::TapAgain:
        ns::Clock::advance(1.1);
        ui::Automation::settle();
        ui::Automation::tap(list_->autoProgress());
        break;
      case BackupGoOn::NetworkBack:
      case BackupGoOn::WiFiBack: networkBecomes(ns::NetworkKind::WiFi); break;
      case BackupGoOn::SignIn:
        store_->setAccountInvalidFlag(false);
        store_->setSFlagIsLogin(true);
        // The main interface of the new session scans again.
        engine_->checkAlbumForStartBackupType("isAll");
        break;
    }
    auto backedUp = [&] {
      auto a = recordOf(stoppedAsset);
      auto b = recordOf(nextAsset);
      const auto done = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded);
      return a && b && a->status() == done && b->status() == done && !engine_->roadInFlight();
    };
    for (int second = 0; second < 60 && !backedUp(); ++second) {
      ui::Automation::settleTransfers();
      settleEngine();
      if (backedUp()) break;
      ns::Clock::advance(1);
    }
    ASSERT_TRUE(backedUp()) << status();
    for (const Seeded* seeded : {&stoppedAsset, &nextAsset})
      EXPECT_TRUE(corvane_.matchesUploadedContent(recordOf(*seeded)->docID().value_or(""), seeded->path));
    ui::Automation::settle();
    EXPECT_EQ(list_->autoTitleLabel()->text(), "自动备份完成");
    EXPECT_FALSE(engine_->isCanceled());
  }
}

// A sign-out and the next sign-in of the same account in the middle of a
// part, the first part after the sign-in refused with 500 (the sign-out
// left the ordinary upload's cancel flag set): the refused part is tried
// again rather than left hanging under "正在上传...", the header never says
// the backup is done while pictures go, and both videos end byte-exact on
// the server, the header then saying done.
TEST_P(BackupStopAndGoTest, ARefusedPartAfterASignOutAndSignInIsTriedAgainAndTheBackupEndsInTheFiles) {
  const double date = 1795000000.0;
  engine_->setFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
  engine_->setVideoFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
  const Seeded first = seedVideo("SIGN-A.MOV", 9500000, date + 10);
  const Seeded second = seedVideo("SIGN-B.MOV", 3000000, date + 20);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  {
    auto held = corvane_.holdUploadPart(2);
    engine_->checkAlbumForStartBackupType("isAll");
    ASSERT_TRUE(held.runMainUntilHeld());
    store_->accountInvalidAndLogout();
    ui::Automation::settle();
    held.release();
    settleEngine();
  }
  EXPECT_FALSE(engine_->roadInFlight());
  store_->setAccountInvalidFlag(false);
  store_->setSFlagIsLogin(true);
  corvane_.storage().failWith(corvane::test::TestCorvane::uploadPartPattern(), "", 500);
  const std::size_t partsBefore = corvane_.storage().requestsFor(corvane::test::TestCorvane::uploadPartPattern()).size();
  engine_->checkAlbumForStartBackupType("isAll");
  auto backedUp = [&] {
    auto a = recordOf(first);
    auto b = recordOf(second);
    const auto done = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded);
    return a && b && a->status() == done && b->status() == done && !engine_->roadInFlight();
  };
  bool refused = false;
  int watched = 0;
  for (int tick = 0; tick < 120 && !backedUp(); ++tick) {
    ui::Automation::settleTransfers();
    settleEngine();
    if (!refused &&
        corvane_.storage().requestsFor(corvane::test::TestCorvane::uploadPartPattern()).size() > partsBefore) {
      refused = true;
      corvane_.storage().clearFaults();
    }
    if (backedUp()) break;
    if (engine_->roadInFlight()) {
      ++watched;
      ui::Automation::settle();
      EXPECT_NE(list_->autoTitleLabel()->text(), "自动备份完成") << "at " << tick << " s";
    }
    ns::Clock::advance(1);
  }
  ASSERT_TRUE(refused);
  ASSERT_TRUE(backedUp()) << status();
  EXPECT_GT(watched, 0) << "the header was read while pictures went";
  for (const Seeded* seeded : {&first, &second})
    EXPECT_TRUE(corvane_.matchesUploadedContent(recordOf(*seeded)->docID().value_or(""), seeded->path));
  ui::Automation::settle();
  EXPECT_EQ(list_->autoTitleLabel()->text(), "自动备份完成");
}

// A person's sign-out on the settings screen (退出登录, then 确定) in the
// middle of a part, and the next sign-in on the sign-in screen, as the same
// account and as another. Within a second and a half the road has stopped
// and the backup's records are gone with the rest of the user's tree; the
// held part's late progress and answer start nothing; after the sign-in the
// header says what the engine holds, never an upload that is not running;
// and the main interface's scan backs the album up again to byte-exact
// files for the same account.
class ScreenSignOutBackupTest : public BackupStopAndGoTest {
 protected:
  void SetUp() override {
    BackupStopAndGoTest::SetUp();
    // The account signed in is alice's, whose backup file the sign-out
    // writes and her next sign-in reads.
    store_->setSUserId(corvane_.organisation().userByAccount("alice")->id);
    signOut_.setUpShowingTheHub(
        corvane_, window, *store_, list_, navigation_, tabs_,
        [](PXDTransferViewController& hub) { return hub.uploadController(); },
        [this] {
          list_->showAutoSaveHeaderView();
          list_->refreshDataView();
        });
  }
  void TearDown() override {
    signOut_.tearDown();
    BackupStopAndGoTest::TearDown();
  }
  std::size_t backupRecords() {
    return context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()).size();
  }
  // The header drawn afresh says what the engine holds.
  void expectHeaderSaysTheEngine() {
    list_->showAutoSaveHeaderView();
    ui::Automation::settle();
    if (!list_->autoStatusLabel()) {
      EXPECT_FALSE(engine_->roadInFlight()) << "a backup runs without its header";
      return;
    }
    if (engine_->roadInFlight())
      EXPECT_EQ(status(), "正在上传...");
    else
      EXPECT_NE(status(), "正在上传...") << list_->autoTitleLabel()->text();
  }

  transferlisttest::ScreenSignOut signOut_;
};

TEST_P(ScreenSignOutBackupTest, ASignOutOnTheSettingsStopsTheBackupAndTheHeaderSaysWhatTheEngineHolds) {
  double date = 1799000000.0;
  for (const corvane::test::ScreenSignOutRow& row : corvane::test::kScreenSignOutRows) {
    SCOPED_TRACE(row.name);
    engine_->setFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    engine_->setVideoFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    const Seeded asset = seedVideo(std::string("SIGNOUT-") + row.name + ".MOV", 9500000, date + 10);
    date += 1000;
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    std::size_t partsBefore = 0;
    {
      auto held = corvane_.holdUploadPart(2);
      engine_->checkAlbumForStartBackupType("isAll");
      ASSERT_TRUE(held.runMainUntilHeld());
      ui::Automation::settle();
      const auto inFlight = engine_->checkUploadArr();
      ASSERT_EQ(inFlight.size(), 1u);
      ASSERT_EQ(status(), "正在上传...");
      auto session = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
      const double signedOutAt = ns::Clock::now();
      transferlisttest::ScreenSignOut::signOutOnTheSettings(navigation_);
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ui::Automation::settle();
      }
      settleEngine();
      ns::RunLoop::main().runUntil([&] { return signOut_.signInShown(); });
      ns::RunLoop::main().drain();
      EXPECT_LE(ns::Clock::now() - signedOutAt, 1.5);
      EXPECT_FALSE(engine_->roadInFlight()) << "the sign-out stops the road";
      EXPECT_EQ(backupRecords(), 0u) << "the backup's records go with the user's tree";
      ASSERT_TRUE(corvane::test::deliverLateProgressEvents(
          session, inFlight.front(), static_cast<int>(AlbumBackupRoad::kHeaderRefreshEvery), 200000));
      held.release();
      ui::Automation::settleTransfers();
      settleEngine();
      EXPECT_FALSE(engine_->roadInFlight()) << "no late event starts it again";
      partsBefore = corvane_.storage().requestsFor(corvane::test::TestCorvane::uploadPartPattern()).size();
    }

    signOut_.signInOnTheScreen(row, *store_);
    EXPECT_EQ(store_->sUserId(), corvane_.organisation().userByAccount(row.account)->id);
    ASSERT_EQ(PXDTransferViewController::sharedManager()->uploadController(), list_);
    for (int second = 0; second < 2; ++second) {
      ns::Clock::advance(1);
      ui::Automation::settleTransfers();
    }
    settleEngine();
    EXPECT_FALSE(engine_->roadInFlight());
    EXPECT_EQ(corvane_.storage().requestsFor(corvane::test::TestCorvane::uploadPartPattern()).size(), partsBefore)
        << "nothing is sent before the main interface scans";
    expectHeaderSaysTheEngine();

    // The main interface of the new session reads the account's backup
    // switches and scans again: the same account's backup goes on, another
    // account's (whose switches are off) sends nothing.
    const std::size_t uploadsBefore = corvane_.uploads().size();
    store_->initPhotoInfoFromFile();
    engine_->checkAlbumForStartBackupType("isAll");
    auto backedUp = [&] {
      auto a = recordOf(asset);
      return a && a->status() == static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded) &&
             !engine_->roadInFlight();
    };
    for (int second = 0; second < (row.next == corvane::test::NextAccount::Same ? 60 : 10) && !backedUp(); ++second) {
      ui::Automation::settleTransfers();
      settleEngine();
      if (backedUp()) break;
      ns::Clock::advance(1);
    }
    if (row.next == corvane::test::NextAccount::Same) {
      ASSERT_TRUE(backedUp()) << status();
      EXPECT_TRUE(corvane_.matchesUploadedContent(recordOf(asset)->docID().value_or(""), asset.path));
      ui::Automation::settle();
      EXPECT_EQ(list_->autoTitleLabel()->text(), "自动备份完成");
    } else {
      EXPECT_FALSE(store_->isAutoSaveVideoOpen());
      EXPECT_EQ(corvane_.uploads().size(), uploadsBefore) << "nothing of the album goes under another account";
      EXPECT_FALSE(backedUp());
    }
    expectHeaderSaysTheEngine();
    // The next row's account backs up again.
    store_->setIsAutoSaveVideoOpen(true);
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenSignOutBackupTest, testing::Values(kPhone), deviceName);

// Stops that come at an asset's start or end its road, as a person meets
// them on the header: a disk with too little room when an asset starts
// (the no-room text within a second, the backup paused, nothing sent; it
// goes on at the header's button once there is room), and a part the
// storage refuses (the header goes on with the next take, the refused
// part's late progress drawing nothing; the backup goes on by itself, the
// refused asset from its recorded parts). Both end in byte-exact files.
using corvane::test::BackupBetween;
using corvane::test::BackupBetweenRow;
using corvane::test::kBackupBetweenRows;

TEST_P(BackupStopAndGoTest, AFullDiskAndARefusedPartShowThemselvesAndTheBackupGoesOnToTheFiles) {
  corvane::test::NoticesSeen seen;
  seen.listenTo(*store_);
  const std::string noRoom = store_->getLocalizableStringForKey_withTable("本地存储空间不足，请清理后重新上传") + "|" +
                             store_->getLocalizableStringForKey_withTable("哭脸");
  double date = 1797000000.0;
  for (const BackupBetweenRow& row : kBackupBetweenRows) {
    SCOPED_TRACE(row.name);
    engine_->setFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    engine_->setVideoFinishTime(AlbumBackupScan::microsecondsOf(ns::Date::dateWithTimeIntervalSince1970(date)));
    const Seeded stoppedAsset = seedVideo(std::string("STOP-") + row.name + ".MOV", 10000000, date + 10);
    const Seeded nextAsset = seedVideo(std::string("NEXT-") + row.name + ".MOV", 3000000, date + 20);
    date += 1000;
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    seen.clear();
    const std::size_t opensBefore =
        corvane_.uploadStepCount(corvane::test::TestCorvane::UploadStep::InitMultiUpload);
    const std::size_t partsBefore = corvane_.storage().requestsFor(corvane::test::TestCorvane::uploadPartPattern()).size();
    std::string bytesBefore;
    if (row.way == BackupBetween::FullDisk) {
      // Exactly the floor: more is needed.
      PXDData::setFreeDiskSpaceForTesting(corvane::test::kUploadFloor);
      engine_->checkAlbumForStartBackupType("isAll");
      settleEngine();
    } else {
      auto held = corvane_.holdUploadPart(2);
      engine_->checkAlbumForStartBackupType("isAll");
      ASSERT_TRUE(held.runMainUntilHeld());
      ui::Automation::settle();
      const auto inFlight = engine_->checkUploadArr();
      ASSERT_EQ(inFlight.size(), 1u);
      // The storage refuses the part in flight.
      corvane_.storage().failWith(corvane::test::TestCorvane::uploadPartPattern(2), "", 500);
      held.release();
      ui::Automation::settleTransfers();
      settleEngine();
      ui::Automation::settle();
      // Progress of the refused part, handed on late, draws nothing.
      bytesBefore = bytes();
      auto session = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
      ASSERT_TRUE(corvane::test::deliverLateProgressEvents(
          session, inFlight.front(), static_cast<int>(AlbumBackupRoad::kHeaderRefreshEvery), 200000));
    }
    for (int tenth = 0; tenth < 9; ++tenth) {
      ns::Clock::advance(0.1);
      ui::Automation::settle();
    }
    // Within the second: the stop's own text, from what the engine holds.
    const std::string shown = status();
    list_->changeAutoSaveStatusTxtWith(row.headerStatus);
    EXPECT_EQ(shown, status());
    EXPECT_EQ(engine_->isCanceled(), row.pausedByEngine);
    if (row.way == BackupBetween::FullDisk) {
      EXPECT_EQ(seen.all(), std::vector<std::string>{noRoom});
      EXPECT_FALSE(engine_->roadInFlight());
      EXPECT_EQ(corvane_.storage().requestsFor(corvane::test::TestCorvane::uploadPartPattern()).size(), partsBefore);
      auto waiting = recordOf(stoppedAsset);
      ASSERT_TRUE(waiting);
      EXPECT_NE(waiting->status().value_or(-100), static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Uploading))
          << "nothing is sent for it";
    } else {
      EXPECT_TRUE(seen.all().empty()) << testing::PrintToString(seen.all());
      EXPECT_EQ(bytes(), bytesBefore);
      corvane_.storage().clearFaults();
    }

    // It goes on: at the person's tap once there is room, or by itself.
    if (row.way == BackupBetween::FullDisk) {
      PXDData::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
      ns::Clock::advance(1.1);
      ui::Automation::settle();
      ui::Automation::tap(list_->autoProgress());
    }
    auto backedUp = [&] {
      auto a = recordOf(stoppedAsset);
      auto b = recordOf(nextAsset);
      const auto done = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded);
      return a && b && a->status() == done && b->status() == done && !engine_->roadInFlight();
    };
    for (int second = 0; second < 60 && !backedUp(); ++second) {
      ui::Automation::settleTransfers();
      settleEngine();
      if (backedUp()) break;
      ns::Clock::advance(1);
    }
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    ASSERT_TRUE(backedUp()) << status();
    for (const Seeded* seeded : {&stoppedAsset, &nextAsset})
      EXPECT_TRUE(corvane_.matchesUploadedContent(recordOf(*seeded)->docID().value_or(""), seeded->path));
    // One upload opened for each: the refused asset went on from its parts.
    EXPECT_EQ(corvane_.uploadStepCount(corvane::test::TestCorvane::UploadStep::InitMultiUpload), opensBefore + 2);
    ui::Automation::settle();
    EXPECT_EQ(list_->autoTitleLabel()->text(), "自动备份完成");
    EXPECT_FALSE(engine_->isCanceled());
  }
  store_->setNoticePresenter(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Devices, BackupStopAndGoTest, testing::Values(kPhone), deviceName);

}  // namespace
}  // namespace uploadlisttest
