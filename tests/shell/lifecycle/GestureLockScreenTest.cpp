// The lock screen as a person meets it: drawing on its field (the hit box,
// the line, the error display), the unlock with its limited tries, the
// create, change and turn-off modes, the forgotten pattern and the biometric
// unlock with its alerts and the lock-out.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/uikit/Render.h"
#include "platform/uikit/Screen.h"
#include "tests/common/views/GestureLockLook.h"
#include "tests/shell/lifecycle/GestureLockFixture.h"
#include "tests/support/PictureInk.h"

namespace {

// Each test puts up one kind of lock screen, draws on it with the fixture's draw() or
// ui::Automation, and then reads three places that must agree: the screen, the stored pattern and
// the count of tries. Waits such as the one-second error display are passed by moving ns::Clock by
// hand, so what is still on the screen depends on how far a test has moved the clock.
class GestureLockScreenTest : public GestureLockFixture {
 protected:
  // Signed in with the pattern stored, away long enough: the unlock screen.
  std::shared_ptr<PXDGXLockViewController> unlockScreen(std::shared_ptr<AppDelegate>& delegate) {
    // The delegate is handed to the caller, who needs it later to ask what is presented. A failed
    // launch ends as a null lock, so one ASSERT_TRUE(lock) in the test covers both a failed launch
    // and a missing screen.
    delegate = launchSignedIn();
    if (!delegate) return nullptr;
    // Stored before the absence, because the lock screen is put up on the return and then needs a
    // pattern to check against.
    PXDGXLockPassword::saveLockPassword(std::string(kPattern));
    away(61);
    return presentedLock(*delegate);
  }
  // Looks the screen up anew at each call. Tests compare the result with the lock they already
  // hold: equal means it is still up, null means it has gone.
  static std::shared_ptr<PXDGXLockViewController> presentedLock(const AppDelegate& delegate) {
    return presentedLockScreen<PXDGXLockViewController>(delegate);
  }
};

// ---------------------------------------------------------------- the field

TEST_F(GestureLockScreenTest, AFingerReachesACircleOnlyNearerThanThirtySixPointsOnBothAxes) {
  std::shared_ptr<AppDelegate> delegate;
  auto lock = unlockScreen(delegate);
  ASSERT_TRUE(lock);
  auto field = lock->lockview();
  struct Case {
    double dx, dy;
    // The hit box is a square, not a circle: 35.9 on both axes is about 50.8 points from the
    // centre and still counts. Exactly 36 on one axis is already outside, whatever the other axis
    // says.
    bool reached;
  } cases[] = {{35.9, 35.9, true}, {-35.9, 35.9, true}, {36, 0, false}, {0, 36, false}, {-36, -35.9, false}};
  // Circles are numbered from 0 here but from 1 in a drawing, so circle 4 reads back as "5".
  const ui::Point centre = gxlock::circleCenter(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    // Read again for each case, since a reached circle costs a try. Two of the five cases reach,
    // so the count goes from 5 to 3 and stays clear of the sign-out.
    const int before = lock->nRetryTimesRemain();
    ui::Automation::drag(field, {{centre.x + c.dx, centre.y + c.dy}});
    // One circle is a wrong drawing; nothing reached costs nothing.
    EXPECT_EQ(lock->nRetryTimesRemain(), c.reached ? before - 1 : before);
    if (c.reached) {
      EXPECT_EQ(selectedCircles(*field), "5");
    }
    // Passes the second of the error display, so the next case starts on a field with nothing
    // selected.
    ns::Clock::advance(1.0);
    settle();
  }
}

TEST_F(GestureLockScreenTest, ADragGivesTheCirclesTheFingerCameNearInOrder) {
  std::shared_ptr<AppDelegate> delegate;
  auto lock = unlockScreen(delegate);
  ASSERT_TRUE(lock);
  auto field = lock->lockview();
  const ui::Point first = gxlock::circleCenter(0), middle = gxlock::circleCenter(1), last = gxlock::circleCenter(2);
  // A drag over the top row at a height, in steps of 2 points.
  const auto acrossAt = [&](double y) {
    // Starts on the first circle, drops to the height y, runs across and ends on the last circle.
    // The two ends are therefore reached at any height, and only the middle circle depends on y.
    std::vector<ui::Point> path{first, {first.x, y}};
    // The steps of 2 points are small against a hit box 72 points wide, so no circle can be jumped
    // over. The last centre is added apart because the steps need not land on it.
    for (double x = first.x; x <= last.x; x += 2) path.push_back({x, y});
    path.push_back(last);
    return path;
  };
  // The path is what the finger does, shown the circles expected in the order they were reached.
  // In the first case the finger comes back to circle 1 and the answer stays "1236": a circle is
  // taken once.
  struct Case {
    const char* name;
    std::vector<ui::Point> path;
    std::string shown;
  } cases[] = {
      {"the top row, then the right circle of the middle row, then back to the first",
       {first, middle, last, gxlock::circleCenter(5), first},
       "1236"},
      {"straight along the top row", acrossAt(first.y), "123"},
      {"36 points above the middle circle", acrossAt(middle.y - 36), "13"},
      {"35.9 points above the middle circle", acrossAt(middle.y - 35.9), "123"},
  };
  // Each case is a wrong drawing and the screen is shared, so four cases take the tries from 5 to
  // 1. A fifth case would sign the session out and take the screen away.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Automation::drag(field, c.path);
    // The wrong drawing comes back as the error display of what was drawn.
    EXPECT_EQ(selectedCircles(*field), c.shown);
    ns::Clock::advance(1.0);
    settle();
  }
}

