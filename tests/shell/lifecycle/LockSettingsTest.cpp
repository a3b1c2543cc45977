// The lock settings page: its rows follow the stored pattern, the lock
// switch opens the lock screen in the matching mode (and only one), the
// change row, and the biometric switch that both data stores keep.
#include <gtest/gtest.h>

#include "PXDController/PXD_PersonalModule/GXLock/PXDPassCodeTableViewController.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/shell/lifecycle/GestureLockFixture.h"

namespace {

// The tests open the settings page in the selected tab, work its switches and rows, and look at
// what lands on top of the navigation stack. The page only asks for a lock screen, in mode 1 to
// create, 2 to change and 3 to turn off; the pattern changes through that screen. The switch and
// the rows therefore have to match the stored pattern again whenever the page is back on top. The
// biometric switch needs no lock screen and writes its setting at once.
class LockSettingsTest : public GestureLockFixture {
 protected:
  // The settings list pushes the page into the tab, hiding the tab bar.
  std::shared_ptr<PXDPassCodeTableViewController> openSettings(AppDelegate& delegate) {
    auto page = PXDPassCodeTableViewController::init();
    // Set before the push, since the navigation controller looks at it when the page goes onto the
    // stack.
    page->setHidesBottomBarWhenPushed(true);
    auto navigation = selectedNavigation(delegate);
    // Without a selected navigation controller the result is null, which the tests assert on
    // before using the page.
    if (!navigation) return nullptr;
    navigation->pushViewController_animated(page, true);
    settle();
    return page;
  }
  // Asks the table rather than the page's data. One section with one row gives {1}; with a pattern
  // stored the answer is {2, 1}.
  static std::vector<std::int64_t> rowsPerSection(PXDPassCodeTableViewController& page) {
    auto table = page.tableView();
    std::vector<std::int64_t> rows;
    for (std::int64_t s = 0; s < table->numberOfSections(); ++s) rows.push_back(table->numberOfRowsInSection(s));
    return rows;
  }
  // Looks at the top of the stack only, and gives null when that is another kind of screen.
  static std::shared_ptr<PXDGXLockViewController> pushedLock(const AppDelegate& delegate) {
    auto navigation = selectedNavigation(delegate);
    return navigation ? std::dynamic_pointer_cast<PXDGXLockViewController>(navigation->topViewController()) : nullptr;
  }
};

TEST_F(LockSettingsTest, TurningTheLockOnOpensCreateWhileTheSwitchShowsOff) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  // Biometrics are available from the start, so the single row expected next shows that their row
  // waits for a pattern.
  useBiometry(ns::BiometryKind::TouchID, true);
  auto page = openSettings(*delegate);
  ASSERT_TRUE(page);
  EXPECT_EQ(rowsPerSection(*page), std::vector<std::int64_t>{1});
  EXPECT_FALSE(page->passCodeSwitch()->isOn());

  ui::Automation::toggle(page->passCodeSwitch());
  auto lock = pushedLock(*delegate);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->nLockViewType(), 1);
  EXPECT_FALSE(page->passCodeSwitch()->isOn()) << "nothing is set until the lock screen has set it";
  // A second change before the page shows again opens nothing more.
  page->passCodeSwitch()->setOn(true);
  // Calls the switch's handler directly with the switch on, as a second change would. The same
  // lock screen must still be on top.
  page->setPassCodeStatus(page->passCodeSwitch());
  EXPECT_EQ(pushedLock(*delegate), lock);

  // Creating takes the same drawing twice; only after the second does the page come back with its
  // new rows.
  draw(*lock, "2589");
  draw(*lock, "2589");
  settle();
  EXPECT_EQ(selectedNavigation(*delegate)->topViewController(), page);
  EXPECT_EQ(rowsPerSection(*page), (std::vector<std::int64_t>{2, 1})) << "the change row and biometrics";
  EXPECT_TRUE(page->passCodeSwitch()->isOn());
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(text("修改密码锁"))));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(text("指纹解锁"))));
}

TEST_F(LockSettingsTest, TurningTheLockOffAndGoingBackKeepsThePattern) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  auto page = openSettings(*delegate);
  ASSERT_TRUE(page);
  // The page reads the stored pattern when it opens, so the switch is on without being touched.
  EXPECT_TRUE(page->passCodeSwitch()->isOn());
  ui::Automation::toggle(page->passCodeSwitch());
  auto lock = pushedLock(*delegate);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->nLockViewType(), 3);
  // Leaves by the first button on the left of the bar, without drawing anything, so turning off is
  // given up and not completed.
  ui::Automation::tap(lock->navigationBar()->leftBarButtonItems().front());
  settle();
  EXPECT_EQ(selectedNavigation(*delegate)->topViewController(), page);
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), kPattern);
  EXPECT_TRUE(page->passCodeSwitch()->isOn());
  EXPECT_EQ(lock->nLockViewType(), 3) << "the way back leaves the mode";

  // The change row opens the change mode.
  ui::ListAutomation::selectRow(page->tableView(), {0, 1});
  settle();
  lock = pushedLock(*delegate);
  ASSERT_TRUE(lock);
  // The mode was 3 on the way out above, so 2 shows that this row asks for its own mode.
  EXPECT_EQ(lock->nLockViewType(), 2);
}

TEST_F(LockSettingsTest, BiometricUnlockNeedsSomethingEnrolledAndIsKeptInBothStores) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  useBiometry(ns::BiometryKind::FaceID, false);
  auto page = openSettings(*delegate);
  ASSERT_TRUE(page);
  // The biometric row is there although nothing is enrolled; the refusal comes only when the
  // switch is turned on.
  EXPECT_EQ(rowsPerSection(*page), (std::vector<std::int64_t>{2, 1}));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(text("面容 ID解锁"))));

  ui::Automation::toggle(page->fingerprintSwitch());
  settle();
  EXPECT_EQ(alertTitle(), text("提示"));
  EXPECT_EQ(alertMessage(), text("请先在\"系统设置-面容 ID与密码\"页面开启"));
  // A refused change must leave no trace: the switch goes back and the store keeps NO.
  EXPECT_FALSE(page->fingerprintSwitch()->isOn());
  EXPECT_FALSE(store()->sOpenFingerprint());

  // During a lock-out it is turned on without a word.
  useBiometry(ns::BiometryKind::FaceID, true);
  la::Simulation sim;
  sim.biometryLockedOut = true;
  la::Simulation::set(sim);
  // The notice is answered first: it lies over the settings.
  ui::ListAutomation::pickAlertButton(text("好"));
  // Drops the answered notice from the shared alert view, so the message check after the next
  // toggle speaks for that toggle alone.
  PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
  ui::Automation::toggle(page->fingerprintSwitch());
  settle();
  EXPECT_EQ(alertMessage(), "");
  // The setting is held three times, in the new store, in KMData and in the settings file, and the
  // three must agree after each change.
  EXPECT_TRUE(store()->sOpenFingerprint());
  EXPECT_TRUE(KMData::sharedInstance()->sOpenFingerprint());
  EXPECT_TRUE(readSettings().get("sOpenFingerprint").boolValue());

  // Off: NO in both stores, saved.
  ui::Automation::toggle(page->fingerprintSwitch());
  settle();
  EXPECT_FALSE(store()->sOpenFingerprint());
  EXPECT_FALSE(KMData::sharedInstance()->sOpenFingerprint());
  EXPECT_FALSE(readSettings().get("sOpenFingerprint").boolValue());
}

}  // namespace
