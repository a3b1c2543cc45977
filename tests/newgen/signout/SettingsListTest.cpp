// The settings list and the language screen as a person meets them: the
// cache size and its clearing (with the documents tab's lists reloaded in
// stack order), the Wi-Fi-only switch with its confirmation, the lock row,
// and choosing and saving a language before and after signing in.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PXDController/PXD_PersonalModule/GXLock/PXDPassCodeTableViewController.h"
#include "PXDController/PXD_PersonalModule/PXDAutoSaveSettingController.h"
#include "PXDController/PXD_PersonalModule/PXDDetailSettingController.h"
#include "PXDController/PXD_PersonalModule/PXDLanguageSettingController.h"
#include "common/views/DetailNavigationController.h"
#include "common/helpers/PXDUtil.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/router/ClassToken.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Switch.h"
#include "tests/newgen/signout/SignOutFixture.h"

namespace {

// A document list screen of the documents tab, as the router's class names it.
class ListScreenStandIn : public ui::ViewController {};

// The documents module's class query and reload, recording the screens reloaded.
class DocumentListTarget : public kit::RouterTarget {
 public:
  // The reload action writes through this reference into the test's own vector, so no reload may
  // run once the test body has ended.
  explicit DocumentListTarget(std::vector<ui::ViewController*>& reloaded) {
    add("Action_PXDCategoryTableViewControllerType", [](const ns::Value&) {
      return ns::Value(kit::ClassToken::of<ListScreenStandIn>("PXDCategoryTableViewController"));
    });
    add("Action_ReloadDataWithOutNet_PXDCategoryTableViewController", [&reloaded](const ns::Value& params) {
      // Records only the address. The test keeps its own shared pointers to the screens, so the
      // addresses stay valid for the comparison.
      reloaded.push_back(params["crl"].objectAs<ui::ViewController>().get());
      return ns::Value();
    });
  }
  std::string className() const override { return "Target_PXDDocumentModule"; }
  void add(const std::string& name, std::function<ns::Value(const ns::Value&)> body) { addAction(name, std::move(body)); }
};

// Base for the settings list and language tests. Each call of showSettings builds another screen,
// so a test changes the stores or the cache folder first and then reads what the screen made of
// them.
class SettingsListTest : public SignOutFixture {
 protected:
  void TearDown() override {
    // The router is shared by all tests, and this runs even when an assertion has cut the test
    // short. It comes before the base's clean-up and is also called by tests that registered
    // nothing.
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDocumentModule");
    SignOutFixture::TearDown();
  }
  // A new settings list on a stack in the tab bar, shown.
  std::shared_ptr<PXDDetailSettingController> showSettings() {
    auto screen = PXDDetailSettingController::init();
    stack_ = ui::NavigationController::initWithRootViewController(screen);
    tabs_->setViewControllers({stack_});
    ui::Automation::settle();
    return screen;
  }
  // Reads the cell's own detail label, where the cache size and the lock state stand; rowText
  // skips that label.
  static std::string detail(PXDDetailSettingController& screen, std::int64_t section, std::int64_t row) {
    return screen.tableView()->cellForRowAtIndexPath(ui::IndexPath(section, row))->detailTextLabel()->text();
  }
  // Gives the first label the screen added to the cell. A row without one yields an empty string,
  // which fails the comparison instead of crashing the test.
  static std::string rowText(PXDDetailSettingController& screen, std::int64_t section, std::int64_t row) {
    auto cell = screen.tableView()->cellForRowAtIndexPath(ui::IndexPath(section, row));
    for (const auto& v : cell->contentView()->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(v);
          label && label != cell->textLabel() && label != cell->detailTextLabel())
        return label->text();
    return {};
  }
  static void fillCache(std::size_t bytes) {
    const ns::URL folder = PXDUserPathManager::getFileCacheURLWithForceCreate(true);
    // Emptied first, so the folder holds exactly the wanted number of bytes whatever an earlier
    // case left there.
    PXDUtil::clearFolder(folder);
    // Zero means an existing but empty folder, not a file of no length.
    if (!bytes) return;
    // The stream is a temporary and closes at the end of this statement, so the bytes are on disk
    // before a screen measures them.
    std::ofstream(folder.path() + "/cached.bin", std::ios::binary) << std::string(bytes, 'x');
  }
  std::shared_ptr<ui::NavigationController> stack_;
};

TEST_F(SettingsListTest, CacheSizeReadsZeroBytesPlainBytesThenKilobytes) {
  struct Case {
    std::size_t bytes;
    std::string shown;
  };
  // Zero has its own form without a space, 512 stays in bytes, and 2048 divided by 1024 gives 2
  // KB.
  for (const Case& c : {Case{0, "当前缓存0B"}, Case{512, "当前缓存512 B"}, Case{2048, "当前缓存2 KB"}}) {
    SCOPED_TRACE(c.bytes);
    fillCache(c.bytes);
    auto screen = showSettings();
    EXPECT_EQ(detail(*screen, 0, 0), c.shown);
  }
}

TEST_F(SettingsListTest, ClearingEmptiesTheCacheAndReloadsTheDocumentListsInStackOrder) {
  std::vector<ui::ViewController*> reloaded;
  // Registered before the screen is used, since clearing asks this target both which class to look
  // for and to reload each match.
  kit::Router::sharedInstance().registerTargetClass(
      "Target_PXDDocumentModule", [&reloaded] { return std::make_shared<DocumentListTarget>(reloaded); });
  auto first = std::make_shared<ListScreenStandIn>();
  // A controller of another class between the two lists: it must be passed over without ending the
  // search.
  auto other = std::make_shared<ui::ViewController>();
  auto second = std::make_shared<ListScreenStandIn>();
  auto documents = ui::NavigationController::initWithRootViewController(first);
  documents->pushViewController_animated(other, false);
  documents->pushViewController_animated(second, false);
  // Builds the nesting the clearing has to walk through: the split's child is a tab bar, its tab
  // is the documents stack, and the lists are in that stack.
  auto mainTabs = std::make_shared<ui::TabBarController>();
  mainTabs->setViewControllers({documents});
  auto split = std::make_shared<ui::ViewController>();
  split->addChildViewController(mainTabs);
  services_->split = split;

  // The cache has to hold something first, or the zero at the end would prove nothing.
  fillCache(512);
  auto screen = showSettings();
  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(0, 0));
  ns::RunLoop::main().drain();
  ASSERT_EQ(alertTitles(), (std::vector<std::string>{"确定", "取消"}));
  ui::ListAutomation::pickAlertButton("确定");
  ns::RunLoop::main().drain();
  // Confirming does not reload the lists at once; the reload waits for kReloadAfterClearing on the
  // test's clock.
  EXPECT_TRUE(reloaded.empty());
  ns::Clock::advance(PXDDetailSettingController::kReloadAfterClearing);
  ns::RunLoop::main().drain();
  // Compared as a sequence, so a missing, doubled or swapped reload fails, and so does one of the
  // plain controller.
  EXPECT_EQ(reloaded, (std::vector<ui::ViewController*>{first.get(), second.get()}));
  // Read from the same screen, so the row itself was refreshed after the clearing.
  EXPECT_EQ(detail(*screen, 0, 0), "当前缓存0B");
}