TEST_F(GestureLockScreenTest, TheErrorDisplayShowsTheDrawingInRedForOneSecond) {
  std::shared_ptr<AppDelegate> delegate;
  auto lock = unlockScreen(delegate);
  ASSERT_TRUE(lock);
  auto field = lock->lockview();
  // The digits are circles counted from 1, so this goes along the top row and then to the centre
  // of the field. It is the first wrong drawing, hence four tries left.
  draw(*lock, "1235");
  EXPECT_EQ(lock->redErrorLable()->text(), triesText(4));
  EXPECT_TRUE(ui::Automation::isShown(*lock->redErrorLable()));
  EXPECT_EQ(lock->redErrorLable()->textColor(), ui::Color::redColor());
  EXPECT_TRUE(field->isWrongColor());
  EXPECT_EQ(selectedCircles(*field), "1235");
  // The error look is made by exchanging each circle's picture for the Selected state while the
  // circle stays selected, so the state and the picture are both checked.
  for (auto& circle : field->selectedButtonArray()) {
    EXPECT_TRUE(circle->isSelected());
    ASSERT_TRUE(circle->backgroundImageForState(ui::ControlState::Selected));
    EXPECT_EQ(circle->backgroundImageForState(ui::ControlState::Selected)->name(), "circle_wrong");
  }
  // The line between the first two circles is drawn in the error colour.
  auto picture = ui::renderView(*field, 1);
  ASSERT_TRUE(picture);
  // Halfway between two neighbouring centres. The picture is rendered at scale 1, so a point of
  // the field is also a pixel of the picture and the coordinates need only a cast.
  const ui::Point between{(gxlock::circleCenter(0).x + gxlock::circleCenter(1).x) / 2, gxlock::circleCenter(0).y};
  const ui::Color line = picture->colorAtPixel(static_cast<int>(between.x), static_cast<int>(between.y));
  EXPECT_NEAR(line.alpha(), 0.8, 0.02) << "a line is there";
  EXPECT_NEAR(line.red() * 255, 201, 3);
  EXPECT_NEAR(line.green() * 255, 9, 3) << "the error colour, not the normal orange";

  // 0.99 s and then 0.01 s more pin the end of the display from both sides: ending early fails the
  // first check, ending late fails the second.
  ns::Clock::advance(0.99);
  settle();
  EXPECT_TRUE(field->isWrongColor()) << "still up before the second is over";
  ns::Clock::advance(0.01);
  settle();
  EXPECT_FALSE(field->isWrongColor());
  EXPECT_TRUE(field->selectedButtonArray().empty());
  // All circles are looked at, not only the drawn ones. A circle that kept the error picture would
  // show it again as soon as the next drawing selected it.
  for (auto& circle : field->buttonArray()) {
    EXPECT_FALSE(circle->isSelected());
    EXPECT_EQ(circle->backgroundImageForState(ui::ControlState::Selected)->name(), "circle_selected");
  }

  // A new touch during the error display clears it at once.
  draw(*lock, "3698");
  ASSERT_TRUE(field->isWrongColor());
  // A touch in the corner reaches no circle. The clock has not moved, so it is the touch and not
  // the delay that clears the display, and nothing new is selected.
  ui::Automation::drag(field, {{2, 2}});
  EXPECT_FALSE(field->isWrongColor());
  EXPECT_TRUE(field->selectedButtonArray().empty());
}

