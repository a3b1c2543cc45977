// Files handed over while the lock screen is due wait for the unlock, and a
// share-in screen the lock screen took away comes back with every file that
// arrived meanwhile; both generations.
#include <gtest/gtest.h>

#include <filesystem>

#include "PXDController/PXD_PersonalModule/GXLock/PXDGXLockViewController.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "oldgen/screens/lock/GXLockViewController.h"
#include "oldgen/screens/transfer/shareFileUploadViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/NavigationController.h"
#include "tests/shell/urlentry/URLEntryFixture.h"

namespace urlentry {
namespace {

using Files = std::optional<std::vector<std::string>>;
constexpr const char* kPattern = "14789";

class UnlockTest : public URLEntryFixture {
 protected:
  static ui::Application& app() { return ui::Application::sharedApplication(); }

  // The application leaves with a pattern set and comes back `seconds`
  // later through another application opening `url`.
  static void awayThenOpen(double seconds, const std::string& url) {
    app().enterBackground();
    settle();
    ns::Clock::advance(seconds);
    open(url);
  }

  // The lock screen presented over the main interface, if any.
  template <class Lock>
  static std::shared_ptr<Lock> presentedLock(const AppDelegate& delegate) {
    auto presented = delegate.main() ? delegate.main()->presentedViewController() : nullptr;
    auto navigation = presented ? presented->asNavigationController() : nullptr;
    if (!navigation || navigation->viewControllers().size() != 1) return nullptr;
    return std::dynamic_pointer_cast<Lock>(navigation->viewControllers().front());
  }
};

struct WaitCase {
  const char* what;
  std::int64_t guideStep;
  bool shownAtUnlock;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.what; }

class FileBehindTheLock : public UnlockTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(FileBehindTheLock, IsShownAfterTheUnlockOnceTheGuideIsOver) {
  const WaitCase& c = GetParam();
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(c.guideStep, "GuideFunction");

  const std::string file = putFile(inbox(), "report.pdf");
  awayThenOpen(120, file);
  auto lock = presentedLock<PXDGXLockViewController>(*delegate);
  ASSERT_TRUE(lock) << "the lock screen comes first";
  EXPECT_FALSE(presentedShareInScreen(*delegate));
  EXPECT_TRUE(delegate->openShareFileView());
  EXPECT_EQ(delegate->sharedUrlAry(), std::vector<std::string>{file});

  lock->lockString(kPattern);
  settle();
  EXPECT_FALSE(presentedLock<PXDGXLockViewController>(*delegate));
  EXPECT_EQ(lock->nLockViewType(), -1);
  auto shown = presentedShareInScreen(*delegate);
  EXPECT_EQ(bool(shown), c.shownAtUnlock);
  EXPECT_EQ(delegate->openShareFileView(), !c.shownAtUnlock);
  if (shown) {
    EXPECT_EQ(shown->sharedUrlAry(), Files({file}));
    return;
  }
  // Still waiting: the end of the guide shows it.
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(5, "GuideFunction");
  delegate->newVersionFeatureGuideDidEnd();
  settle();
  shown = presentedShareInScreen(*delegate);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->sharedUrlAry(), Files({file}));
  EXPECT_FALSE(delegate->openShareFileView());
}

INSTANTIATE_TEST_SUITE_P(Guide, FileBehindTheLock,
                         testing::Values(WaitCase{"guide over", 5, true}, WaitCase{"guide not over", 4, false}),
                         [](const auto& info) { return "Step" + std::to_string(info.param.guideStep); });

TEST_F(UnlockTest, AWrongDrawingShowsNothingThatWaits) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  awayThenOpen(120, putFile(inbox(), "report.pdf"));
  auto lock = presentedLock<PXDGXLockViewController>(*delegate);
  ASSERT_TRUE(lock);
  lock->lockString("1235");
  settle();
  EXPECT_EQ(presentedLock<PXDGXLockViewController>(*delegate), lock);
  EXPECT_FALSE(presentedShareInScreen(*delegate));
  EXPECT_TRUE(delegate->openShareFileView());
}

TEST_F(UnlockTest, TheShareInScreenTheLockTookAwayComesBackWithTheFilesThatArrivedMeanwhile) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  const std::string first = putFile(inbox(), "first.pdf");
  open(first);
  auto shown = presentedShareInScreen(*delegate);
  ASSERT_TRUE(shown);
  auto navigation = shown->navigationController();
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));

  const std::string second = putFile(inbox(), "second.pdf");
  awayThenOpen(120, second);
  auto lock = presentedLock<PXDGXLockViewController>(*delegate);
  ASSERT_TRUE(lock);
  EXPECT_FALSE(presentedShareInScreen(*delegate)) << "the lock screen took its place";
  EXPECT_EQ(delegate->cachedPresentedController(), navigation);
  EXPECT_FALSE(delegate->openShareFileView()) << "the files are on the screen's list, not waiting";

  lock->lockString(kPattern);
  settle();
  shown = presentedShareInScreen(*delegate);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->navigationController(), navigation);
  EXPECT_EQ(delegate->main()->presentedViewController(), navigation);
  EXPECT_EQ(shown->sharedUrlAry(), Files({first, second}));
  EXPECT_TRUE(std::filesystem::exists(pathOf(first)));
  EXPECT_TRUE(std::filesystem::exists(pathOf(second)));
  EXPECT_FALSE(delegate->cachedPresentedController());
}

