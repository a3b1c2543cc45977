// Whole sign-ins against the local server's second factors: the image code
// after refused passwords, the one-time password, the code sent by SMS and
// entered on the code screen; each ends in the data store's hand-over, and a
// hand-over that cannot complete ends the busy state.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "common/store/PXDCoreDataOperator.h"
#include "PXDController/PXD_LoginModule/PXDLoginValidcodeViewController.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Image.h"
#include "tests/PXDController/login/LoginScreenFixture.h"
#include "tests/newgen/session/RecordingTargets.h"
#include "tests/support/FreshStores.h"
#include "tests/support/FullVolume.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using Settings = corvane::test::TestCorvane::SignInSettings;

}  // namespace

class LoginSecondFactorTest : public LoginScreenFixture {
 private:
  // A store that found no room for its object stores keeps them unusable
  // for its launch: each test makes its stores as a fresh launch does.
  corvane::test::FreshStores fresh_;

 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    targets_ = std::make_unique<RecordingTargets>(world_);
    addSessionResources(server());
    server().addPermissionAndMessageResources();
    server().addImageCodeResources(
        {ui::ImagePNGRepresentation(ui::Image::imageWithColor(ui::Color::blackColor(), {6, 3}))});
    store().setSFlagIsLogin(false);
  }
  void TearDown() override {
    LoginScreenFixture::TearDown();
    targets_.reset();
  }

  bool mainShown() {
    auto calls = world_.recorded.get();
    return std::find(calls.begin(), calls.end(), "app.presentMain") != calls.end();
  }

  // Taps the sign-in button and waits for the main interface.
  void signInToMain() {
    ui::Automation::tap(screen_->buttonLogin());
    waitFor([&] { return mainShown(); });
    ui::Automation::settle();
  }

  TargetWorld world_;
  std::unique_ptr<RecordingTargets> targets_;
};

// A sign-in the server accepts while no room is left for the stores: the
// person is told why, the log names the full disk, and the session is not
// taken over, so no empty documents tab shows as if the account had no
// libraries.
TEST_F(LoginSecondFactorTest, WithNoRoomForTheStoresTheSignInSaysWhyAndShowsNoEmptyTab) {
  std::mutex mutex;
  std::vector<std::string> lines;
  ns::setLogSink([&](const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  });
  auto screen = showConfigured();
  // Signed out with the stores' files gone, the next use makes them anew.
  corvane::test::removeStoreFiles();
  corvane::test::FullVolume full(8192);
  typeCredentials(kAlice, kAlicePassword);
  ui::Automation::tap(screen_->buttonLogin());
  waitFor([&] { return callsOf("getnew") > 0 && !isBusy(); });
  ui::Automation::settle();
  ns::setLogSink({});
  EXPECT_FALSE(mainShown());
  EXPECT_FALSE(store().sFlagIsLogin());
  const auto told = notices();
  EXPECT_NE(std::find(told.begin(), told.end(),
                      std::string(PXDCoreDataOperator::kNoRoomText) + "|哭脸"),
            told.end())
      << told.size() << " notices";
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("cannot be used this launch") != std::string::npos && line.find("disk is full") != std::string::npos;
  })) << "the log does not name the full disk";
  EXPECT_TRUE(screen->buttonLogin()->isEnabled()) << "the person may try again";
}

// Refused passwords bring the image code; the right code with the right
// password signs in.
TEST_F(LoginSecondFactorTest, ImageCodeAfterRefusedPasswords) {
  Settings settings;
  settings.imageCodeAfterFailures = 1;
  server().setSignInSettings(settings);
  auto screen = showConfigured();
  typeCredentials(kAlice, "wrong");
  signIn();
  ASSERT_TRUE(screen->isShowVcode());
  EXPECT_TRUE(ui::Automation::isShown(*screen->textFieldVcode()));
  ui::ListAutomation::pickAlertButton("好");

  // The right password without the code is refused again, with a new code.
  screen->textFieldPassword()->setText(kAlicePassword);
  ui::Automation::typeText(screen->textFieldVcode(), "XXXX");
  signIn();
  EXPECT_FALSE(mainShown());
  ui::ListAutomation::pickAlertButton("好");

  ui::Automation::typeText(screen->textFieldVcode(), settings.imageCodeText);
  signInToMain();
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_EQ(store().sUserId(), server().organisation().userByAccount(kAlice)->id);
  ASSERT_TRUE(screen->dicLoginInfo());
  EXPECT_FALSE((*screen->dicLoginInfo())["tokenid"].stringValue().empty());
}

