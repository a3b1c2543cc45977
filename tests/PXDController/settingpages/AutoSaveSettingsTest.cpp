// The backup settings screen: switching photos and videos on (confirmation,
// album access, the backup folder found or refused on the local Corvane) and
// off (pausing and restarting the engine), and the Wi-Fi-only switch with
// its cost warning. The engine is reached by name: a recording target stands
// in for it, finding the folder with the real preparation step.
#include "tests/PXDController/settingpages/SettingPagesFixture.h"

#include "PXDController/PXD_PersonalModule/PXDAutoSaveSettingController.h"
#include "common/router/RouterObjects.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDprepareForAutoSaveTool.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Application.h"
#include "shell/Target_PXDAutoSave.h"
#include "shell/Target_PXDTransfer.h"

namespace settingpages {
namespace {

using A = ui::Automation;

// What the engine heard, in order ("PXDAutoSaveSetIsCanceled NO", ...).
struct EngineWorld {
  std::vector<std::string> calls;
  bool canceled = false;
};

// Answers the actions it is given by writing them down. It keeps no state of its own: everything
// goes into the EngineWorld passed in, which has to outlive each target the router makes.
class RecordingEngine : public kit::RouterTarget {
 public:
  // One handler serves all the listed names; an action left out of the list is neither recorded
  // nor answered here.
  RecordingEngine(EngineWorld& world, const std::vector<std::string>& actions) {
    for (const auto& action : actions) {
      // The world is captured by reference and the name by copy. The handler runs long after this
      // loop, when the loop variable and the list it came from are gone.
      addAction("Action_" + action, [&world, action](const ns::Value& params) -> ns::Value {
        std::string call = action;
        // The condition asks whether the argument was given, and the text comes from its value. A
        // given false is thus recorded as " NO", while an absent argument adds nothing.
        if (params["isCanceled"]) call += params["isCanceled"].boolValue() ? " YES" : " NO";
        if (params["type"].isString()) call += " " + params["type"].stringValue();
        if (params["uploadPathID"].isString()) call += " " + params["uploadPathID"].stringValue();
        world.calls.push_back(call);
        // The mark is kept as well as recorded, so that a later PXDAutoSaveGetIsCanceled answers
        // with what the screen last set.
        if (action == "PXDAutoSaveSetIsCanceled") world.canceled = params["isCanceled"].boolValue();
        if (action == "PXDAutoSaveGetIsCanceled") return ns::Value(world.canceled);
        // Recording alone would never run the caller's completion handler, and the screen would
        // wait for a folder forever. This action therefore goes on to the real preparation step,
        // which talks to the local server.
        if (action == "PXDAutoSaveAlbumDocIDForPhotoAutoSaveCompletionHandler") {
          // The handler travels through the router inside a box; without a box of this type, a
          // null function is passed on.
          auto box = params["completionHandler"].objectAs<RouterBlock<void(bool, const std::string&)>>();
          PXDprepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler(box ? box->block() : nullptr);
        }
        // The other actions answer with an empty value; for them the tests look at the recorded
        // call alone.
        return {};
      });
    }
  }
};

// Each test starts from the same state: Alice signed in, both kinds off, Wi-Fi-only on, albums
// authorized and enough free space. A test then changes the one condition it is about.
class AutoSaveSettings : public SettingPagesFixture {
 protected:
  // The base set-up comes first, so that the values below are laid over whatever it prepares.
  void SetUp() override {
    SettingPagesFixture::SetUp();
    store->setSUserId(userId("alice"));
    store->setSPName(std::string("Alice"));
    store->setIsAutoSavePhotoOpen(false);
    store->setIsAutoSaveVideoOpen(false);
    store->setIsAutoSaveWiFiOnly(true);
    // One above the needed amount, the smallest reading that exceeds it, so that lack of space is
    // not what stops a backup here.
    PXDData::setFreeDiskSpaceForTesting(PXDprepareForAutoSaveTool::kNeededFreeSpace + 1);
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    ui::Application::sharedApplication().clearOpenedURLs();
    // The router is shared by the whole process and keeps these factories, so they hold a plain
    // pointer to the world. It is valid until TearDown registers the real targets again.
    EngineWorld* w = &world;
    // Registering under the real target's name puts the recorder in its place without the screen
    // knowing. If the screen comes to use another engine action, its name has to be added to this
    // list to be heard.
    kit::Router::sharedInstance().registerTargetClass("Target_PXDAutoSave", [w] {
      return std::make_shared<RecordingEngine>(
          *w, std::vector<std::string>{"PXDAutoSaveGetIsCanceled", "PXDAutoSaveSetIsCanceled", "PXDAutoSaveAutoSavePause",
                                       "PXDAutoSaveClickPauseBtn", "PXDAutoSaveOnePhotoUploadFinishWith",
                                       "PXDAutoSavePauseUploadWhenWiFiOnly", "PXDAutoSaveSetUploadPathID",
                                       "PXDAutoSaveGetUploadPathID", "PXDAutoSaveGetFinishTime",
                                       "PXDAutoSaveGetVideoFinishTime", "PXDAutoSaveCheckAlbumForStartBackupType",
                                       "PXDAutoSaveAlbumDocIDForPhotoAutoSaveCompletionHandler"});
    });
    // The transfer target writes into the same world as the engine's, which lets a test check the
    // order of calls across both targets.
    kit::Router::sharedInstance().registerTargetClass("Target_PXDTransfer", [w] {
      return std::make_shared<RecordingEngine>(
          *w, std::vector<std::string>{"PXDTransferIsShowFlagOfDownloadAndUpload", "PXDUploadShowAutoSaveHeaderView",
                                       "PXDUploadRefreshDataView", "PXDUploadChangeAutoSaveNumberLeft"});
    });
  }
  // The router, the photo library and the store outlive the test, so what SetUp or a test changed
  // is put back. The real targets must be registered before this object dies, because the
  // recording factories point to its world.
  void TearDown() override {
    SettingPagesFixture::TearDown();
    Target_PXDAutoSave::registerWithRouter();
    Target_PXDTransfer::registerWithRouter();
    PXDData::setFreeDiskSpaceForTesting(std::nullopt);
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::NotDetermined);
    // The prepared answer is changed by the test for undecided access, whose last case leaves it
    // at Denied.
    ph::PhotoLibrary::setAnswerWhenAsked(ph::AuthorizationStatus::Authorized);
    store->setIsAutoSavePhotoOpen(false);
    store->setIsAutoSaveVideoOpen(false);
    store->setIsAutoSaveWiFiOnly(true);
  }

