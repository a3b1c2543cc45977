// The platform's life-cycle events on scripted sequences: the start-up
// guard, the token refresh on the way out and back, the fixed-time sign-out,
// termination, background-session handlers and the orientations.
#include <gtest/gtest.h>

#include <mutex>

#include "newgen/transfer/PXDBackGroudMusicTool.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/media/AudioPlayer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "tests/shell/lifecycle/LifecycleFixture.h"

namespace {

// Adds nothing to the fixture. It names the suite of the plain tests and is the common base of the
// three parameterised suites below, which each run one scripted absence per case: leave, move the
// clock, come back, then look at the store, the settings and the requests the server saw.
class LifecycleEventsTest : public LifecycleFixture {};

TEST_F(LifecycleEventsTest, BeforeTheFirstScreenOnlyTheLaunchFlagChanges) {
  // The launch is done step by step here, without the fixture's launch(), because the
  // configuration request has to be held before the application starts.
  writeServerSettings();
  corvaneProgramEntry();
  store()->setSFlagIsLogin(true);
  // A session the server issued: what the launch asks once the configuration
  // answer comes carries its token.
  corvane::test::storeSessionOfAlice(server_, *store());
  // With a pattern stored and a session signed in, a missing lock screen at the end can be put
  // down to the start-up guard and not to having nothing to lock.
  PXDGXLockPassword::saveLockPassword(std::string("14789"));
  auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  ASSERT_TRUE(delegate);
  app().setDelegate(delegate);
  // Held: the launch placeholder stays the root meanwhile.
  auto hold = server_.korp().hold("/auth1", "getconfig");
  ASSERT_TRUE(app().launch());
  // Waits until the request has reached the server, so the application is known to stand in the
  // middle of its start-up when it is sent to the background.
  ASSERT_TRUE(hold.waitUntilHeld());
  EXPECT_EQ(delegate->launchFlag(), "1");

  app().enterBackground();
  EXPECT_EQ(delegate->launchFlag(), "0");
  EXPECT_FALSE(delegate->tempImageViewJoinForegound()) << "no cover";
  // The stamp is looked for in memory and in the saved settings, as a relaunch would read the
  // second.
  EXPECT_TRUE(store()->sLastHandleTimePasswordLock().isNil()) << "no stamp";
  EXPECT_FALSE(readSettings().find("lastHandleTimePasswordLock"));
  // About twice the absence of 61 that brings up the lock screen in the gesture lock tests, so too
  // short a time away cannot be the reason that none appears.
  ns::Clock::advance(120);
  // Cleared by hand, so that the true below can come only from the return.
  delegate->setIsEnterFromBackgroud(false);
  app().enterForeground();
  EXPECT_TRUE(delegate->isEnterFromBackgroud()) << "the return is still recorded";
  EXPECT_FALSE(delegate->PXDLockVc());
  // Lets the held answer through and the start-up finish before the test ends, so no request is
  // left waiting at the server.
  hold.release();
  settle();
}

struct RefreshCase {
  const char* what;
  bool signedIn;
  // Both counts run from the same clearing of the requests, so the second includes the first:
  // signed in, one refresh on the way out and one on the way back give 1 and then 2.
  std::size_t afterBackground;
  std::size_t afterReturn;
};

// GoogleTest finds this by the type of its argument and prints the case by its words instead of
// its bytes.
void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.what; }

class TokenRefresh : public LifecycleEventsTest, public testing::WithParamInterface<RefreshCase> {};

TEST_P(TokenRefresh, IsSentOnTheWayOutAndBackWhileSignedIn) {
  const RefreshCase& c = GetParam();
  auto delegate = launch(c.signedIn);
  ASSERT_TRUE(delegate);
  // Lets the requests of the launch itself go by before the list is cleared, so that they are not
  // counted as refreshes of the absence.
  ns::Clock::advance(2);
  settle();
  server_.korp().clearRequests();

  app().enterBackground();
  settle();
  EXPECT_EQ(tokenRefreshes(), c.afterBackground);
  ns::Clock::advance(10);
  app().enterForeground();
  settle();
  EXPECT_EQ(tokenRefreshes(), c.afterReturn);
  if (c.signedIn) {
    const auto sent = server_.korp().requestsFor("/auth1", "refreshtoken");
    ASSERT_FALSE(sent.empty());
    // A missing user id becomes "?", so it fails the comparison instead of passing as equal to a
    // request that has none either.
    EXPECT_EQ(sent.back().json["userid"].stringValue(), store()->sUserId().value_or("?"));
  }
  EXPECT_TRUE(store()->sFlagIsLogin() == c.signedIn);
}

