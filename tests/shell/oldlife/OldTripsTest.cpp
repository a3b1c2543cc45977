// The old generation's life cycle on scripted trips to the background: the
// cover and the lock after more than sixty seconds, the token refresh on the
// way out and back, the silent sound while a transfer runs, the fixed-time
// sign-out, the upload progress kept on the way out and the pause at
// termination.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "newgen/store/PXDData.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "oldgen/transfer/KMBackGroudMusicTool.h"
#include "oldgen/screens/lock/GXLockViewController.h"
#include "oldgen/screens/login/KMLoginController.h"
#include "platform/foundation/Calendar.h"
#include "platform/media/AudioPlayer.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Window.h"
#include "tests/shell/oldlife/OldLifeFixture.h"

namespace {

// Each test launches the application, moves the virtual clock between leaving and returning, and
// then reads the store, the windows, the records and the requests that reached the local server.
// The order inside a trip matters: times noted on the way out are compared before the clock moves,
// and the request log is cleared just before the part whose requests are counted. Database records
// are removed after each round, because later rounds use the same document ids in the same
// context.
class OldTripsTest : public OldLifeFixture {
 protected:
  static std::shared_ptr<GXLockViewController> presentedLock(const AppDelegate& delegate) {
    return presentedLockScreen<GXLockViewController>(delegate);
  }
};

// Both refresh counts run from the moment of leaving, as the log is not cleared in between: one
// request out and one back make refreshesBack 2, not 1.
struct TripCase {
  const char* what;
  bool signedIn;
  double away;
  bool locks;
  std::size_t refreshesOut, refreshesBack;
};

// Found by the test library through the argument's type, so a failing case is reported by its
// text.
void PrintTo(const TripCase& c, std::ostream* os) { *os << c.what; }

class Trip : public OldTripsTest, public testing::WithParamInterface<TripCase> {};

TEST_P(Trip, CoversLocksAndRefreshesTheToken) {
  const TripCase& c = GetParam();
  auto delegate = launch(c.signedIn);
  ASSERT_TRUE(delegate);
  // Every case has a saved pattern, the signed-out one too, so its missing lock after 61 s is due
  // to the missing session and not to a missing pattern.
  PXDGXLockPassword::saveLockPassword(std::string("14789"));
  ns::Clock::advance(2);
  settle();
  // The launch may have sent requests of its own; they must not count as the trip's.
  server_.korp().clearRequests();

  app().enterBackground();
  settle();
  // Compared before the clock is advanced, since the expected value is taken from the current
  // time.
  EXPECT_EQ(store()->sLastHandleTimePasswordLock().integerValue(), nowInWholeSeconds());
  EXPECT_TRUE(coverIsUp(*delegate)) << "the switcher shows the cover";
  EXPECT_EQ(tokenRefreshes().size(), c.refreshesOut);

  ns::Clock::advance(c.away);
  app().enterForeground();
  settle();
  EXPECT_EQ(tokenRefreshes().size(), c.refreshesBack);
  auto lock = presentedLock(*delegate);
  EXPECT_EQ(static_cast<bool>(lock), c.locks);
  if (lock) {
    EXPECT_EQ(delegate->lockVc(), lock);
    EXPECT_EQ(lock->nLockViewType(), 0);
  }
  EXPECT_FALSE(coverIsUp(*delegate)) << "the cover has faded";

  // Covers the request on the way out as well as the one on the way back. The "?" stands in for a
  // missing id, so that an empty field sent without a session would not pass as equal.
  for (const auto& sent : tokenRefreshes()) {
    EXPECT_EQ(sent.httpMethod, "POST");
    EXPECT_EQ(sent.query.size(), 1u) << "only the method travels in the query";
    EXPECT_EQ(sent.json["userid"].stringValue(), store()->sUserId().value_or("?"));
    EXPECT_EQ(sent.json["tokenid"].stringValue(), store()->sTokenId().value_or("?"));
    EXPECT_EQ(sent.json["expirestype"].integerValue(), 2);
  }
  EXPECT_EQ(store()->sFlagIsLogin(), c.signedIn) << "the session stays as it was";
}

// 61 s and 59 s lie on either side of the sixty-second limit; the refreshes are the same for both,
// so they do not depend on the lock.
INSTANTIATE_TEST_SUITE_P(
    Away, Trip,
    testing::Values(TripCase{"signed in, 61 s away", true, 61, true, 1, 2},
                    TripCase{"signed in, 59 s away", true, 59, false, 1, 2},
                    TripCase{"signed out, 61 s away", false, 61, false, 0, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(OldTripsTest, AnInterruptionThatNeverReachedTheBackgroundDoesNoReturnWork) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  ns::Clock::advance(2);
  settle();
  server_.korp().clearRequests();
  // Resigning and becoming active again, without entering the background, is what a passing
  // interruption does. The return's refresh must not hang on becoming active alone.
  app().resignActive();
  settle();
  app().becomeActive();
  settle();
  EXPECT_TRUE(tokenRefreshes().empty());
}

TEST_F(OldTripsTest, TheSignOutThatKeepsTheDataTakesAPresentedLockScreenAwayFirst) {
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  PXDGXLockPassword::saveLockPassword(std::string("14789"));
  app().enterBackground();
  settle();
  // One second past the limit, so that a lock screen is really up when the sign-out comes.
  ns::Clock::advance(61);
  app().enterForeground();
  settle();
  auto lock = presentedLock(*delegate);
  ASSERT_TRUE(lock);

  // The sign-out is queued on the main queue; its effects can only be seen after settling.
  store()->handleWithLogoutWithoutClearCache();
  settle();
  EXPECT_FALSE(store()->sFlagIsLogin());
  EXPECT_FALSE(lock->presentingViewController()) << "dismissed";
  // A reference left here would make the application believe that a lock is still showing after
  // the login screen has taken over.
  EXPECT_FALSE(delegate->lockVc()) << "no unlock screen is counted as up";
  auto login = std::dynamic_pointer_cast<KMLoginController>(delegate->LoginController());
  ASSERT_TRUE(login);
  auto root = delegate->window()->rootViewController();
  ASSERT_TRUE(root && root->asNavigationController());
  EXPECT_EQ(root->asNavigationController()->viewControllers().front(), login);
}

// ---- the silent sound

TEST_F(OldTripsTest, TheSilentSoundPlaysInTheBackgroundOnlyWhileATransferRuns) {
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  // Zero runs first, then a download (4) and an upload (1) alone, to show that either kind is
  // enough to start the sound.
  for (std::uint64_t flag : {0u, 4u, 1u}) {
    SCOPED_TRACE(flag);
    store()->setTransferFlag(flag);
    app().enterBackground();
    settle();
    // Holding the tool here keeps it and its player alive after the store lets go, so the player
    // can still be asked below whether it stopped.
    auto tool = store()->bgmTool();
    if (flag == 0) {
      EXPECT_FALSE(tool);
    } else {
      ASSERT_TRUE(tool);
      ASSERT_TRUE(tool->audioPlayer());
      EXPECT_TRUE(tool->audioPlayer()->isPlaying());
      // A negative loop count repeats without end, so the sound cannot run out before the transfer
      // does.
      EXPECT_EQ(tool->audioPlayer()->numberOfLoops(), -1);
    }
    ns::Clock::advance(5);
    app().enterForeground();
    settle();
    EXPECT_FALSE(store()->bgmTool()) << "stopped and let go on the way back";
    if (tool && tool->audioPlayer()) {
      EXPECT_FALSE(tool->audioPlayer()->isPlaying());
    }
  }
}

// ---- the fixed-time sign-out

struct ExitCase {
  const char* what;
  int leaveDay, leaveHour, leaveMinute;
  int backDay, backHour, backMinute;
  bool signsOut;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.what; }

class FixedTimeSignOut : public OldTripsTest, public testing::WithParamInterface<ExitCase> {
};

TEST_P(FixedTimeSignOut, SignsOutWhenTheExitTimeFellWhileAway) {
  const ExitCase& c = GetParam();
  // The notice's text is the new store's (English here); the old store's
  // language has no text for it.
  const std::string strings = "\"登录已超时，请重新登录\" = \"Signed in for too long\";\n";
  writePackageFile("en.lproj/Localizable.strings", ns::Data(strings.begin(), strings.end()));
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  // The two stores get different languages on purpose: the notice can only be found if its text is
  // looked up by the new store's.
  PXDData::sharedInstance()->setLanguageType(3);
  store()->setLanguageType(1);
  store()->setSCustomerAuthTypeID(std::string("plvrk"));
  // The exit times are keyed by the customer's sign-in type, so the key has to be the same id that
  // was set on the line above.
  store()->setCustomerFixTimeExitDic(ns::Dictionary{{"plvrk", ns::Dictionary{{"FixExitTime", "18:00"}}}});
  std::mutex m;
  std::vector<std::string> notices;
  // Text and picture are joined with '|' to be compared as one. The lock keeps the list whole if a
  // notice is given from another thread.
  store()->setNoticePresenter([&](const std::string& text, const std::string& image) {
    std::lock_guard lock(m);
    notices.push_back(text + "|" + image);
  });

  advanceTo(c.leaveDay, c.leaveHour, c.leaveMinute);
  app().enterBackground();
  settle();
  EXPECT_EQ(store()->sLastHandleTime().integerValue(), nowInWholeSeconds());
  advanceTo(c.backDay, c.backHour, c.backMinute);
  // Cleared after leaving, so the refresh sent on the way out does not count: a return that stays
  // signed in shows 1 here, not 2.
  server_.korp().clearRequests();
  app().enterForeground();
  settle();

  {
    std::lock_guard lock(m);
    const bool told =
        std::find(notices.begin(), notices.end(), "Signed in for too long|哭脸") != notices.end();
    EXPECT_EQ(told, c.signsOut);
  }
  EXPECT_EQ(store()->sFlagIsLogin(), !c.signsOut);
  if (c.signsOut) {
    EXPECT_TRUE(tokenRefreshes().empty()) << "the return's work stops at the sign-out";
    auto login = std::dynamic_pointer_cast<KMLoginController>(delegate->LoginController());
    ASSERT_TRUE(login);
    auto root = delegate->window()->rootViewController();
    ASSERT_TRUE(root && root->asNavigationController());
    EXPECT_EQ(root->asNavigationController()->viewControllers().front(), login);
    // Read from the settings file and not from the store, so the sign-out is known to outlast a
    // restart.
    EXPECT_FALSE(readSettings().get("bIsLogin").boolValue()) << "saved signed out";
  } else {
    EXPECT_EQ(tokenRefreshes().size(), 1u);
  }
  // The presenter refers to the local mutex and list, so it has to be taken out of the shared
  // store before they go out of scope.
  store()->setNoticePresenter(nullptr);
}

// What counts is whether an 18:00 lies between leaving and returning. From 17:50 to 18:05 it does;
// from 18:01 to 19:00 it was over before leaving; from 17:00 to 9:00 the next day it is the first
// day's, although the clock on return shows an earlier hour.
INSTANTIATE_TEST_SUITE_P(ExitTimes, FixedTimeSignOut,
                         testing::Values(ExitCase{"away across the exit time", 0, 17, 50, 0, 18, 5, true},
                                         ExitCase{"back before the exit time", 0, 17, 50, 0, 17, 59, false},
                                         ExitCase{"left after the exit time", 0, 18, 1, 0, 19, 0, false},
                                         ExitCase{"away across yesterday's", 0, 17, 0, 1, 9, 0, true}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---- the upload records on the way out and at termination

TEST_F(OldTripsTest, TheUploadInFlightKeepsItsProgressOnTheWayOut) {
  struct Case {
    const char* what;
    std::int64_t status;
    bool sameDocument;
    bool kept;
  };
  // Progress is kept only if the record is in state 3 and has the document id of the store's
  // current upload; the other rows each break one of the two conditions.
  const Case cases[] = {
      {"uploading, the store's current upload", 3, true, true},
      {"waiting for Wi-Fi", 10, true, false},
      {"waiting, not in flight", 0, true, false},
      {"another document", 3, false, false},
  };
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto context = store()->coreDataOperator()->managedObjectContext();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto upload = insert<DocUpload>();
    upload->setDocID("gns://A/U");
    upload->setStatus(c.status);
    upload->setProgress(0.1);
    upload->setUploadedSize(10);
    // A second record, so the match has to be made by document id and not by being the same
    // object. Its own state is 0 throughout and does not decide the outcome.
    auto current = insert<DocUpload>();
    current->setDocID(c.sameDocument ? "gns://A/U" : "gns://A/V");
    current->setStatus(0);
    context->save();
    store()->setCurrentDocUpload(current);
    store()->setUploadProgress(0.75f);
    store()->setUploadedLength(7500);

    // Resigning is enough: the progress must be written at this point, before the background is
    // ever entered.
    app().resignActive();
    settle();
    EXPECT_DOUBLE_EQ(upload->progress().value_or(-1), c.kept ? 0.75 : 0.1);
    EXPECT_EQ(upload->uploadedSize().value_or(-1), c.kept ? 7500 : 10);
    EXPECT_FALSE(context->hasChanges()) << "saved";
    app().becomeActive();
    // The next case uses the same document id again, so a record left behind could be taken for
    // its upload.
    context->deleteObject(upload);
    context->deleteObject(current);
    context->save();
  }
}

TEST_F(OldTripsTest, TerminationPausesTheWaitingAndRunningUploadsPastStartUpOnly) {
  // The first four are the states to be paused; 1, -1 and 2 must stay as they are, and 2 is the
  // paused state itself.
  const std::int64_t statuses[] = {0, 3, 10, 11, 1, -1, 2};
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  auto context = store()->coreDataOperator()->managedObjectContext();
  for (bool pastStartUp : {false, true}) {
    SCOPED_TRACE(pastStartUp ? "past start-up" : "during start-up");
    std::vector<std::shared_ptr<DocUpload>> uploads;
    for (std::int64_t status : statuses) {
      auto upload = insert<DocUpload>();
      upload->setDocID("gns://A/" + std::to_string(status));
      upload->setStatus(status);
      uploads.push_back(upload);
    }
    context->save();
    // "0" marks start-up as over and "1" as still going on. With "1" no record may change,
    // whatever its state.
    delegate->setLaunchFlag(pastStartUp ? "0" : "1");
    // The delegate is called directly, so the application goes on and the second round can use the
    // same launch.
    delegate->applicationWillTerminate(app());
    for (std::size_t i = 0; i < uploads.size(); ++i) {
      // The records were made in the order of the array, so the same index gives the state each
      // one started with.
      const std::int64_t was = statuses[i];
      const bool paused = pastStartUp && (was == 0 || was == 3 || was == 10 || was == 11);
      EXPECT_EQ(uploads[i]->status(), paused ? 2 : was) << "was " << was;
    }
    EXPECT_FALSE(context->hasChanges()) << "saved";
    for (const auto& upload : uploads) context->deleteObject(upload);
    context->save();
  }
}

}  // namespace