  std::shared_ptr<PXDAutoSaveSettingController> open() { return push(PXDAutoSaveSettingController::init()); }
  // Two rows while both kinds are off; the Wi-Fi row makes three once either kind is on.
  std::int64_t rows(const std::shared_ptr<PXDAutoSaveSettingController>& screen) {
    return screen->tableView()->numberOfRowsInSection(0);
  }
  // The photo-info file as saved; empty when never saved.
  ns::Dictionary savedFile() {
    // Read from disk at every call, so an expectation on it checks what was really written and not
    // the values the store holds in memory.
    return ns::dictionaryWithContentsOfFile(PXDUserPathManager::getUserPhotoSaveInfoURL().path()).value_or(ns::Dictionary{});
  }
  // Removing a file that does not exist is no error for std::filesystem::remove, so this also
  // works before the first save.
  void removeSavedFile() { std::filesystem::remove(PXDUserPathManager::getUserPhotoSaveInfoURL().path()); }
  // The run loop is drained after the toggle, so the alert or the engine calls that follow from it
  // are there when the test looks.
  void flip(const std::shared_ptr<ui::Switch>& control) {
    A::toggle(control);
    idle();
  }
  // Compares the whole recorded text, arguments included: "PXDAutoSaveSetIsCanceled NO" does not
  // count a call that ended in " YES".
  std::size_t heard(const std::string& call) { return std::count(world.calls.begin(), world.calls.end(), call); }

