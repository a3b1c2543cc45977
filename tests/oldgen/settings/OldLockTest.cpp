// The old lock screen and its settings page on the old store: the old field
// and indicator, the tries shared with the new screen, the fifth wrong
// drawing, the mode after closing, and the settings page's rows by biometry.
#include <filesystem>

#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/errors/TextPlaceholders.h"
#include "common/store/GestureLockStore.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/lock/GXLockView.h"
#include "oldgen/screens/lock/GXLockViewController.h"
#include "oldgen/screens/lock/KMPassCodeTableViewController.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/foundation/File.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Switch.h"
#include "tests/common/views/GestureLockLook.h"
#include "tests/oldgen/settings/OldSettingsFixture.h"
#include "tests/support/PictureInk.h"

namespace {

constexpr const char* kOldPattern = "14789";

class OldLockTest : public OldSettingsFixture {
 protected:
  void SetUp() override {
    OldSettingsFixture::SetUp();
    GXLockPassword::saveLockPassword(std::string(kOldPattern));
    showSettings();
  }
  // An unlock screen presented over the tab interface, as the application
  // shows it after a return.
  std::shared_ptr<GXLockViewController> presentUnlock() {
    auto lock = std::make_shared<GXLockViewController>();
    lock->setNLockViewType(0);
    tabs_->presentViewController_animated_completion(lock, false, nullptr);
    ui::Automation::settle();
    return lock;
  }
  static void draw(const GXLockScreen& lock, const std::string& pattern) {
    std::vector<ui::Point> path;
    for (char digit : pattern) path.push_back(gxlock::circleCenter(digit - '1'));
    ui::Automation::drag(lock.lockview(), path);
    ns::RunLoop::main().drain();
  }
  std::string text(const std::string& key) { return store().getLocalizableStringForKey_withTable(key); }
};

// The old screen's error line shakes as well: 10 points left of its place
// as the wrong drawing is told, 10 right 0.08 s later, back after 0.48 s.
TEST_F(OldLockTest, TheErrorLineShakesTenPointsEitherSideThreeTimes) {
  auto lock = presentUnlock();
  auto line = lock->redErrorLable();
  draw(*lock, "1235");
  ASSERT_EQ(line->text(), fillTextPlaceholders(text("密码错误，您还有%@次机会"), {"4"}));
  auto seen = [&] { return pictureink::spanOfRowsOf(*lock->view(), *line, ui::Color::redColor()); };
  const auto atStart = seen();
  ns::Clock::advance(0.08);
  const auto farRight = seen();
  ns::Clock::advance(0.48);
  const auto atRest = seen();
  ASSERT_TRUE(atStart && farRight && atRest);
  EXPECT_NEAR(atStart->left, atRest->left - 10, 1);
  EXPECT_NEAR(farRight->right, atRest->right + 10, 1);
}

TEST_F(OldLockTest, UnlockingCountsDownSharedTriesAndClosesWithModeMinusOne) {
  auto lock = presentUnlock();
  EXPECT_EQ(lock->lockview()->className(), "GXLockView");
  EXPECT_EQ(lock->indecator()->className(), "GXLockIndicator");
  for (int left = 4; left >= 1; --left) {
    SCOPED_TRACE(left);
    draw(*lock, "1235");
    EXPECT_EQ(lock->redErrorLable()->text(), fillTextPlaceholders(text("密码错误，您还有%@次机会"), {std::to_string(left)}));
    EXPECT_EQ(GestureLockStore::triesLeft(), left);
  }
  // A relaunch, or the new generation's screen, finds the same count.
  auto newScreen = PXDGXLockViewController::initWithType(0);
  newScreen->loadViewIfNeeded();
  EXPECT_EQ(newScreen->nRetryTimesRemain(), 1);

  draw(*lock, kOldPattern);
  ui::Automation::settle();
  ns::RunLoop::main().drain();
  EXPECT_EQ(lock->nLockViewType(), -1);
  EXPECT_FALSE(tabs_->presentedViewController());
  EXPECT_EQ(GestureLockStore::triesLeft(), GestureLockStore::kTries);
  // Closing again changes nothing.
  lock->hide();
  ns::RunLoop::main().drain();
  EXPECT_EQ(lock->nLockViewType(), -1);
  EXPECT_EQ(GXLockPassword::loadLockPassword(), std::optional<std::string>(kOldPattern));
}

// Under the circles' pictures (left out of the package here) the field
// marks each reached centre with a round dot of 4 points, in the normal
// orange even in the error style: a picture shows its middle but not the
// corners of a 4-point square. The indicator draws nothing outside its
// bounds.
TEST_F(OldLockTest, TheCentreDotsAreRoundAndTheIndicatorStaysInsideItsBounds) {
  for (const char* name : {"circle_normal", "circle_selected", "circle_wrong"})
    for (const char* scale : {"", "@1x", "@2x", "@3x"})
      std::filesystem::remove(package_.path() + "/" + name + scale + ".png");
  auto lock = presentUnlock();
  gxlocktest::expectTheCentreDot(lock->lockview(), false);
  gxlocktest::expectTheIndicatorDrawsOnlyInsideItsBounds(GXLockIndicator::initWithFrame({}));
}

// The old screen's own bar; leaving after success shows the old alert
// service's last alert again while it is unanswered, besides the pending
// action sheet.
TEST_F(OldLockTest, TheOldBarAndTheUnansweredAlertComesBackWhenTheScreenLeaves) {
  auto alerts = SingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(std::nullopt, std::string("alert behind the lock"),
                                                                           text("取消"), std::nullopt, nullptr);
  ui::Automation::settle();
  alerts->setIsDismissed(false);
  auto lock = std::make_shared<GXLockViewController>();
  lock->setNLockViewType(3);
  lock->setHidesBottomBarWhenPushed(true);
  settings_->navigationController()->pushViewController_animated(lock, false);
  ui::Automation::settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<KMNavigationBar>(lock->navigationBar()));
  EXPECT_FALSE(std::dynamic_pointer_cast<PXDNavigationBar>(lock->navigationBar()));
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::text("alert behind the lock")));

  draw(*lock, kOldPattern);
  ui::Automation::settle();
  EXPECT_EQ(settings_->navigationController()->topViewController(), settings_);
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("alert behind the lock")));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(text("已关闭密码锁"))));
}