TEST_F(SettingsListTest, WifiOnlyOffAsksFirstAndCancellingKeepsItOn) {
  // Set before the screen is built, because the switch takes its starting position from the store.
  dataStore().setSWifiOnly(true);
  auto screen = showSettings();
  auto toggle = screen->isWifiOnlySwitch();
  ASSERT_TRUE(toggle->isOn());

  // Cancelled: the setting stays, the switch reads on again.
  ui::Automation::toggle(toggle);
  ns::RunLoop::main().drain();
  // Turning the limit off opens a question; the switch has already moved by then, although nothing
  // has been decided.
  ASSERT_EQ(alertTitles(), (std::vector<std::string>{"取消", "确定"}));
  ui::ListAutomation::pickAlertButton("取消");
  ui::Automation::settle();
  // Cancelling has to leave three things in agreement: the stored setting, the switch, and the
  // screen's own memory of the last position.
  EXPECT_TRUE(dataStore().sWifiOnly());
  EXPECT_TRUE(screen->isWifiOnlySwitch()->isOn());
  EXPECT_TRUE(screen->lastWifiIsOn());

  // Confirmed: off; on again in the same visit stores it at once.
  ui::Automation::toggle(toggle);
  ns::RunLoop::main().drain();
  ui::ListAutomation::pickAlertButton("确定");
  ui::Automation::settle();
  // The stored value changes only now, after the confirmation.
  EXPECT_FALSE(dataStore().sWifiOnly());
  EXPECT_FALSE(screen->lastWifiIsOn());
  ui::Automation::toggle(toggle);
  ns::RunLoop::main().drain();
  // Turning the limit on needs no question, so no alert may be open and the store already holds
  // the value.
  EXPECT_TRUE(alertTitles().empty());
  EXPECT_TRUE(dataStore().sWifiOnly());
  EXPECT_TRUE(screen->lastWifiIsOn());
}