  // GoogleTest makes a new fixture object for every test, so the record starts empty without being
  // cleared in SetUp.
  EngineWorld world;
};

// Goes through one screen three times: a cancelled confirmation, a confirmed one for photos, then
// videos added while photos run.
TEST_F(AutoSaveSettings, ConfirmingAKindFindsTheFolderShowsTheWiFiRowAndStartsTheBackup) {
  // Without a file at the start, an empty reading after the cancel shows that cancelling wrote
  // nothing.
  removeSavedFile();
  auto screen = open();
  EXPECT_EQ(rows(screen), 2);
  EXPECT_TRUE(shows(text("备份设置")));

  // Cancelled: off again, nothing saved, nothing asked.
  flip(screen->openPhotoSwitch());
  EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{text("取消"), text("确定")}));
  ui::ListAutomation::pickAlertButton(text("取消"));
  idle();
  EXPECT_FALSE(screen->openPhotoSwitch()->isOn());
  EXPECT_FALSE(store->isAutoSavePhotoOpen());
  EXPECT_TRUE(savedFile().empty());
  // Reads of the engine's marks are recorded too, so an empty list means the engine was not even
  // asked for its state before the user confirmed.
  EXPECT_TRUE(world.calls.empty());

  // Confirmed: the folder is made on the server, then saved and started.
  flip(screen->openPhotoSwitch());
  ui::ListAutomation::pickAlertButton(text("确定"));
  idle();
  // Looked up in the server's own tree by its path of names; the docid found there is what the
  // engine must be told below.
  auto folder = org().entryAtNamePath("Alice/我的相册");
  ASSERT_TRUE(folder);
  EXPECT_TRUE(store->isAutoSavePhotoOpen());
  EXPECT_TRUE(screen->openPhotoSwitch()->isOn());
  EXPECT_EQ(rows(screen), 3);
  EXPECT_TRUE(savedFile().get("isAutoSavePhotoOpen").boolValue());
  EXPECT_EQ(heard("PXDAutoSaveSetUploadPathID " + folder->docid), 1u);
  EXPECT_EQ(heard("PXDAutoSaveSetIsCanceled NO"), 1u);
  ASSERT_FALSE(world.calls.empty());
  // The scan has to come last, when the folder's id is set and the pause mark is cleared. The two
  // counts above and this check on the final call together prove that order.
  EXPECT_EQ(world.calls.back(), "PXDAutoSaveCheckAlbumForStartBackupType photo");
  // The overlay object still exists but has no superview: it was shown during the preparation and
  // taken away at its end.
  ASSERT_TRUE(screen->hud());
  EXPECT_EQ(screen->hud()->superview(), nullptr);

  // Videos on beside running photos: the engine's pause mark is not touched.
  world.calls.clear();
  flip(screen->openVideoSwitch());
  ui::ListAutomation::pickAlertButton(text("确定"));
  idle();
  EXPECT_TRUE(store->isAutoSaveVideoOpen());
  EXPECT_EQ(heard("PXDAutoSaveSetIsCanceled NO"), 0u);
  EXPECT_EQ(world.calls.back(), "PXDAutoSaveCheckAlbumForStartBackupType video");
}

// Denied and Restricted are treated alike: a user's refusal and a limit set on the device both end
// in the settings alert.
TEST_F(AutoSaveSettings, WithoutAlbumAccessTheSwitchGoesBackAndTheSettingsPageIsOffered) {
  for (auto status : {ph::AuthorizationStatus::Denied, ph::AuthorizationStatus::Restricted}) {
    SCOPED_TRACE(static_cast<int>(status));
    ph::PhotoLibrary::setAuthorizationStatus(status);
    // The list of opened addresses belongs to the shared application and would otherwise still
    // hold the first pass's entry.
    ui::Application::sharedApplication().clearOpenedURLs();
    auto screen = open();
    flip(screen->openVideoSwitch());
    ui::ListAutomation::pickAlertButton(text("确定"));
    idle();
    // This is a second alert. The confirmation is answered first, and access is checked after it.
    EXPECT_TRUE(shows(text("没有权限访问相册")));
    ui::ListAutomation::pickAlertButton(text("去设置"));
    idle();
    EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
              (std::vector<std::string>{ui::UIApplicationOpenSettingsURLString}));
    EXPECT_FALSE(screen->openVideoSwitch()->isOn());
    EXPECT_FALSE(store->isAutoSaveVideoOpen());
    EXPECT_EQ(rows(screen), 2);
    // The record is not cleared between the passes, so on the second one this covers both
    // statuses.
    EXPECT_TRUE(world.calls.empty());
  }
}