// Test names may hold only letters, digits and underscores, so the case's own words with their
// spaces cannot serve as the name.
INSTANTIATE_TEST_SUITE_P(Session, TokenRefresh,
                         testing::Values(RefreshCase{"signed in", true, 1, 2}, RefreshCase{"signed out", false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.signedIn ? "SignedIn" : "SignedOut"); });

// ---- the fixed-time sign-out

struct ExitCase {
  const char* what;
  const char* exitTime;
  // Local times in the device's zone (Asia/Shanghai) on the clock's first
  // day (1 January 2026) plus a number of days.
  int leaveDay, leaveHour, leaveMinute;
  int backDay, backHour, backMinute;
  // True when the latest exit time before the return lies after the leaving. Leaving at 17:00 and
  // back at 9:00 the next day, the latest 18:00 is that of the day before, an hour after leaving:
  // signed out. Left at 18:01 and back at 19:00, the latest 18:00 came before the leaving: still
  // signed in.
  bool signsOut;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.what; }

class FixedTimeSignOut : public LifecycleEventsTest, public testing::WithParamInterface<ExitCase> {
};

TEST_P(FixedTimeSignOut, SignsOutWhenTheLatestExitTimeFellWhileAway) {
  const ExitCase& c = GetParam();
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  // The exit time is looked up under the customer's sign-in type, so the id set here has to match
  // a key of the dictionary below.
  store()->setSCustomerAuthTypeID(std::string("plvrk"));
  store()->setCustomerFixTimeExitDic(
      ns::Dictionary{{"plvrk", ns::Dictionary{{"FixExitTime", c.exitTime}}}, {"other", ns::Dictionary{}}});
  // Guards the list, so the presenter may be called from another thread than the one that reads it
  // at the end.
  std::mutex m;
  std::vector<std::string> notices;
  store()->setNoticePresenter([&](const std::string& text, const std::string& image) {
    std::lock_guard lock(m);
    notices.push_back(text + "|" + image);
  });

  advanceTo(c.leaveDay, c.leaveHour, c.leaveMinute);
  app().enterBackground();
  settle();
  // Compared before the clock moves on, since nowInWholeSeconds() follows the clock. The moment of
  // leaving is kept in the store and in the settings, both in whole seconds.
  EXPECT_EQ(store()->sLastHandleTime().integerValue(), nowInWholeSeconds());
  EXPECT_EQ(readSettings().get("lastHandleTime").integerValue(), nowInWholeSeconds());
  advanceTo(c.backDay, c.backHour, c.backMinute);
  // Cleared after the leaving, so the refresh of the way out is not counted: a session that goes
  // on shows 1 here and not 2.
  server_.korp().clearRequests();
  app().enterForeground();
  settle();

  const std::string expected =
      store()->getLocalizableStringForKey_withTable("登录已超时，请重新登录") + "|哭脸";
  std::lock_guard lock(m);
  const bool told = std::find(notices.begin(), notices.end(), expected) != notices.end();
  EXPECT_EQ(told, c.signsOut);
  // The flag is checked beside the notice, so a sign-out without a word and a notice without a
  // sign-out both fail.
  EXPECT_EQ(store()->sFlagIsLogin(), !c.signsOut);
  if (c.signsOut) {
    EXPECT_EQ(tokenRefreshes(), 0u) << "the becoming-active work stops at the sign-out";
    EXPECT_TRUE(delegate->LoginController());
  } else {
    EXPECT_EQ(tokenRefreshes(), 1u);
  }
}