// Under the circles' pictures (left out of the package here) the field
// marks each reached centre with a filled 4-point square in the normal
// orange, corners and all, also in the error style. The indicator draws
// nothing outside its bounds.
TEST_F(GestureLockScreenTest, TheCentreDotsAreSquaresAndTheIndicatorStaysInsideItsBounds) {
  // Taken away before the launch, so that the lock screen is built without them and the dots the
  // field draws itself can be seen.
  for (const char* name : {"circle_normal", "circle_selected", "circle_wrong"})
    removePackageFile(std::string(name) + "@2x.png");
  std::shared_ptr<AppDelegate> delegate;
  auto lock = unlockScreen(delegate);
  ASSERT_TRUE(lock);
  gxlocktest::expectTheCentreDot(lock->lockview(), true);
  // The indicator is made on its own, as the unlock screen does not serve to show one.
  gxlocktest::expectTheIndicatorDrawsOnlyInsideItsBounds(PXDGXLockIndicator::initWithFrame({}));
}

// A picture taken as the wrong drawing is told shows the error line 10
// points left of its place, 0.08 s later 10 points right, and once the
// three swings are over (0.48 s) it is back; the line itself never moves.
TEST_F(GestureLockScreenTest, TheErrorLineShakesTenPointsEitherSideThreeTimes) {
  std::shared_ptr<AppDelegate> delegate;
  auto lock = unlockScreen(delegate);
  ASSERT_TRUE(lock);
  auto line = lock->redErrorLable();
  // Kept from before the drawing, to show at the end that the swing left the frame as it was.
  const ui::Rect frame = line->frame();
  draw(*lock, "1235");
  ASSERT_EQ(line->text(), triesText(4));
  // Looks for red ink in the rows of the line within a picture of the whole view, so it tells
  // where the text is seen, which differs from its frame during the swing.
  auto seen = [&] { return pictureink::spanOfRowsOf(*lock->view(), *line, ui::Color::redColor()); };
  const auto atStart = seen();
  ns::Clock::advance(GXLockScreen::kShakeDuration);
  const auto farRight = seen();
  // With the first step this makes seven shake durations, 0.56 s, which is past the end of the
  // swings at 0.48 s.
  ns::Clock::advance(6 * GXLockScreen::kShakeDuration);
  const auto atRest = seen();
  ASSERT_TRUE(atStart && farRight && atRest);
  // Measured against the place at rest and not against fixed columns, since that place depends on
  // the text. One point is allowed for the edges of the ink.
  EXPECT_NEAR(atStart->left, atRest->left - 10, 1);
  EXPECT_NEAR(farRight->left, atRest->left + 10, 1);
  // The right edge moves by the same 10 points as the left one, so the text is shifted and not
  // stretched.
  EXPECT_NEAR(farRight->right, atRest->right + 10, 1);
  EXPECT_EQ(line->frame(), frame);
}

// ---------------------------------------------------------------- unlock

TEST_F(GestureLockScreenTest, TheStoredPatternUnlocksAndAWrongOneCostsATry) {
  std::shared_ptr<AppDelegate> delegate;
  auto lock = unlockScreen(delegate);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->tipLable()->text(), text("请您绘制手势密码"));
  EXPECT_TRUE(ui::Automation::isShown(*lock->forgetPasswordButton()));
  EXPECT_FALSE(ui::Automation::isShown(*lock->tipButton()));
  EXPECT_TRUE(lock->navigationBar()->leftBarButtonItems().empty()) << "no way back from an unlock screen";

  draw(*lock, "1235");
  EXPECT_EQ(lock->nRetryTimesRemain(), 4);
  // The screen's own count and the stored one are both read: the stored one is what another screen
  // would start from.
  EXPECT_EQ(GestureLockStore::triesLeft(), 4);
  EXPECT_EQ(presentedLock(*delegate), lock);

  // Drawn while the error display is still up, so this also shows that a person need not wait a
  // second before trying again.
  draw(*lock, kPattern);
  settle();
  EXPECT_FALSE(presentedLock(*delegate));
  // A lock screen that has done its work has the type -1; an unlock screen still waiting has 0.
  EXPECT_EQ(lock->nLockViewType(), -1);
  EXPECT_EQ(GestureLockStore::triesLeft(), GestureLockStore::kTries) << "a right drawing gives the tries back";
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), kPattern);
}

