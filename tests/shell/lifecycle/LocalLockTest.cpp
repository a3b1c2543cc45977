// The local lock on scripted trips to the background: the stamp, the cover
// while away, the lock screen after more than 60 seconds, and what keeps it
// from appearing twice or over the sign-in screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"
#include "common/views/openSplitViewController.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/shell/lifecycle/LifecycleFixture.h"

namespace {

// The tests save this pattern after the launch, move the application out and back on the virtual
// clock, and then look at the departure stamp, the cover and the lock screen. The stamp is read
// from the live store and from the settings file. The lock screen is looked up both as what is
// presented and as what the delegate holds in PXDLockVc(), since the two must agree. Drawings are
// entered through lockString(), where this pattern unlocks and other strings stand for wrong
// drawings.
constexpr const char* kPattern = "14789";

// Adds one typed query to the life-cycle fixture. It gives null when no unlock screen is
// presented, so tests can use it for presence as well as for identity.
class LocalLockTest : public LifecycleFixture {
 protected:
  // The unlock screen presented over the main interface, if any.
  static std::shared_ptr<PXDGXLockViewController> presentedLock(const AppDelegate& delegate) {
    return presentedLockScreen<PXDGXLockViewController>(delegate);
  }
};

// Seconds spent in the background and whether the return must bring the lock screen.
struct AwayCase {
  double seconds;
  bool locks;
};

void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.seconds << " s away"; }

class AwayFor : public LocalLockTest, public testing::WithParamInterface<AwayCase> {};

// The trip is written out step by step instead of calling away(), because the stamp and the cover
// must be checked between leaving and coming back.
TEST_P(AwayFor, TheLockScreenComesOnlyAfterMoreThanSixtySeconds) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));

  app().enterBackground();
  settle();
  // Read before the clock is moved, so the stamp has to be the moment of departure in whole
  // seconds, not that of the return.
  const std::int64_t left = nowInWholeSeconds();
  EXPECT_EQ(store()->sLastHandleTimePasswordLock().integerValue(), left);
  EXPECT_EQ(readSettings().get("lastHandleTimePasswordLock").integerValue(), left) << "saved on the way out";
  EXPECT_TRUE(coverIsUp(*delegate)) << "the switcher shows the cover, not documents";

  ns::Clock::advance(GetParam().seconds);
  app().enterForeground();
  // Only the run loop is drained: the cover's fade must still be unfinished when it is checked
  // further down.
  ns::RunLoop::main().drain();
  auto lock = presentedLock(*delegate);
  if (GetParam().locks) {
    ASSERT_TRUE(lock);
    // The delegate must hold the very screen that is presented, in mode 0, the unlock mode.
    EXPECT_EQ(delegate->PXDLockVc(), lock);
    EXPECT_EQ(lock->nLockViewType(), 0);
    // The presentation style is read from the navigation controller around the lock screen, the
    // transition style from the lock screen itself.
    EXPECT_EQ(lock->navigationController()->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    EXPECT_EQ(lock->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
  } else {
    EXPECT_FALSE(lock);
    EXPECT_FALSE(delegate->PXDLockVc());
  }
  // The cover fades in half a second and is ready for the next trip.
  EXPECT_TRUE(coverIsUp(*delegate));
  ns::Clock::advance(0.5);
  ui::Automation::finishAnimations();
  EXPECT_FALSE(coverIsUp(*delegate));
  // The fade has taken the cover off, yet its opacity must be back at 1, or the next trip would
  // begin with a see-through cover.
  EXPECT_DOUBLE_EQ(delegate->tempImageViewJoinForegound()->alpha(), 1);
  // The cases of 59 and 60 seconds end here; the rest needs a lock screen to draw on.
  if (!lock) return;

  // A wrong drawing leaves the screen up; the stored pattern lets the user in.
  lock->lockString("123");
  EXPECT_EQ(presentedLock(*delegate), lock);
  lock->lockString(kPattern);
  ui::Automation::finishAnimations();
  EXPECT_FALSE(presentedLock(*delegate));
  // Unlocking resets the mode to -1, so a finished screen can be told from one still waiting in
  // mode 0.
  EXPECT_EQ(lock->nLockViewType(), -1);

  // Away again past the limit: a new lock screen.
  away(61);
  auto again = presentedLock(*delegate);
  ASSERT_TRUE(again);
  // The old object is still held here, so a different pointer means that a new screen was made
  // rather than the finished one shown again.
  EXPECT_NE(again, lock);
}

// The limit is exclusive: 60 seconds do not lock and 61 do. The cast gives names such as "59",
// where a double would be written with a decimal point that a test name may not contain.
INSTANTIATE_TEST_SUITE_P(Seconds, AwayFor,
                         testing::Values(AwayCase{59, false}, AwayCase{60, false}, AwayCase{61, true},
                                         AwayCase{3600, true}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.seconds)); });