TEST_F(UnlockTest, TheOldLockScreenShowsTheWaitingFileInTheOldShareInScreen) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  PXUtility::sharedInstance()->setIsNewBigVersion(false);
  KMData::sharedInstance()->setSFlagIsLogin(true);
  // The guide's progress plays no part in the old generation.
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(0, "GuideFunction");
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));

  const std::string file = putFile(inbox(), "old.pdf");
  awayThenOpen(120, file);
  auto lock = presentedLock<GXLockViewController>(*delegate);
  ASSERT_TRUE(lock);
  EXPECT_EQ(delegate->lockVc(), lock);
  auto screen = shareFileUploadViewController::sharedManger();
  EXPECT_FALSE(screen->isAppear());
  EXPECT_TRUE(delegate->openShareFileView());

  lock->lockString(kPattern);
  settle();
  EXPECT_FALSE(presentedLock<GXLockViewController>(*delegate));
  ASSERT_TRUE(screen->isAppear());
  ASSERT_TRUE(screen->navigationController());
  EXPECT_TRUE(screen->navigationController()->presentingViewController());
  EXPECT_EQ(screen->sharedUrl(), std::optional<std::string>(file));
  EXPECT_FALSE(delegate->openShareFileView());
}

// A lock screen of the settings (create, change, turn off) is pushed on a
// phone and pops itself after success; files that wait for the lock go to
// the generation's share-in screen then too, not only after an unlock.
struct PoppedCase {
  const char* what;
  bool oldGeneration;
  std::int32_t mode;
  std::vector<std::string> drawings;
};

void PrintTo(const PoppedCase& c, std::ostream* os) { *os << c.what; }

class FilesBehindASettingsLock : public UnlockTest, public testing::WithParamInterface<PoppedCase> {
 protected:
  static void draw(GXLockScreen& lock, const std::string& pattern) {
    std::vector<ui::Point> path;
    for (char digit : pattern) path.push_back(gxlock::circleCenter(digit - '1'));
    ui::Automation::drag(lock.lockview(), path);
    settle();
  }
};

TEST_P(FilesBehindASettingsLock, GoToTheShareInScreenOnceThePoppedScreenSucceeded) {
  const PoppedCase& c = GetParam();
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(5, "GuideFunction");
  if (c.oldGeneration) {
    PXUtility::sharedInstance()->setIsNewBigVersion(false);
    KMData::sharedInstance()->setSFlagIsLogin(true);
  }
  if (c.mode != 1) PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  // What an opening while the lock was due leaves waiting.
  const std::string file = putFile(inbox(), "waiting.pdf");
  delegate->setOpenShareFileView(true);
  if (c.oldGeneration)
    delegate->setSharedUrl(file);
  else
    delegate->sharedUrlAry() = {file};

  if (c.oldGeneration)
    delegate->showGXLockViewController(c.mode);
  else
    delegate->newVersionShowGXLockViewController(c.mode);
  settle();
  auto lock = std::dynamic_pointer_cast<GXLockScreen>(c.oldGeneration ? delegate->lockVc() : delegate->PXDLockVc());
  ASSERT_TRUE(lock);
  auto stack = lock->navigationController();
  ASSERT_TRUE(stack);
  ASSERT_NE(stack->viewControllers().front(), lock) << "pushed into the tab";
  for (const auto& drawing : c.drawings) draw(*lock, drawing);

  EXPECT_EQ(lock->nLockViewType(), c.mode) << "popped, it keeps its mode";
  EXPECT_FALSE(lock->navigationController());
  EXPECT_FALSE(delegate->openShareFileView());
  if (c.oldGeneration) {
    auto screen = shareFileUploadViewController::sharedManger();
    EXPECT_TRUE(screen->isAppear());
    EXPECT_EQ(screen->sharedUrl(), std::optional<std::string>(file));
  } else {
    auto shown = presentedShareInScreen(*delegate);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->sharedUrlAry(), Files({file}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FilesBehindASettingsLock,
    testing::Values(PoppedCase{"new create", false, 1, {"2589", "2589"}},
                    PoppedCase{"new change", false, 2, {kPattern, "2589", "2589"}},
                    PoppedCase{"new turn off", false, 3, {kPattern}},
                    PoppedCase{"old create", true, 1, {"2589", "2589"}},
                    PoppedCase{"old change", true, 2, {kPattern, "2589", "2589"}},
                    PoppedCase{"old turn off", true, 3, {kPattern}}),
    [](const auto& info) {
      return std::string(info.param.oldGeneration ? "Old" : "New") + "Mode" + std::to_string(info.param.mode);
    });

}  // namespace
}  // namespace urlentry