TEST_F(GestureLockScreenTest, TheFifthWrongDrawingSignsOutKeepingTheCacheAndTellsASecondLater) {
  std::shared_ptr<AppDelegate> delegate;
  auto lock = unlockScreen(delegate);
  ASSERT_TRUE(lock);
  // Biometric unlock is recorded in the store and in KMData. Both are switched on here so that the
  // checks after the sign-out can see both cleared.
  store()->setSOpenFingerprint(true);
  KMData::sharedInstance()->setSOpenFingerprint(true);
  // Four wrong drawings tell 4, 3, 2 and 1 tries left and leave the session signed in. The fifth,
  // below, is the one that ends it.
  for (int left = 4; left >= 1; --left) {
    draw(*lock, "1235");
    EXPECT_EQ(lock->redErrorLable()->text(), triesText(left));
  }
  EXPECT_TRUE(store()->sFlagIsLogin());
  draw(*lock, "1235");
  // A notice is a pair of its text and the name of its picture. The pairs are counted, so a toast
  // told twice would fail as well as one that never came.
  const std::pair<std::string, std::string> toast{"原密码锁已失效，请重新登录", "哭脸"};
  EXPECT_EQ(std::count(notices.begin(), notices.end(), toast), 0) << "told a second later";
  ns::Clock::advance(GXLockScreen::kSignOutToastDelay);
  settle();
  EXPECT_EQ(std::count(notices.begin(), notices.end(), toast), 1);
  EXPECT_FALSE(presentedLock(*delegate));
  EXPECT_FALSE(PXDGXLockPassword::loadLockPassword());
  EXPECT_FALSE(store()->sOpenFingerprint());
  EXPECT_FALSE(KMData::sharedInstance()->sOpenFingerprint());
  EXPECT_FALSE(store()->sFlagIsLogin());
  EXPECT_TRUE(delegate->LoginController()) << "the sign-in screen is up";
  // The count is full again after the sign-out, so the next pattern does not start with none left.
  EXPECT_EQ(GestureLockStore::triesLeft(), GestureLockStore::kTries);
}

TEST_F(GestureLockScreenTest, TheTriesLeftOutliveTheScreenThatCountedThem) {
  std::shared_ptr<AppDelegate> delegate;
  auto lock = unlockScreen(delegate);
  ASSERT_TRUE(lock);
  draw(*lock, "1235");
  draw(*lock, "1236");
  // What a relaunch finds: the count beside the pattern.
  auto next = PXDGXLockViewController::initWithType(0);
  // This screen is never presented, so its view is loaded by hand before the count is read. The
  // two wrong drawings above leave 5 - 2 = 3.
  next->loadViewIfNeeded();
  EXPECT_EQ(next->nRetryTimesRemain(), 3);
  // Storing a pattern anew starts the count again.
  PXDGXLockPassword::saveLockPassword(std::string("2589"));
  EXPECT_EQ(GestureLockStore::triesLeft(), GestureLockStore::kTries);
}

TEST_F(GestureLockScreenTest, AForgottenPatternSignsOutBehindACover) {
  std::shared_ptr<AppDelegate> delegate;
  auto lock = unlockScreen(delegate);
  ASSERT_TRUE(lock);
  const ui::Color coverColour = ui::Color::colorWithRed_green_blue_alpha(243.0 / 255, 249.0 / 255, 1, 1);
  // The cover is found by its background colour among the window's direct subviews. It is searched
  // for at each call, so a null result later means that it has been removed.
  const auto cover = [&]() -> ui::ViewPtr {
    for (auto& v : delegate->window()->subviews())
      if (v->backgroundColor() == coverColour) return v;
    return nullptr;
  };
  ui::Automation::tap(lock->forgetPasswordButton());
  // The screen's type and the stored pattern change at the tap itself, before the clock moves.
  // Only the end of the sign-out is looked at after the delay.
  EXPECT_EQ(lock->nLockViewType(), -1);
  EXPECT_FALSE(PXDGXLockPassword::loadLockPassword());
  ASSERT_TRUE(cover()) << "nothing of the documents shows meanwhile";
  EXPECT_EQ(cover()->frame().size, ui::Screen::mainScreen().bounds().size);
  ns::Clock::advance(GXLockScreen::kSignOutToastDelay);
  settle();
  EXPECT_FALSE(store()->sFlagIsLogin());
  EXPECT_TRUE(delegate->LoginController());
  EXPECT_FALSE(cover()) << "the cover goes with the toast";
  EXPECT_EQ(notices.back(), std::make_pair(std::string("原密码锁已失效，请重新登录"), std::string("哭脸")));
}