TEST_F(LocalLockTest, WithoutAPatternNothingIsCoveredOrLocked) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  app().enterBackground();
  settle();
  EXPECT_FALSE(coverIsUp(*delegate));
  EXPECT_TRUE(store()->sLastHandleTimePasswordLock().isNil()) << "no stamp without a pattern";
  // Ten times the limit, so the missing pattern alone accounts for the missing lock screen.
  ns::Clock::advance(600);
  app().enterForeground();
  settle();
  EXPECT_FALSE(presentedLock(*delegate));
  EXPECT_FALSE(delegate->PXDLockVc());
}

TEST_F(LocalLockTest, AnInterruptionStampsAndSavesButNeverLocks) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  ns::Clock::advance(100);
  // Forgets what the launch sent, so the count at the end covers the two interruptions only.
  server_.korp().clearRequests();

  // The control centre pulled down and released: resign, become active.
  app().interrupt();
  settle();
  const std::int64_t stamp = nowInWholeSeconds();
  EXPECT_EQ(store()->sLastHandleTimePasswordLock().integerValue(), stamp);
  EXPECT_EQ(readSettings().get("lastHandleTimePasswordLock").integerValue(), stamp);
  EXPECT_FALSE(coverIsUp(*delegate));

  // Twice the limit passes between the interruptions, with a pattern and an old stamp in place.
  // Even so nothing locks, because the application never entered the background.
  ns::Clock::advance(120);
  app().interrupt();
  settle();
  EXPECT_FALSE(presentedLock(*delegate)) << "no becoming-active work without the background";
  EXPECT_EQ(tokenRefreshes(), 0u);
}

// With the first departure at 0, the return at 61 locks. The second departure is at 91 and the
// return at 96, and the stamp must still be that of 0.
TEST_F(LocalLockTest, ASecondDepartureWhileTheUnlockScreenIsUpKeepsTheFirstStamp) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  app().enterBackground();
  settle();
  const ns::Value first = store()->sLastHandleTimePasswordLock();
  ns::Clock::advance(61);
  app().enterForeground();
  settle();
  auto lock = presentedLock(*delegate);
  ASSERT_TRUE(lock);

  ns::Clock::advance(30);
  away(5);
  EXPECT_EQ(store()->sLastHandleTimePasswordLock(), first) << "the 60 seconds count from the first departure";
  EXPECT_EQ(presentedLock(*delegate), lock) << "no second lock screen";
  EXPECT_EQ(delegate->PXDLockVc(), lock);
  // A second lock screen might be presented on top of the first instead of over the main
  // interface, so the first one's own presentation is checked too.
  EXPECT_FALSE(lock->presentedViewController());
}

TEST_F(LocalLockTest, OverTheSignInScreenNothingIsShownNorKept) {
  auto delegate = launch(false);
  ASSERT_TRUE(delegate);
  ASSERT_TRUE(delegate->LoginController());
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  // Held from before the trip, so the check afterwards concerns the same sign-in root that was on
  // screen when the application left.
  const auto root = delegate->window()->rootViewController();

  away(61);
  EXPECT_FALSE(root->presentedViewController());
  EXPECT_FALSE(delegate->PXDLockVc()) << "a lock screen that was not shown is not kept";

  // Once signed in, the lock works as before.
  corvane::test::storeSessionOfAlice(server_, *store());
  store()->setSFlagIsLogin(true);
  // The session and the signed-in flag are in place before the main interface is put up. The
  // pattern saved earlier still stands and needs no second saving.
  delegate->newVersionPresentMainViewController();
  away(61);
  EXPECT_TRUE(presentedLock(*delegate));
}

// Each test starts with the lock screen up and the sheet taken off the main interface. The
// assertions in SetUp matter: when one fails, GoogleTest does not run the test body, which uses
// these pointers unchecked.
class LockOverASheet : public LocalLockTest {
 protected:
  // Signed in with a pattern and a screen presented over the main
  // interface, the application comes back after 61 seconds.
  void SetUp() override {
    LocalLockTest::SetUp();
    delegate = launch(true);
    ASSERT_TRUE(delegate);
    PXDGXLockPassword::saveLockPassword(std::string(kPattern));
    delegate->main()->presentViewController_animated_completion(sheet, false, nullptr);
    // Brings the presentation to its end before the trip, so the lock screen meets a sheet that is
    // fully up.
    ui::Automation::finishAnimations();
    away(61);
    lock = presentedLock(*delegate);
    ASSERT_TRUE(lock);
  }
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<ui::ViewController> sheet = std::make_shared<ui::ViewController>();
  std::shared_ptr<PXDGXLockViewController> lock;
};