// In a process where nothing has asked for album access yet, confirming asks
// the user; the backup starts only on a grant, and a refusal gets the
// settings alert.
TEST_F(AutoSaveSettings, UndecidedAlbumAccessIsAskedForBeforeTheBackupStarts) {
  // The reply the user will give to the system's question, and whether the backup is expected to
  // start after it.
  struct Case {
    ph::AuthorizationStatus answer;
    bool started;
  } cases[] = {{ph::AuthorizationStatus::Authorized, true},
               {ph::AuthorizationStatus::Limited, true},
               {ph::AuthorizationStatus::Denied, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::NotDetermined);
    ph::PhotoLibrary::setAnswerWhenAsked(c.answer);
    // The two granted cases leave photos on. Without this reset the next flip would switch them
    // off, and no confirmation would appear.
    store->setIsAutoSavePhotoOpen(false);
    world.calls.clear();
    auto screen = open();
    flip(screen->openPhotoSwitch());
    ui::ListAutomation::pickAlertButton(text("确定"));
    idle();
    // The status was NotDetermined just before, so finding the prepared answer here shows that the
    // question was put.
    EXPECT_EQ(ph::PhotoLibrary::authorizationStatus(), c.answer) << "the user was asked";
    if (c.started) {
      EXPECT_TRUE(store->isAutoSavePhotoOpen());
      ASSERT_FALSE(world.calls.empty());
      EXPECT_EQ(world.calls.back(), "PXDAutoSaveCheckAlbumForStartBackupType photo");
      // What follows checks the refusal, which has an alert to answer; a grant shows none.
      continue;
    }
    EXPECT_TRUE(shows(text("没有权限访问相册")));
    ui::ListAutomation::pickAlertButton(text("取消"));
    idle();
    EXPECT_FALSE(screen->openPhotoSwitch()->isOn());
    EXPECT_FALSE(store->isAutoSavePhotoOpen());
    EXPECT_TRUE(world.calls.empty()) << "no folder, no scan";
  }
}

// A frozen user makes the server turn the folder's preparation down. The switch, the store and the
// file must then agree that photos are off.
TEST_F(AutoSaveSettings, AFolderTheServerRefusesLeavesTheKindOffAndTheFileAsItWas) {
  ASSERT_TRUE(org().updateUser(userId("alice"), [](corvane::test::OrgUser& u) { u.frozen = true; }));
  // Written once beforehand so that there is a real file to compare with; a failed start must not
  // rewrite it with different values.
  store->savePhotoInfoToFile();
  const ns::Dictionary before = savedFile();
  auto screen = open();
  flip(screen->openPhotoSwitch());
  ui::ListAutomation::pickAlertButton(text("确定"));
  idle();
  // At least one user request reached the server, so the kind stayed off after an exchange with it
  // and not because nothing was sent.
  EXPECT_GE(sentToKorp("/user", "get"), 1u);
  EXPECT_FALSE(org().entryAtNamePath("Alice/我的相册"));
  EXPECT_FALSE(screen->openPhotoSwitch()->isOn());
  EXPECT_FALSE(store->isAutoSavePhotoOpen());
  EXPECT_EQ(savedFile(), before);
  EXPECT_EQ(heard("PXDAutoSaveCheckAlbumForStartBackupType photo"), 0u);
  ASSERT_TRUE(screen->hud());
  EXPECT_EQ(screen->hud()->superview(), nullptr);
}

// Turning one kind off pauses the engine and refreshes the transfer screen. The remaining kind is
// then restarted, unless the pause mark was already set; in that case just the number left is
// updated.
TEST_F(AutoSaveSettings, PhotosOffWhileVideosRunRestartsTheBackupUnlessTheUserPausedIt) {
  const std::vector<std::string> shown = {"PXDTransferIsShowFlagOfDownloadAndUpload", "PXDUploadShowAutoSaveHeaderView",
                                          "PXDUploadRefreshDataView"};
  for (bool pausedByUser : {false, true}) {
    SCOPED_TRACE(pausedByUser);
    store->setIsAutoSavePhotoOpen(true);
    store->setIsAutoSaveVideoOpen(true);
    world.calls.clear();
    // Set directly and not through the engine's action, so that the record holds nothing but the
    // screen's own calls.
    world.canceled = pausedByUser;
    auto screen = open();
    // Switching off asks for no confirmation, so the flip alone has to change the store and the
    // file.
    flip(screen->openPhotoSwitch());
    EXPECT_FALSE(store->isAutoSavePhotoOpen());
    EXPECT_FALSE(savedFile().get("isAutoSavePhotoOpen").boolValue());
    EXPECT_TRUE(savedFile().get("isAutoSaveVideoOpen").boolValue());
    std::vector<std::string> expected = {"PXDAutoSaveAutoSavePause"};
    expected.insert(expected.end(), shown.begin(), shown.end());
    if (pausedByUser) {
      expected.push_back("PXDUploadChangeAutoSaveNumberLeft");
    } else {
      expected.push_back("PXDAutoSaveSetIsCanceled NO");
      expected.push_back("PXDAutoSaveOnePhotoUploadFinishWith");
    }
    // The reads of the engine's marks (the screen's and the file's) left out.
    std::vector<std::string> screenCalls;
    // rfind with position 0 tests for a prefix: "PXDAutoSaveGetIsCanceled" is dropped,
    // "PXDAutoSaveSetIsCanceled NO" stays. The number of reads may change without breaking the
    // comparison of the order.
    for (const auto& c : world.calls)
      if (c.rfind("PXDAutoSaveGet", 0) != 0) screenCalls.push_back(c);
    EXPECT_EQ(screenCalls, expected);
    // Videos are still on, so the Wi-Fi row stays.
    EXPECT_EQ(rows(screen), 3);
  }
}