// ---------------------------------------------------------------- create, change, turn off

TEST_F(GestureLockScreenTest, CreatingTakesTheSameDrawingOfFourCirclesTwice) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  // The number chooses the mode: 0 unlocks, 1 creates, 2 changes and 3 turns off.
  auto lock = showLock(*delegate, 1);
  ASSERT_TRUE(lock);
  EXPECT_EQ(selectedNavigation(*delegate)->topViewController(), lock) << "pushed into the tab";

  // Three circles are one too few. Such a drawing is not kept as the first one, so the person is
  // still at the first step afterwards.
  draw(*lock, "123");
  EXPECT_EQ(lock->redErrorLable()->text(), text("最少连接4个点，请重新绘制"));
  EXPECT_TRUE(lock->passwordNew().empty());

  draw(*lock, "1235");
  // The label named for errors also carries the plain request to draw the pattern again, so text
  // in it does not by itself mean a failure.
  EXPECT_EQ(lock->redErrorLable()->text(), text("再次绘制手势密码"));
  EXPECT_TRUE(ui::Automation::isShown(*lock->indecator()));
  EXPECT_TRUE(ui::Automation::isShown(*lock->tipButton()));
  EXPECT_EQ(lock->tipButton()->titleForState(ui::ControlState::Normal), text("点击此处以重新开始"));
  // The dots of the indicator carry tags from 10001 on, so a selected dot with the tag 10005 gives
  // "5" and the result reads like a drawing.
  const auto dots = [&] {
    std::string on;
    for (auto& dot : lock->indecator()->buttonArray())
      if (dot->isSelected()) on += std::to_string(dot->tag() - 10000);
    return on;
  };
  EXPECT_EQ(dots(), "1235");

  // A second drawing that differs stores nothing and does not take the place of the first. The
  // next one is still compared with "1235".
  draw(*lock, "1236");
  EXPECT_EQ(lock->redErrorLable()->text(), text("与上一次绘制不一致，请重新绘制"));
  EXPECT_EQ(dots(), "1235") << "the indicator keeps the first drawing";
  EXPECT_FALSE(PXDGXLockPassword::loadLockPassword());

  // Starting again forgets the first drawing.
  ui::Automation::tap(lock->tipButton());
  EXPECT_TRUE(lock->passwordNew().empty());
  EXPECT_FALSE(ui::Automation::isShown(*lock->indecator()));
  EXPECT_FALSE(ui::Automation::isShown(*lock->tipButton()));

  // This shows that starting again worked: had "1235" been kept, the first "2589" would be refused
  // as different and nothing stored.
  draw(*lock, "2589");
  draw(*lock, "2589");
  settle();
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), "2589");
  EXPECT_EQ(alertMessage(), text("设置成功"));
  EXPECT_NE(selectedNavigation(*delegate)->topViewController(), lock) << "popped";
}

TEST_F(GestureLockScreenTest, ChangingChecksTheOldPatternFirst) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  auto lock = showLock(*delegate, 2);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->tipLable()->text(), text("请您绘制原手势密码"));
  // A wrong old pattern costs a try here as it does on the unlock screen.
  draw(*lock, "2589");
  EXPECT_EQ(lock->redErrorLable()->text(), triesText(4));
  draw(*lock, kPattern);
  EXPECT_EQ(lock->tipLable()->text(), text("请您绘制新手势密码"));
  // After the old pattern is accepted, the same screen goes on like the create mode and wants the
  // new drawing twice.
  draw(*lock, "3578");
  draw(*lock, "3578");
  settle();
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), "3578");
  EXPECT_EQ(alertMessage(), text("设置成功"));
}