TEST_F(LockOverASheet, TheScreenTheLockScreenTookAwayComesBackAfterTheUnlockOnly) {
  EXPECT_FALSE(sheet->presentingViewController());
  // The sheet is off the screen but kept by the delegate, which is what allows the same object to
  // return after the unlock.
  EXPECT_EQ(delegate->cachedPresentedController(), sheet);
  lock->lockString("1236");
  settle();
  EXPECT_EQ(presentedLock(*delegate), lock) << "a wrong drawing brings nothing back";
  EXPECT_FALSE(sheet->presentingViewController());

  lock->lockString(kPattern);
  settle();
  EXPECT_EQ(delegate->main()->presentedViewController(), sheet);
  EXPECT_TRUE(sheet->isVisible());
  // The reference is given up once the sheet is back, so a later unlock has nothing old to
  // present.
  EXPECT_FALSE(delegate->cachedPresentedController());
}

TEST_F(LockOverASheet, ALockScreenThatFoundNothingPresentedBringsNothingBack) {
  // The case depends on a leftover: the first lock screen has put the sheet aside and no unlock
  // has brought it back.
  ASSERT_EQ(delegate->cachedPresentedController(), sheet);

  // The lock screen leaves without an unlock: the sign-in screen replaces
  // everything. Signed in again, the next lock screen covers nothing.
  delegate->newVersionPresentLoginViewControllerWithHideLoginInfo_Animation(false, false);
  settle();
  store()->setSFlagIsLogin(true);
  delegate->newVersionPresentMainViewController();
  settle();
  away(61);
  auto next = presentedLock(*delegate);
  ASSERT_TRUE(next);
  // This unlock is where a leftover sheet would reappear, so it must have been dropped somewhere
  // between the first lock screen and here.
  next->lockString(kPattern);
  settle();
  EXPECT_FALSE(delegate->main()->presentedViewController()) << "not the screen of an earlier lock";
  EXPECT_FALSE(sheet->presentingViewController());
}

// One way of opening the lock screen: the device kind, the mode (0 unlock, 1 create, 2 change),
// and whether it is expected on the tab's stack or presented.
struct PresentationCase {
  const char* what;
  bool pad;
  std::int32_t mode;
  bool pushedInTab;
};

void PrintTo(const PresentationCase& c, std::ostream* os) { *os << c.what; }

class LockPresentation : public LocalLockTest, public testing::WithParamInterface<PresentationCase> {};

TEST_P(LockPresentation, PhoneSettingsModesGoInsideTheTabEverythingElseIsPresented) {
  const PresentationCase& c = GetParam();
  if (c.pad) {
    // Starts from the current settings and changes only the idiom and the screen size. This comes
    // before the launch, so the whole interface is built for the pad.
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.idiom = ns::Idiom::Pad;
    settings.screenWidth = 1024;
    settings.screenHeight = 768;
    ns::DeviceSettings::set(settings);
  }
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(store()->tabBarController());
  ASSERT_TRUE(tabs);
  auto tab = std::make_shared<ui::NavigationController>();
  tab->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
  // Replaces the tabs by a single one with one screen on its stack, so a pushed lock screen makes
  // the count 2 and a presented one leaves it at 1.
  tabs->setViewControllers({tab});
  auto sheet = std::make_shared<ui::ViewController>();
  delegate->main()->presentViewController_animated_completion(sheet, false, nullptr);
  ui::Automation::finishAnimations();

  // Asked for directly, without a trip or a stored pattern, so only the device and the mode decide
  // where it goes.
  delegate->newVersionShowGXLockViewController(c.mode);
  ui::Automation::finishAnimations();
  auto lock = std::dynamic_pointer_cast<PXDGXLockViewController>(delegate->PXDLockVc());
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->nLockViewType(), c.mode);
  if (c.pushedInTab) {
    EXPECT_EQ(tab->viewControllers().size(), 2u);
    EXPECT_EQ(tab->topViewController(), lock);
    EXPECT_TRUE(lock->hidesBottomBarWhenPushed());
    EXPECT_EQ(delegate->main()->presentedViewController(), sheet) << "the presented screen stays";
    lock->hide();
    EXPECT_EQ(tab->viewControllers().size(), 1u);
    // Unlike a presented screen after its unlock, which goes to -1.
    EXPECT_EQ(lock->nLockViewType(), c.mode) << "a pushed screen keeps its mode";
  } else {
    EXPECT_EQ(presentedLock(*delegate), lock);
    EXPECT_EQ(delegate->cachedPresentedController(), sheet) << "kept to be presented again";
    EXPECT_EQ(tab->viewControllers().size(), 1u);
  }
}

// Mode 1 is pushed on the phone but presented on the pad; mode 0 is presented on both.
INSTANTIATE_TEST_SUITE_P(Modes, LockPresentation,
                         testing::Values(PresentationCase{"phone create", false, 1, true},
                                         PresentationCase{"phone change", false, 2, true},
                                         PresentationCase{"phone unlock", false, 0, false},
                                         PresentationCase{"pad create", true, 1, false},
                                         PresentationCase{"pad unlock", true, 0, false}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // Test names allow no spaces, so "phone create" becomes "phone_create".
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
