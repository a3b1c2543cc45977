// The old store's sign-outs on the old transfer screen, album-backup engine,
// gesture lock and requests, against the old local server: what each road
// leaves, the device's acknowledgement with its revocation, and the pad's
// players they stop.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/main/yvDetailNavigationController.h"
#include "oldgen/screens/preview/KMAVPlayerController.h"
#include "oldgen/screens/preview/KMAVPlayerView.h"
#include "oldgen/screens/preview/KMVLCPlayController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/GXLockPassword.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Player.h"
#include "platform/uikit/Automation.h"
#include "tests/support/TempDir.h"
#include "tests/support/media/TestMedia.h"
#include "platform/foundation/File.h"
#include "tests/oldgen/session/OldPaneServices.h"
#include "tests/oldgen/session/OldSignInFixture.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"

namespace {

class OldSignOut : public OldSignInFixture {
 protected:
  void SetUp() override {
    OldSignInFixture::SetUp();
    auto& org = corvane().organisation();
    korp().on("/auth1", "revoketoken",
              [&org](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
                org.signOut(in.json["tokenid"].stringValue());
                out.json(ns::Value(ns::Dictionary{}));
              });
    korp().on("/device", "onerasesuc", acknowledgeWith("{}"));
    token_ = org.signIn(user_.id);
    KMBaseRequest::setPerformer(nullptr);
  }
  void TearDown() override {
    GXLockPassword::saveLockPassword(std::nullopt);
    KMAutoSaveObjectUploader::shareManger()->setIsCanceled(false);
    OldSignInFixture::TearDown();
  }

  // Signed in with a pass code, a lock pattern, the transfer screen choosing
  // rows and the backup running or paused by the user.
  void signIn(bool backupPausedByUser) {
    store().setSUserId(user_.id);
    store().setSTokenId(token_);
    store().setSFlagIsLogin(true);
    store().setSPassCode(std::string("1234"));
    store().setIsIPDisabled(false);
    store().setAccountInvalidFlag(false);
    TransferViewController::sharedManager()->setIsMultiSelectMode(true);
    GXLockPassword::saveLockPassword(std::string("0124"));
    KMAutoSaveObjectUploader::shareManger()->setIsCanceled(backupPausedByUser);
  }

  static corvane::test::Handler acknowledgeWith(std::string body) {
    return [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) { out.text(body); };
  }

  std::string token_;
};

TEST_F(OldSignOut, EachRoadEndsTheSessionAndLeavesItsOwnState) {
  struct Case {
    const char* name;
    std::function<void()> road;
    bool ipDisabled;
    bool accountInvalid;
    bool lockKept;
    bool acknowledged;
  };
  const std::vector<Case> cases = {
      {"device disabled", [] { KMData::invalidDeviceAndLogout(std::nullopt); }, false, false, false, true},
      {"remote erase", [] { KMData::invalidDeviceAndLogout(std::string("erase")); }, false, false, false, true},
      {"refused session", [] { KMData::sharedInstance()->handleWithIPDisabled(); }, true, false, false, false},
      {"keeping the cache", [] { KMData::sharedInstance()->handleWithLogoutWithoutClearCache(); }, true, true, true,
       false},
  };
  for (bool pausedByUser : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (pausedByUser ? ", backup paused by the user" : ", backup running"));
      korp().clearRequests();
      signIn(pausedByUser);
      c.road();
      ns::RunLoop::main().drain();
      ns::Clock::advance(1.1);
      ns::RunLoop::main().drain();
      if (c.acknowledged) {
        urltest::pollUntil([&] { return !korp().requestsFor("/auth1", "revoketoken").empty(); });
        waitFor([&] { return !store().sFlagIsLogin(); });
      }
      EXPECT_FALSE(store().sFlagIsLogin());
      EXPECT_EQ(store().sPassCode(), std::string());
      EXPECT_EQ(store().isIPDisabled(), c.ipDisabled);
      EXPECT_EQ(store().accountInvalidFlag(), c.accountInvalid);
      EXPECT_FALSE(TransferViewController::sharedManager()->isMultiSelectMode());
      EXPECT_EQ(KMAutoSaveObjectUploader::shareManger()->isCanceled(), pausedByUser);
      EXPECT_EQ(GXLockPassword::loadLockPassword().has_value(), c.lockKept);
      EXPECT_EQ(korp().requestsFor("/device", "onerasesuc").size(), c.acknowledged ? 1u : 0u);
      auto revoked = korp().requestsFor("/auth1", "revoketoken");
      ASSERT_EQ(revoked.size(), c.acknowledged ? 1u : 0u);
      if (c.acknowledged) {
        EXPECT_EQ(revoked[0].json["tokenid"].stringValue(), token_);
      }
    }
  }
}