// Follows the switch through a cancelled warning, an accepted one, switching on again, and a
// change while the user has paused the backup.
TEST_F(AutoSaveSettings, TheWiFiSwitchWarnsOfCostsAndACancelPutsItBack) {
  // Set in the store before the screen opens, which gives the Wi-Fi row without going through the
  // confirmation.
  store->setIsAutoSavePhotoOpen(true);
  auto screen = open();
  ASSERT_EQ(rows(screen), 3);
  EXPECT_TRUE(screen->onlyWifiSwitch()->isOn());

  flip(screen->onlyWifiSwitch());
  // The flag already falls while the warning is open; the cancel has to restore the store, the
  // file and the switch.
  EXPECT_FALSE(store->isAutoSaveWiFiOnly());
  EXPECT_TRUE(shows(text("在移动网络备份可能会造成流量费用，是否继续？")));
  ui::ListAutomation::pickAlertButton(text("取消"));
  idle();
  EXPECT_TRUE(store->isAutoSaveWiFiOnly());
  EXPECT_TRUE(savedFile().get("isAutoSaveWiFiOnly").boolValue());
  EXPECT_TRUE(screen->onlyWifiSwitch()->isOn());
  EXPECT_EQ(heard("PXDAutoSaveClickPauseBtn"), 0u);

  flip(screen->onlyWifiSwitch());
  ui::ListAutomation::pickAlertButton(text("确定"));
  idle();
  EXPECT_FALSE(store->isAutoSaveWiFiOnly());
  EXPECT_FALSE(savedFile().get("isAutoSaveWiFiOnly").boolValue());
  // Must stop the test when it fails: end() - 2 below is undefined for a shorter list.
  ASSERT_GE(world.calls.size(), 2u);
  // Just the last two calls are compared, since the record still holds whatever came before them.
  // The pause has to precede the button's action.
  EXPECT_EQ(std::vector<std::string>(world.calls.end() - 2, world.calls.end()),
            (std::vector<std::string>{"PXDAutoSaveAutoSavePause", "PXDAutoSaveClickPauseBtn"}));

  // On again: the engine holds its transfers off Wi-Fi.
  flip(screen->onlyWifiSwitch());
  EXPECT_EQ(world.calls.back(), "PXDAutoSavePauseUploadWhenWiFiOnly");

  // Paused by the user: the flag changes and is saved, without a warning.
  world.canceled = true;
  world.calls.clear();
  flip(screen->onlyWifiSwitch());
  EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
  EXPECT_FALSE(store->isAutoSaveWiFiOnly());
  EXPECT_FALSE(savedFile().get("isAutoSaveWiFiOnly").boolValue());
  EXPECT_EQ(heard("PXDAutoSaveAutoSavePause"), 0u);
}

// The first overlay is not dismissed by the test; making the second one has to remove it, or two
// would lie over each other.
TEST_F(AutoSaveSettings, ANewOverlayTakesThePlaceOfTheOneShown) {
  auto screen = open();
  auto first = screen->makeHud("one");
  auto second = screen->makeHud("two");
  idle();
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(second->superview(), screen->view());
  EXPECT_EQ(screen->hud(), second);
  screen->hudDismiss();
  idle();
  EXPECT_EQ(second->superview(), nullptr);
}

}  // namespace
}  // namespace settingpages