TEST_F(SettingsListTest, LockRowNamesTheBiometryAndReadsTheStoredPattern) {
  struct Case {
    bool fingerprint, faceID;
    std::string text;
  };
  // The Face ID case sets both flags, so it also shows that the face text wins over the
  // fingerprint text.
  for (const Case& c : {Case{false, false, "手势密码锁"}, Case{true, false, "指纹/手势密码锁"},
                        Case{true, true, "面容 ID/手势密码锁"}}) {
    SCOPED_TRACE(c.text);
    dataStore().setIsSupportFingerprint(c.fingerprint);
    dataStore().setIsSupportFaceID(c.faceID);
    auto screen = showSettings();
    EXPECT_EQ(rowText(*screen, 1, 0), c.text);
    // The fixture starts with a stored pattern, so the row reads as on for each kind of biometry.
    EXPECT_EQ(detail(*screen, 1, 0), "已开启");
  }
  // Back from a sub-screen the row reads the pattern again.
  auto screen = showSettings();
  // Removes the pattern while the screen is showing; the row is expected to notice only when the
  // screen appears again.
  PXDGXLockPassword::saveLockPassword(std::nullopt);
  // Pushing and popping a blank screen makes the list appear once more, as returning from the lock
  // screen would.
  stack_->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
  ui::Automation::settle();
  stack_->popViewControllerAnimated(false);
  ui::Automation::settle();
  EXPECT_EQ(detail(*screen, 1, 0), "未开启");
}

TEST_F(SettingsListTest, LockBackupAndLanguageRowsPushTheirScreensWithoutTheTabBar) {
  auto screen = showSettings();
  // Pairs each row with a check of the pushed class. The checks are functions because the class in
  // a dynamic cast has to be known when compiling.
  const std::pair<std::int64_t, std::function<bool(const std::shared_ptr<ui::ViewController>&)>> rows[] = {
      {0, [](const auto& top) { return std::dynamic_pointer_cast<PXDPassCodeTableViewController>(top) != nullptr; }},
      {1, [](const auto& top) { return std::dynamic_pointer_cast<PXDAutoSaveSettingController>(top) != nullptr; }},
      {2, [](const auto& top) { return std::dynamic_pointer_cast<PXDLanguageSettingController>(top) != nullptr; }},
  };
  for (const auto& [row, isExpected] : rows) {
    SCOPED_TRACE(row);
    screen->tableView()->tapRowAtIndexPath(ui::IndexPath(1, row));
    ui::Automation::settle();
    auto top = stack_->topViewController();
    // Stops here if the tap pushed nothing; the checks after it are about a pushed screen.
    ASSERT_NE(top, screen);
    EXPECT_TRUE(isExpected(top));
    EXPECT_TRUE(top->hidesBottomBarWhenPushed());
    // Returns to the list itself, so each row is tapped from the same starting point.
    stack_->popToViewController_animated(screen, false);
    ui::Automation::settle();
  }
}