// The acknowledgement goes 0.6 s after the road, once per call; signed out,
// a call does nothing; a 200 answer with data, a page too, is followed by
// the revocation, one without data, or a refusal, is not.
TEST_F(OldSignOut, TheDeviceSignOutAcknowledgesLaterAndRevokesOnlyAfterATwoHundredWithData) {
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    bool revokes;
  };
  const std::vector<Case> cases = {
      {"200 with data", [](auto& s) { s.on("/device", "onerasesuc", acknowledgeWith("{}")); }, true},
      {"200 empty", [](auto& s) { s.on("/device", "onerasesuc", acknowledgeWith("")); }, false},
      {"200 with a page",
       [](auto& s) {
         s.on("/device", "onerasesuc", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
           out.portalPage(200);
         });
       },
       true},
      {"server error", [](auto& s) { s.answerError("/device", "onerasesuc", 500, 500001, "internal"); }, false},
      {"201 with data", [](auto& s) { s.answerJSON("/device", "onerasesuc", ns::Value(ns::Dictionary{}), 201); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.answer(korp());
    for (int call = 1; call <= 2; ++call) {
      SCOPED_TRACE(call == 1 ? "first call" : "second call");
      korp().clearRequests();
      signIn(false);
      KMData::invalidDeviceAndLogout(std::nullopt);
      ns::RunLoop::main().drain();
      ns::Clock::advance(0.55);
      ns::RunLoop::main().drain();
      EXPECT_TRUE(korp().requestsFor("/device", "onerasesuc").empty()) << "not before 0.6 s";
      EXPECT_TRUE(store().sFlagIsLogin()) << "the session ends with the acknowledgement";
      ns::Clock::advance(0.1);
      waitFor([&] { return !store().sFlagIsLogin(); });
      ns::RunLoop::main().drain();
      if (c.revokes) urltest::pollUntil([&] { return !korp().requestsFor("/auth1", "revoketoken").empty(); });
      EXPECT_EQ(korp().requestsFor("/device", "onerasesuc").size(), 1u);
      EXPECT_EQ(korp().requestsFor("/auth1", "revoketoken").size(), c.revokes ? 1u : 0u);
    }
  }

  // Offline the acknowledgement is answered at once without reaching the
  // server, and the session ends all the same.
  korp().clearRequests();
  signIn(false);
  store().setSIsAvailableNetwork(false);
  KMData::invalidDeviceAndLogout(std::nullopt);
  ns::RunLoop::main().drain();
  ns::Clock::advance(0.7);
  waitFor([&] { return !store().sFlagIsLogin(); });
  ns::RunLoop::main().drain();
  EXPECT_TRUE(korp().requestsFor("/device", "onerasesuc").empty());
  EXPECT_TRUE(korp().requestsFor("/auth1", "revoketoken").empty());
  store().setSIsAvailableNetwork(true);

  korp().clearRequests();
  signIn(false);
  store().setSFlagIsLogin(false);
  KMData::invalidDeviceAndLogout(std::nullopt);
  ns::RunLoop::main().drain();
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(korp().requestsFor("/device", "onerasesuc").empty());
  EXPECT_TRUE(TransferViewController::sharedManager()->isMultiSelectMode()) << "signed out, nothing runs";
  EXPECT_EQ(store().sPassCode(), std::string("1234"));
}

}  // namespace

namespace {

// On a pad a sign-out stops both players of the detail pane and lets them
// go; on a phone the pane keeps them.
TEST_F(OldSignOut, OnAPadTheDetailPanesPlayersStopAndGo) {
  corvane::test::TempDir dir;
  for (bool pad : {true, false}) {
    SCOPED_TRACE(pad ? "pad" : "phone");
    OldPaneServices::setPad(pad);
    auto services = std::make_shared<OldPaneServices>();
    auto detail = std::make_shared<yvDetailNavigationController>();
    services->split->setViewControllers({std::make_shared<ui::ViewController>(), detail});
    services->window = ui::Window::create();
    services->window->setRootViewController(services->split);
    services->window->makeKeyAndVisible();
    AppServices::registerServices(services);

    auto online = KMAVPlayerController::init();
    ASSERT_TRUE(ns::File::writeAtomically(dir.file("clip.mp4"), corvane::test::testMedia({.seconds = 5}).file));
    online->setUrl(ns::URL::fileURLWithPath(dir.file("clip.mp4")));
    online->view();
    ns::RunLoop::main().runUntil([&] { return online->playerView()->player() != nullptr; });
    auto local = KMVLCPlayController::init();
    services->split->presentViewController_animated_completion(local, false, nullptr);
    ui::Automation::finishAnimations();
    detail->setPlayerViewController(online);
    detail->setVlcPlayerViewController(local);
    ASSERT_TRUE(online->playerView()->player()->currentItem());
    ASSERT_TRUE(local->presentingViewController());
    // The phone's players turned the device free as they loaded; the
    // sign-out's own effect is what counts below.
    services->landscape.reset();

    signIn(false);
    KMData::conformLogout();
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();

    EXPECT_EQ(detail->playerViewController() == nullptr, pad);
    EXPECT_EQ(detail->vlcPlayerViewController() == nullptr, pad);
    EXPECT_EQ(online->playerView()->player()->currentItem() == nullptr, pad);
    EXPECT_EQ(local->presentingViewController() == nullptr, pad);
    EXPECT_EQ(services->landscape, pad ? std::optional<bool>(true) : std::nullopt);

    if (local->presentingViewController()) local->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    services->window->setHidden(true);
    AppServices::registerServices(nullptr);
  }
  OldPaneServices::setPad(false);
}

}  // namespace