TEST_F(GestureLockScreenTest, TurningOffRemovesThePatternAndBiometricUnlock) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  store()->setSOpenFingerprint(true);
  KMData::sharedInstance()->setSOpenFingerprint(true);
  auto lock = showLock(*delegate, 3);
  ASSERT_TRUE(lock);
  draw(*lock, kPattern);
  settle();
  EXPECT_FALSE(PXDGXLockPassword::loadLockPassword());
  EXPECT_FALSE(store()->sOpenFingerprint());
  EXPECT_FALSE(KMData::sharedInstance()->sOpenFingerprint());
  EXPECT_EQ(alertMessage(), text("已关闭密码锁"));
  // Turning the lock off clears the pattern and the biometric flags as a sign-out does, but the
  // session goes on.
  EXPECT_TRUE(store()->sFlagIsLogin());
}

TEST_F(GestureLockScreenTest, OnlyThePendingActionSheetComesBackWhenTheScreenLeaves) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      std::string("sheet behind the lock"), {}, text("取消"), text("确定"), nullptr, {});
  settle();
  ASSERT_TRUE(alerts->actionSheet());
  // An alert left unanswered stays so: only the old screen shows it again.
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(std::nullopt, std::string("alert behind the lock"),
                                                                           text("取消"), std::nullopt, nullptr);
  settle();
  alerts->setIsDismissed(false);
  auto lock = showLock(*delegate, 1);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(std::dynamic_pointer_cast<PXDNavigationBar>(lock->navigationBar())) << "the new generation's bar";
  // The sheet is pending but not visible while the lock screen is up. Without this check, finding
  // it afterwards would not show that it had come back.
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::text("sheet behind the lock")));
  // Two equal drawings finish the create mode, which is what makes the screen leave.
  draw(*lock, "2589");
  draw(*lock, "2589");
  settle();
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("sheet behind the lock")));
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::text("alert behind the lock")));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(text("设置成功"))));
}

// ---------------------------------------------------------------- biometrics

TEST_F(GestureLockScreenTest, BiometricUnlockStartsAtOnceNamingTheApplication) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  useBiometry(ns::BiometryKind::TouchID, true);
  // Set before the absence, because the prompt starts by itself when the lock screen appears. The
  // simulated answer below has to be ready by then for the same reason.
  store()->setSOpenFingerprint(true);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  // A cancel keeps the screen up, so the texts of the prompt can be read; a success would take the
  // screen away.
  la::Simulation::set({la::LAErrorUserCancel});
  away(61);
  auto lock = presentedLock(*delegate);
  ASSERT_TRUE(lock);
  // The prompt starts in its own time, so the test waits for the context before it reads from it.
  ASSERT_TRUE(pollUntil([&] { return lock->authenticationContext() != nullptr; }));
  settle();
  auto context = lock->authenticationContext();
  EXPECT_EQ(context->lastLocalizedReason(), fillTextPlaceholders(text("通过Home键验证指纹解锁%@"), {text("Corvane")}));
  EXPECT_EQ(context->localizedFallbackTitle(), "");
  EXPECT_EQ(context->localizedCancelTitle(), text("取消"));
  EXPECT_EQ(presentedLock(*delegate), lock) << "cancelled: the field stays";
  EXPECT_EQ(alertMessage(), "");

  // An outcome of 0 is a success. The tap starts a second prompt on the same screen, and this one
  // lets the user in.
  la::Simulation::set({0});
  ui::Automation::tap(lock->fingerprintButton());
  ASSERT_TRUE(pollUntil([&] { return !presentedLock(*delegate); }));
  EXPECT_EQ(lock->nLockViewType(), -1);
}