// A refusal for the missing one-time password brings its row; the typed
// password signs in.
TEST_F(LoginSecondFactorTest, OneTimePasswordRow) {
  Settings settings;
  settings.oneTimePasswords[kAlice] = "482913";
  server().setSignInSettings(settings);
  auto screen = showConfigured();
  typeCredentials(kAlice, kAlicePassword);
  signIn();
  ASSERT_TRUE(screen->isAuthByDynamicPassword());
  EXPECT_TRUE(ui::Automation::isShown(*screen->textFiledDynamicPassword()));
  EXPECT_FALSE(store().sFlagIsLogin());

  ui::Automation::typeText(screen->textFiledDynamicPassword(), "482913");
  signInToMain();
  EXPECT_TRUE(store().sFlagIsLogin());
}

// With the second factor by SMS the refusal sends the code and shows the
// code screen; the code typed there signs in through the sign-in screen.
TEST_F(LoginSecondFactorTest, CodeBySmsThroughTheCodeScreen) {
  Settings settings;
  settings.codeAccounts.insert(kAlice);
  server().setSignInSettings(settings);
  auto screen = showConfigured(ns::Dictionary{{"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_sms", true}}}});
  ASSERT_TRUE(screen->isAuthBySms());
  typeCredentials(kAlice, kAlicePassword);
  signIn();
  ui::Automation::finishAnimations();
  ASSERT_EQ(presentedClass(), "PXDLoginValidcodeViewController");
  EXPECT_EQ(callsOf("sendauthvcode"), 1u);
  EXPECT_FALSE(isBusy());

  auto code = screen->loginValidcodeVC();
  ui::Automation::typeText(code->textFieldValidcode(), settings.sentCode);
  ui::Automation::tap(code->verifyBtn());
  waitFor([&] { return mainShown(); });
  EXPECT_TRUE(store().sFlagIsLogin());
  ASSERT_TRUE(screen->dicLoginInfo());
  EXPECT_EQ((*screen->dicLoginInfo())["userid"].stringValue(), server().organisation().userByAccount(kAlice)->id);
}

// The hand-over's own configuration check fails: nothing is stored, the
// screen stays and is usable again.
TEST_F(LoginSecondFactorTest, FailedHandOverEndsTheBusyState) {
  auto screen = showConfigured();
  // From now on the configuration answers the sign-in's own fetch, then fails.
  auto answered = std::make_shared<std::atomic<int>>(0);
  const ns::Value config(server().serverConfig());
  korp().on("/auth1", "getconfig", [answered, config](const ServerRequest&, ServerResponse& out) {
    if (answered->fetch_add(1) == 0) return out.json(config);
    out.error(500, 500001, "internal error");
  });
  typeCredentials(kAlice, kAlicePassword);
  ui::Automation::tap(screen->buttonLogin());
  waitFor([&] { return answered->load() >= 2 && !isBusy(); });
  ui::Automation::settle();
  EXPECT_FALSE(isBusy());
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  EXPECT_FALSE(mainShown());
  EXPECT_FALSE(store().sFlagIsLogin());
}

// A 200 answer without a token is no session: nothing is stored, the main
// interface does not come, and nothing is asked in the name of a session;
// the next sign-in with a real answer goes through.
TEST_F(LoginSecondFactorTest, AnAnswerWithoutATokenSignsNobodyIn) {
  auto screen = showConfigured();
  store().setSTokenId(std::nullopt);
  const std::string alice = server().organisation().userByAccount(kAlice)->id;
  korp().failWith("/auth1", "getnew", 200, ns::Value(ns::Dictionary{{"userid", alice}, {"expires", 3600}}));
  typeCredentials(kAlice, kAlicePassword);
  signIn();
  ns::RunLoop::main().drain();
  EXPECT_FALSE(mainShown());
  EXPECT_FALSE(store().sFlagIsLogin());
  EXPECT_FALSE(store().sTokenId());
  EXPECT_FALSE(screen->dicLoginInfo());
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  for (const auto& request : korp().requests()) EXPECT_EQ(request.apiMethod(), "getnew") << request.target;

  korp().clearFaults();
  signInToMain();
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_FALSE(store().sTokenId().value_or("").empty());
}