// Adds what the language screen depends on: the device's preferred languages and the stored
// language type. Types count from 1 and rows from 0, so type 2 is row 1.
class LanguageScreenTest : public SettingsListTest {
 protected:
  void TearDown() override {
    // The device settings are shared by the whole process, so the language list goes back to
    // Chinese and the stored type is cleared before the next test.
    ns::DeviceSettings s = ns::DeviceSettings::current();
    s.languages = {"zh-Hans-CN"};
    ns::DeviceSettings::set(s);
    dataStore().setLanguageType(std::nullopt);
    SettingsListTest::TearDown();
  }
  // Gives one flag for each of the three rows, so a comparison also catches a second check mark
  // left behind.
  static std::vector<bool> checkMarks(PXDLanguageSettingController& screen) {
    std::vector<bool> marks;
    for (std::int64_t row = 0; row < 3; ++row)
      marks.push_back(screen.tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row))->accessoryType() ==
                      ui::TableViewCellAccessoryType::Checkmark);
    return marks;
  }
  std::shared_ptr<PXDLanguageSettingController> pushLanguage() {
    auto screen = PXDLanguageSettingController::init();
    // The settings list lies under the language screen, as it does for a person who is signed in.
    stack_ = ui::NavigationController::initWithRootViewController(PXDDetailSettingController::init());
    tabs_->setViewControllers({stack_});
    ui::Automation::settle();
    stack_->pushViewController_animated(screen, false);
    ui::Automation::settle();
    return screen;
  }
};

TEST_F(LanguageScreenTest, AnotherPreferredLanguageChecksSimplifiedChinese) {
  // The package needs a French folder for French to count as a language the application has; the
  // bundle path is set again once the folder is written.
  std::filesystem::create_directories(package_.path() + "/fr.lproj");
  std::ofstream(package_.path() + "/fr.lproj/Localizable.strings") << "\"保存\" = \"Enregistrer\";\n";
  ns::Bundle::setMainBundlePath(package_.path());
  ns::DeviceSettings s = ns::DeviceSettings::current();
  s.languages = {"fr-FR"};
  ns::DeviceSettings::set(s);
  // A stored type would decide the language by itself; only without one does the device's
  // preference count.
  dataStore().setLanguageType(std::nullopt);
  // Makes sure the arrangement worked: French is really preferred, and it is none of the three
  // rows.
  ASSERT_EQ(PXDData::getPreferredLanguage(), "fr");
  auto screen = pushLanguage();
  // Type 1 is the first row, the one used when the preferred language has no row of its own.
  EXPECT_EQ(screen->currentLanguage(), 1u);
  EXPECT_EQ(checkMarks(*screen), (std::vector<bool>{true, false, false}));
  // Nothing differs from the starting choice yet, so there is nothing to save.
  EXPECT_FALSE(screen->okButton()->isEnabled());
}

TEST_F(LanguageScreenTest, ChoosingTheStartingRowAgainDisablesSave) {
  dataStore().setLanguageType(2);
  auto screen = pushLanguage();
  EXPECT_EQ(checkMarks(*screen), (std::vector<bool>{false, true, false}));
  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(0, 2));
  EXPECT_EQ(checkMarks(*screen), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(screen->okButton()->isEnabled());
  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(0, 1));
  EXPECT_EQ(checkMarks(*screen), (std::vector<bool>{false, true, false}));
  // The button compares with the row the screen started on, not with the previous tap: from row 1
  // to 2 and back to 1 leaves nothing to save.
  EXPECT_FALSE(screen->okButton()->isEnabled());
}

TEST_F(LanguageScreenTest, SavingBeforeSignInRebuildsOnlyTheSignInScreen) {
  dataStore().setSFlagIsLogin(false);
  dataStore().setLanguageType(1);
  auto screen = PXDLanguageSettingController::init();
  // Before signing in the screen is presented over the tab bar and not pushed, so saving has to
  // dismiss it as well.
  tabs_->presentViewController_animated_completion(screen, false, nullptr);
  ui::Automation::settle();
  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(0, 2));
  ui::Automation::tap(screen->okButton());
  ui::Automation::finishAnimations();
  ui::Automation::settle();
  // Row 2 is stored as type 3, and it has to reach the current store, the old generation's store
  // and the user defaults alike.
  EXPECT_EQ(dataStore().languageType(), 3);
  EXPECT_EQ(DataStoreCore::forGeneration(StoreGeneration::Old).languageType(), 3);
  EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->objectForKey("LanguageType").integerValue(), 3);
  EXPECT_FALSE(tabs_->presentedViewController());
  // indexOf gives -1 for an entry that was never recorded, so the sign-in screen was rebuilt and
  // the main screens were not.
  EXPECT_GE(world_.recorded.indexOf("app.presentLogin NO NO"), 0);
  EXPECT_EQ(world_.recorded.indexOf("app.presentMain"), -1);
}