// In the case of several days the latest 08:30 before the return on day 3 at 8:00 is that of day
// 2, well after the leaving. A time that does not read as HH:mm never signs anyone out.
INSTANTIATE_TEST_SUITE_P(
    ExitTimes, FixedTimeSignOut,
    testing::Values(ExitCase{"away across today's exit time", "18:00", 0, 17, 50, 0, 18, 5, true},
                    ExitCase{"back before the exit time", "18:00", 0, 17, 50, 0, 17, 59, false},
                    ExitCase{"left after the exit time", "18:00", 0, 18, 1, 0, 19, 0, false},
                    ExitCase{"away across yesterday's exit time", "18:00", 0, 17, 0, 1, 9, 0, true},
                    ExitCase{"away across several days", "08:30", 0, 9, 0, 3, 8, 0, true},
                    ExitCase{"an exit time not of the form HH:mm", "6pm", 0, 17, 50, 0, 19, 0, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---- the silent sound while transfers run in the background

struct SoundCase {
  const char* what;
  // One bit for each kind: 1 is the upload, 2 the backup and 4 the download, so 5 is an upload and
  // a download together.
  std::int64_t flag;   // transfers running when the application leaves
  // Has to be part of the flag above, since each ended kind is taken off the sum again.
  std::int64_t ended;  // the transfer kinds that end while it is away
  bool playsAway;      // after they ended
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.what; }

class BackgroundSound : public LifecycleEventsTest, public testing::WithParamInterface<SoundCase> {
 protected:
  // The sound and the package path outlive a single test, so both are put back here, before the
  // fixture takes down what store() needs.
  void TearDown() override {
    store()->stopBGM();
    ns::Bundle::setMainBundlePath("");
    LifecycleEventsTest::TearDown();
  }
};

TEST_P(BackgroundSound, PlaysWhileATransferRunsAndStopsWithTheLastOne) {
  const SoundCase& c = GetParam();
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  // The application package itself: it carries the silent sound.
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  // Starts from 0 because the changes below are added to what is there; a bit left over would keep
  // the sound playing.
  store()->setTransferFlag(0);
  // The kinds start and end one by one, as the engines report them.
  const auto change = [](std::int64_t bits, std::int64_t sign) {
    // Takes the number apart into its bits and reports each alone: change(5, 1) adds 1 and then 4,
    // and change(1, -1) takes the 1 off and leaves 4.
    for (std::int64_t bit : {1, 2, 4})
      if (bits & bit) store()->changeTransferFlag(sign * bit);
  };
  change(c.flag, 1);
  ASSERT_EQ(store()->transferFlag(), static_cast<std::uint64_t>(c.flag));

  app().enterBackground();
  settle();
  auto tool = store()->bgmTool();
  // There is no tool when nothing runs. The player is held here as well, so it can still be asked
  // after the store has let the tool go.
  auto player = tool ? tool->audioPlayer() : nullptr;
  if (c.flag == 0) {
    EXPECT_FALSE(tool) << "nothing runs: nothing plays";
  } else {
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isPlaying());
    // A negative number of loops repeats the sound until it is stopped.
    EXPECT_EQ(player->numberOfLoops(), -1);
    EXPECT_FALSE(tool->timer()) << "the new tool writes no status line";
    EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategoryPlayback);
    // Mixing lets the silent sound run beside whatever else the device is playing.
    EXPECT_EQ(media::AudioSession::sharedInstance().categoryOptions(),
              static_cast<unsigned long>(media::AudioSessionCategoryOptionMixWithOthers));
  }

  // The kinds end while the application is still away, so the sound has to stop with the last of
  // them and not wait for the return. From 3 less 3 nothing is left and it stops; from 5 less 1
  // the download goes on and so does the sound.
  change(c.ended, -1);
  EXPECT_EQ(store()->bgmTool() != nullptr, c.playsAway);
  EXPECT_EQ(media::AudioPlayer::playingCount(), c.playsAway ? 1u : 0u);
  if (player) {
    EXPECT_EQ(player->isPlaying(), c.playsAway);
  }

  ns::Clock::advance(5);
  app().enterForeground();
  settle();
  // Holds also for the case in which the download is still running: the return ends the sound
  // whatever the flag says.
  EXPECT_FALSE(store()->bgmTool()) << "stopped and let go on the way back";
  EXPECT_EQ(media::AudioPlayer::playingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, BackgroundSound,
    testing::Values(SoundCase{"no transfer", 0, 0, false}, SoundCase{"the download ends away", 4, 4, false},
                    SoundCase{"upload and backup end away", 3, 3, false},
                    SoundCase{"the upload ends, the download goes on", 5, 1, true},
                    SoundCase{"a download keeps running", 4, 0, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---- termination, background sessions, orientations

TEST_F(LifecycleEventsTest, TerminationDropsTheWiFiExemptionsOnlyPastStartUp) {
  for (bool pastStartUp : {false, true}) {
    SCOPED_TRACE(pastStartUp ? "past start-up" : "during start-up");
    // The second round finds the delegate of the first, so the application is launched only once.
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(app().delegate());
    if (!delegate) {
      delegate = launch(true);
      ASSERT_TRUE(delegate);
    }
    PXDData::addNoWifiLimitTask("gns://A/B");
    delegate->setLaunchFlag(pastStartUp ? "0" : "1");
    // Called on the delegate directly and not through the application, which goes on to serve the
    // second round.
    delegate->applicationWillTerminate(app());
    EXPECT_EQ(PXDData::isContainNoWifiLimitTask("gns://A/B"), !pastStartUp);
  }
}

TEST_F(LifecycleEventsTest, BackgroundSessionHandlersAreKeptByIdentifierTheLatestReplacing) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  std::vector<std::string> called;
  // Each handler carries a copy of its name and writes it to the shared list, so the list tells
  // which handlers ran and in what order.
  const auto handler = [&](std::string name) { return [&called, name] { called.push_back(name); }; };
  app().handleEventsForBackgroundURLSession("download", handler("first"));
  app().handleEventsForBackgroundURLSession("upload", handler("upload"));
  app().handleEventsForBackgroundURLSession("download", handler("second"));

  auto& kept = delegate->completionHandlerDictionary();
  // Three events but two identifiers: the second download handler took the place of the first, and
  // "first" never runs.
  ASSERT_EQ(kept.size(), 2u);
  kept.at("download")();
  kept.at("upload")();
  // The single handler is the one that came last under any identifier, here the download's second.
  // Running a handler does not remove it, so it can run twice.
  delegate->backgroundSessionCompletionHandler()();
  EXPECT_EQ(called, (std::vector<std::string>{"second", "upload", "second"}));
}

// A session's all-events callback takes its own handler out, once; the
// latest of another session stays.
TEST_F(LifecycleEventsTest, ABackgroundSessionsHandlerIsTakenOutOnce) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  std::vector<std::string> called;
  const auto handler = [&](std::string name) { return [&called, name] { called.push_back(name); }; };
  app().handleEventsForBackgroundURLSession("upload", handler("upload"));
  app().handleEventsForBackgroundURLSession("download", handler("download"));

  auto taken = delegate->takeBackgroundSessionCompletionHandler("download");
  ASSERT_TRUE(taken);
  taken();
  EXPECT_FALSE(delegate->takeBackgroundSessionCompletionHandler("download"));
  // The download's handler came last, so it was also the latest one and went when it was taken.
  // The upload's is still kept under its own identifier.
  EXPECT_FALSE(delegate->backgroundSessionCompletionHandler());
  EXPECT_EQ(delegate->completionHandlerDictionary().count("upload"), 1u);

  // The latest handler belongs to the upload session: taking the download's
  // again leaves it, taking the upload's clears it.
  app().handleEventsForBackgroundURLSession("download", handler("download again"));
  // Replaces the upload handler left from the first half, which is why a plain "upload" is missing
  // from the list at the end.
  app().handleEventsForBackgroundURLSession("upload", handler("upload again"));
  auto download = delegate->takeBackgroundSessionCompletionHandler("download");
  ASSERT_TRUE(download);
  download();
  EXPECT_TRUE(delegate->backgroundSessionCompletionHandler());
  auto upload = delegate->takeBackgroundSessionCompletionHandler("upload");
  ASSERT_TRUE(upload);
  upload();
  EXPECT_FALSE(delegate->backgroundSessionCompletionHandler());
  EXPECT_TRUE(delegate->completionHandlerDictionary().empty());
  EXPECT_EQ(called, (std::vector<std::string>{"download", "download again", "upload again"}));
}

TEST_F(LifecycleEventsTest, OrientationsFollowTheDeviceAndTheRotationFlag) {
  struct Case {
    ns::Idiom idiom;
    bool isLandscape;
    ui::InterfaceOrientationMask expected;
  };
  // On the phone the flag holds the screen upright when true and frees it when false. On the pad
  // it changes nothing: both values give the two landscapes.
  const Case cases[] = {
      {ns::Idiom::Phone, true, ui::InterfaceOrientationMask::Portrait},
      {ns::Idiom::Phone, false, ui::InterfaceOrientationMask::All},
      {ns::Idiom::Pad, true, ui::InterfaceOrientationMask::Landscape},
      {ns::Idiom::Pad, false, ui::InterfaceOrientationMask::Landscape},
  };
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  for (const auto& c : cases) {
    // Starts from the current settings and changes one field, so the rest of the device stays as
    // the fixture made it.
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.idiom = c.idiom;
    ns::DeviceSettings::set(settings);
    delegate->setIsLandscape(c.isLandscape);
    EXPECT_EQ(static_cast<unsigned>(app().supportedInterfaceOrientationsForWindow(delegate->window().get())),
              static_cast<unsigned>(c.expected));
  }
}

// The interface turns as the delegate's orientations allow: the phone only
// while a screen has let it turn, the pad only between its two landscapes.
// A screen that goes once the phone may no longer turn leaves it upright.
TEST_F(LifecycleEventsTest, TheInterfaceTurnsOnlyAsTheDelegatesOrientationsAllow) {
  using D = ui::DeviceOrientation;
  using I = ui::InterfaceOrientation;
  // The device and the interface turn in opposite senses, so a device held LandscapeLeft shows the
  // interface LandscapeRight. The cases therefore give both.
  struct Case {
    const char* what;
    ns::Idiom idiom;
    double width, height;
    bool isLandscape;
    D held;
    I shown;
  };
  const Case cases[] = {
      {"phone, portrait only", ns::Idiom::Phone, 375, 667, true, D::LandscapeLeft, I::Portrait},
      {"phone, free to turn", ns::Idiom::Phone, 375, 667, false, D::LandscapeLeft, I::LandscapeRight},
      {"pad held upright", ns::Idiom::Pad, 1024, 768, false, D::Portrait, I::LandscapeRight},
      {"pad, the other landscape", ns::Idiom::Pad, 1024, 768, true, D::LandscapeRight, I::LandscapeLeft},
  };
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto window = delegate->window();
  ASSERT_TRUE(window);
  // Sets the orientation as the sensor would report it and lets the interface follow before
  // anything is compared.
  auto turn = [](D held) {
    ui::Device::currentDevice().setValue_forKey(ns::Value(static_cast<std::int64_t>(held)), "orientation");
    settle();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.idiom = c.idiom;
    settings.screenWidth = c.width;
    settings.screenHeight = c.height;
    ns::DeviceSettings::set(settings);
    // The window is fitted by hand to the new screen, so the comparison after the turn starts from
    // a window that fills it.
    window->setFrame(ui::Screen::mainScreen().bounds());
    // Set before the turn, because the delegate's orientations are asked for when the device
    // turns.
    delegate->setIsLandscape(c.isLandscape);
    turn(c.held);
    EXPECT_EQ(app().statusBarOrientation(), c.shown);
    const bool wide = c.shown == I::LandscapeLeft || c.shown == I::LandscapeRight;
    // The screen's size follows the interface shown: the phone of 375 by 667 becomes 667 by 375
    // once turned, while the pad held upright stays 1024 by 768.
    const double longSide = std::max(c.width, c.height), shortSide = std::min(c.width, c.height);
    EXPECT_EQ(ui::Screen::mainScreen().bounds().size, wide ? ui::SizeMake(longSide, shortSide)
                                                           : ui::SizeMake(shortSide, longSide));
    EXPECT_EQ(window->frame(), ui::Screen::mainScreen().bounds());
  }

  // The last case left a pad behind, so the phone is set up again before the part about a screen
  // that goes.
  ns::DeviceSettings phone = ns::DeviceSettings::current();
  phone.idiom = ns::Idiom::Phone;
  phone.screenWidth = 375;
  phone.screenHeight = 667;
  ns::DeviceSettings::set(phone);
  window->setFrame(ui::Screen::mainScreen().bounds());
  // Stands for a screen that lets the phone turn while it is up. It covers the whole window, so
  // its going uncovers the screen below.
  auto player = std::make_shared<ui::ViewController>();
  player->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  window->topViewController()->presentViewController_animated_completion(player, false, nullptr);
  settle();
  delegate->setIsLandscape(false);
  turn(D::LandscapeLeft);
  ASSERT_EQ(app().statusBarOrientation(), I::LandscapeRight);
  // Forbidding the turn comes before the dismissal, so that the orientations asked for as the
  // screen goes no longer include the one shown.
  delegate->setIsLandscape(true);
  player->dismissViewControllerAnimated_completion(true, nullptr);
  // The dismissal is animated, so its end has to be reached before the orientation is read.
  ui::Automation::finishAnimations();
  settle();
  // The device is still held LandscapeLeft, so it is the dismissal that brings the interface
  // upright and not a new turn of the device.
  EXPECT_EQ(app().statusBarOrientation(), I::Portrait);
  EXPECT_EQ(window->frame(), ui::RectMake(0, 0, 375, 667));
}

}  // namespace