TEST_F(OldLockTest, TheFifthWrongDrawingSignsOutKeepingTheCacheAndRemovesThePattern) {
  const std::string folder = KMUserPathManager::getFileCacheURLWithForceCreate(true).path();
  std::filesystem::create_directories(folder + "/A");
  ASSERT_TRUE(ns::File::writeAtomically(folder + "/A/kept.bin", std::string("bytes")));
  store().setSOpenFingerprint(true);
  auto lock = presentUnlock();
  for (int i = 0; i < 5; ++i) draw(*lock, "1235");
  ns::Clock::advance(GXLockScreen::kSignOutToastDelay);
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_FALSE(store().sFlagIsLogin());
  EXPECT_EQ(GXLockPassword::loadLockPassword(), std::nullopt);
  EXPECT_FALSE(store().sOpenFingerprint());
  EXPECT_TRUE(std::filesystem::exists(folder + "/A/kept.bin"));
  EXPECT_EQ(GestureLockStore::triesLeft(), GestureLockStore::kTries);
}

TEST_F(OldLockTest, ThePassCodePageShowsRowsAndTitlesByBiometryKind) {
  struct Case {
    const char* name;
    bool fingerprint, faceID, pattern;
    std::string title;
    std::vector<std::int64_t> rows;
    std::string biometricRow;
  } cases[] = {
      {"none", false, false, true, "手势密码锁", {2}, ""},
      {"touch", true, false, true, "指纹/手势密码锁", {2, 1}, "指纹解锁"},
      {"face", true, true, true, "面容 ID/手势密码锁", {2, 1}, "面容 ID解锁"},
      {"face, lock off", true, true, false, "面容 ID/手势密码锁", {1}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store().setIsSupportFingerprint(c.fingerprint);
    store().setIsSupportFaceID(c.faceID);
    GXLockPassword::saveLockPassword(c.pattern ? std::optional<std::string>(kOldPattern) : std::nullopt);
    auto page = KMPassCodeTableViewController::init();
    settings_->navigationController()->pushViewController_animated(page, false);
    ui::Automation::settle();
    EXPECT_EQ(labelTexts(page->navigationBar()->titleView()), std::vector<std::string>{c.title});
    auto& table = *page->tableView();
    ASSERT_EQ(page->numberOfSectionsInTableView(table), static_cast<std::int64_t>(c.rows.size()));
    for (std::size_t s = 0; s < c.rows.size(); ++s)
      EXPECT_EQ(page->tableView_numberOfRowsInSection(table, static_cast<std::int64_t>(s)), c.rows[s]);
    EXPECT_EQ(page->passCodeSwitch()->isOn(), c.pattern);
    if (!c.biometricRow.empty()) {
      auto row = page->tableView_cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow_inSection(0, 1));
      EXPECT_EQ(row->textLabel()->text(), c.biometricRow);
    }
    // A change of the lock switch opens the old lock screen.
    services_->clear();
    page->passCodeSwitch()->setOn(!c.pattern);
    page->passCodeSwitch()->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
    EXPECT_EQ(services_->calls(), std::vector<std::string>{c.pattern ? "lock 3" : "lock 1"});
    settings_->navigationController()->popToRootViewControllerAnimated(false);
    ui::Automation::settle();
  }
}

}  // namespace