TEST_F(LanguageScreenTest, SavingWhileSignedInLandsOnANewSettingsListOfTheMeTab) {
  dataStore().setLanguageType(1);
  std::shared_ptr<ui::TabBarController> rebuilt;
  // Plays the application's part of the rebuild: a tab bar with four stacks, put into the store so
  // that the code after the rebuild can find it. Fewer stacks would leave no tab at index 3.
  services_->onPresentMain = [this, &rebuilt] {
    rebuilt = std::make_shared<ui::TabBarController>();
    std::vector<std::shared_ptr<ui::ViewController>> stacks;
    for (int i = 0; i < 4; ++i)
      stacks.push_back(ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>()));
    rebuilt->setViewControllers(stacks);
    dataStore().setTabBarController(rebuilt);
  };
  auto screen = pushLanguage();
  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(0, 1));
  ui::Automation::tap(screen->okButton());
  ui::Automation::finishAnimations();
  EXPECT_EQ(dataStore().languageType(), 2);
  ASSERT_TRUE(rebuilt);
  // The transfer singleton goes before the main screens are built again.
  EXPECT_LT(world_.recorded.indexOf("PXDTransfer.PXDTransferDestorySingleton"), world_.recorded.indexOf("app.presentMain"));
  // Index 3 is the last of the four stacks, the me tab.
  EXPECT_EQ(rebuilt->selectedIndex(), 3);
  auto me = std::dynamic_pointer_cast<ui::NavigationController>(rebuilt->viewControllers()[3]);
  // The rebuilt stack began with a blank root, so a settings list on top was pushed after the
  // rebuild.
  auto top = std::dynamic_pointer_cast<PXDDetailSettingController>(me->topViewController());
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->hidesBottomBarWhenPushed());
  // On a phone nothing of a detail pane is closed.
  EXPECT_EQ(world_.recorded.indexOf("WebPreviewModule.CloseCurrentPreview_PXDPreviewWebViewController"), -1);
}

TEST_F(LanguageScreenTest, SavingOnAPadStopsTheDetailPlayerBeforeTheRebuild) {
  ns::DeviceSettings pad = ns::DeviceSettings::current();
  pad.idiom = ns::Idiom::Pad;
  ns::DeviceSettings::set(pad);
  dataStore().setLanguageType(1);
  auto player = std::make_shared<ui::ViewController>();
  auto detail = std::make_shared<DetailNavigationControllerCore>();
  detail->setPlayerViewController(player);
  // The tab bar is the first child and the detail stack the second; the save has to reach the
  // player through this split.
  auto split = std::make_shared<ui::ViewController>();
  split->addChildViewController(std::make_shared<ui::TabBarController>());
  split->addChildViewController(detail);
  services_->split = split;
  auto screen = pushLanguage();
  screen->tableView()->tapRowAtIndexPath(ui::IndexPath(0, 2));
  ui::Automation::tap(screen->okButton());
  ui::Automation::finishAnimations();
  // Set back before the assertions, so a failing one does not leave the later tests running as a
  // pad.
  pad.idiom = ns::Idiom::Phone;
  ns::DeviceSettings::set(pad);
  const int stopped = world_.recorded.indexOf("OnlinePlayerModule.Dismiss_PXDAVPlayerController");
  // Asserted first because a missing entry is -1, which would also count as earlier than the
  // rebuild in the next check.
  ASSERT_GE(stopped, 0);
  EXPECT_LT(stopped, world_.recorded.indexOf("app.presentMain"));
  // Dismissing the player is not enough; the detail stack must also let go of it.
  EXPECT_FALSE(detail->playerViewController());
}

}  // namespace