TEST_F(GestureLockScreenTest, BiometricsThatCannotBeUsedAreExplained) {
  struct Case {
    const char* name;
    ns::BiometryKind kind;
    bool enrolled, passcode;
    long code;
  } cases[] = {
      {"nothing enrolled", ns::BiometryKind::FaceID, false, true, la::LAErrorBiometryNotEnrolled},
      {"no biometry", ns::BiometryKind::None, false, true, la::LAErrorBiometryNotAvailable},
      {"no device passcode", ns::BiometryKind::TouchID, true, false, la::LAErrorPasscodeNotSet},
  };
  std::shared_ptr<AppDelegate> delegate;
  auto lock = unlockScreen(delegate);
  ASSERT_TRUE(lock);
  // Switched on only after the screen has come up. With it off, a tap would explain the
  // application's own setting and never reach the device's answer.
  store()->setSOpenFingerprint(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useBiometry(c.kind, c.enrolled, c.passcode);
    // The device's answer is what the person would be told of.
    la::Context probe;
    ns::ErrorPtr error;
    // Checks the simulation first, so a wrong set-up fails here and is not mistaken for a wrong
    // text on the screen.
    ASSERT_FALSE(probe.canEvaluatePolicy_error(la::Policy::DeviceOwnerAuthenticationWithBiometrics, &error));
    ASSERT_EQ(error->code(), c.code);
    // Drops the alert of the case before. Left in place, it would satisfy the wait below at once
    // with the old message.
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    // The automatic check of the set-up stays silent once; a tap reaches
    // the platform.
    lock->fingerprintButtonPress();
    lock->fingerprintButtonPress();
    ASSERT_TRUE(pollUntil([&] { return !alertMessage().empty(); }));
    settle();
    EXPECT_EQ(alertTitle(), text("提示"));
    // The text names Face ID only when the device has it. A device with no biometry gets the Touch
    // ID wording.
    EXPECT_EQ(alertMessage(), text(c.kind == ns::BiometryKind::FaceID ? "请先在\"系统设置-面容 ID与密码\"页面开启"
                                                                     : "请先在\"系统设置-TouchID与密码\"页面开启"));
    EXPECT_EQ(presentedLock(*delegate), lock);
    EXPECT_EQ(lock->nRetryTimesRemain(), GestureLockStore::kTries) << "never counted as a try";
  }
}

TEST_F(GestureLockScreenTest, BiometricUnlockOffIsExplainedWithoutAPrompt) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  useBiometry(ns::BiometryKind::FaceID, true);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  away(61);
  auto lock = presentedLock(*delegate);
  ASSERT_TRUE(lock);
  EXPECT_EQ(lock->fingerprintButton()->titleForState(ui::ControlState::Normal), text("面容解锁"));
  ui::Automation::tap(lock->fingerprintButton());
  settle();
  // No context means that the platform was not asked at all: the application's own setting is
  // checked first.
  EXPECT_FALSE(lock->authenticationContext());
  EXPECT_EQ(alertTitle(), text("未开启面容 ID解锁"));
  EXPECT_EQ(alertMessage(), text("请先在\"我的-设置-面容 ID/手势密码锁\"中开启"));
}

TEST_F(GestureLockScreenTest, ALockOutIsCheckedAgainOfferingTheDevicePasscode) {
  auto delegate = launchSignedIn();
  ASSERT_TRUE(delegate);
  useBiometry(ns::BiometryKind::TouchID, true);
  store()->setSOpenFingerprint(true);
  PXDGXLockPassword::saveLockPassword(std::string(kPattern));
  // Biometrics are refused with the lock-out; the passcode prompt is
  // cancelled.
  la::Simulation sim;
  // The biometric prompt and the passcode prompt have separate answers, so the test can refuse one
  // and steer the other.
  sim.outcome = la::LAErrorBiometryLockout;
  sim.passcodeOutcome = la::LAErrorUserCancel;
  la::Simulation::set(sim);
  away(61);
  auto lock = presentedLock(*delegate);
  ASSERT_TRUE(lock);
  // The automatic check: the biometric prompt answers the lock-out, the
  // check runs again and, at set-up, ends silently.
  ASSERT_TRUE(pollUntil([&] { return lock->islockOut() && !lock->isFirst(); }));
  settle();
  EXPECT_EQ(alertMessage(), "");

  // A tap offers the device passcode; giving it lifts the lock-out and the
  // screen stays for the next unlock.
  sim = la::Simulation::current();
  // Changed on a fresh copy of the current simulation, so that what it has recorded since, such as
  // biometryLockedOut, is not overwritten with the older values.
  sim.passcodeOutcome = 0;
  la::Simulation::set(sim);
  ui::Automation::tap(lock->fingerprintButton());
  ASSERT_TRUE(pollUntil([&] { return !lock->islockOut(); }));
  settle();
  EXPECT_FALSE(la::Simulation::current().biometryLockedOut);
  EXPECT_EQ(presentedLock(*delegate), lock);
  // Still the type 0: the device passcode frees the biometrics but does not count as an unlock.
  EXPECT_EQ(lock->nLockViewType(), 0);

  // Biometrics now let the user in.
  sim = la::Simulation::current();
  // Until here the biometric prompt was set to answer with the lock-out, so the success has to be
  // set before the next tap.
  sim.outcome = 0;
  la::Simulation::set(sim);
  ui::Automation::tap(lock->fingerprintButton());
  ASSERT_TRUE(pollUntil([&] { return !presentedLock(*delegate); }));
}

}  // namespace
