// The old settings' sign-out against the old local server: confirmation,
// the device's part at once, the request half a second later, and the ends
// each answer leads to, certified roads included.
#include <functional>

#include "common/signin/CallingApplication.h"
#include "common/screens/SettingsSignOut.h"
#include "tests/oldgen/settings/OldSettingsFixture.h"

namespace {

// Signs out from the old settings screen and follows the sign-out to one of two ends: the sign-in
// screen presented, or the calling app opened and this one exited. The cases share one
// parameterised test, which arranges the store and server, confirms the alert, checks the local
// state, then moves the clock across the send delay and waits for the end. Requests are cleared
// after the arrangement and counted after the run loop is drained, so the counts belong to the
// sign-out. A separate test covers a tap while nobody is signed in.
enum class Ending { SignInScreen, CallerAndExit };

struct SignOutCase {
  const char* name;
  // Runs once the screen is up and the local secrets are stored, but before the requests are
  // cleared.
  std::function<void(OldSettingsFixture&)> arrange;
  // Stands for two checks: one revoketoken request was sent, and the server no longer knows a user
  // for the token. When false, the token must still work.
  bool revoked;
  bool outsideCalled;
  Ending ending;
  std::optional<std::string> opened;
  bool refusedNotice = false;
};

// Arrangements are handed the base fixture, since SignOutCase is declared before this class. They
// cast down to reach the helpers, which is valid because the parameterised test runs on this
// class.
class OldSettingsSignOutTest : public OldSettingsFixture, public testing::WithParamInterface<SignOutCase> {
 public:
  // Reached from the table's arrangements.
  void certify() { store().setIsCertify(true); }
  void withOutsideParty() { store().setLogoutUrl(outsideLogoutUrl()); }
  void failWith500() { answerLogout(500, ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "x"}})); }
  // Matters to a certified sign-out that succeeds: it then ends at the sign-in screen instead of
  // the caller. A certified failure goes back to the caller all the same.
  void otherEditionHost() { setEditionHost("hexmoor.corvane.invalid"); }
  void refusedCaller() {
    store().setAuthorizedBackURL(std::string("otherapp"));
    // The scheme is listed as installed, so a missing app cannot be the reason it is not opened.
    ui::Application::sharedApplication().setInstalledApplicationSchemes({"otherapp"});
  }

 protected:
  void confirmSignOut() {
    ui::Automation::tap(ui::ViewQuery::text("退出登录"));
    ASSERT_EQ(alertTitles(), (std::vector<std::string>{"确定", "取消"}));
    ui::ListAutomation::pickAlertButton("确定");
  }
  bool ended() { return services_->has("presentLogin YES YES") || services_->has("exit"); }
};

// GoogleTest finds this by argument lookup and prints a case by its name instead of its raw bytes.
void PrintTo(const SignOutCase& c, std::ostream* os) { *os << c.name; }

const std::string kCallerURL = std::string(OldSettingsFixture::kCallerScheme) + "://a=1";

TEST_P(OldSettingsSignOutTest, EndsOnTheDeviceThenOnTheServerAndLeavesAsTheAnswerSays) {
  const SignOutCase& c = GetParam();
  showSettings();
  // Stored to tell the two ends apart: the pattern is gone at the sign-in screen but survives the
  // exit. The passcode below is emptied either way.
  GXLockPassword::saveLockPassword(std::string("1236"));
  store().setSPassCode(std::string("4321"));
  c.arrange(*this);
  korp().clearRequests();
  // Copied before the sign-out, because the later checks ask the server about this very token.
  const std::string token = *store().sTokenId();

  const double confirmedAt = ns::Clock::now();
  confirmSignOut();
  // The device's part is done before anything is sent.
  EXPECT_FALSE(store().sFlagIsLogin());
  // The sign-out has to reach the new generation's store as well as the old one.
  EXPECT_FALSE(DataStoreCore::forGeneration(StoreGeneration::New).sFlagIsLogin());
  EXPECT_EQ(store().userMessage(), std::nullopt);
  // Stops 0.05 s short of the delay, where no logout may have been sent yet. If confirming already
  // took the clock past that point there is no such moment left to look at, and the check is
  // skipped.
  if (ns::Clock::now() < confirmedAt + SettingsSignOut::kSendDelay - 0.05) {
    ns::Clock::advance(confirmedAt + SettingsSignOut::kSendDelay - 0.05 - ns::Clock::now());
    EXPECT_TRUE(korp().requestsFor("/auth1", "logout").empty());
  }
  // Goes from 0.05 s before the delay to at least 0.05 s after it, so the request becomes due.
  ns::Clock::advance(0.1);
  waitFor([&] { return ended(); });
  // The revocation is sent without waiting for its answer: the end can come
  // before the server has it.
  if (c.revoked)
    waitFor([&] {
      return !korp().requestsFor("/auth1", "revoketoken").empty() &&
             !corvane().organisation().userForToken(token).has_value();
    });
  ns::RunLoop::main().drain();

  EXPECT_EQ(korp().requestsFor("/auth1", "logout").size(), 1u);
  EXPECT_EQ(korp().requestsFor("/auth1", "revoketoken").size(), c.revoked ? 1u : 0u);
  EXPECT_EQ(!corvane().organisation().userForToken(token).has_value(), c.revoked);
  EXPECT_EQ(outside_->requests().size(), c.outsideCalled ? 1u : 0u);
  // Emptied to a blank text, which is not the same as having no value.
  EXPECT_EQ(store().sPassCode(), std::string());
  std::vector<std::string> opened;
  for (const auto& url : ui::Application::sharedApplication().openedURLs()) opened.push_back(url);
  EXPECT_EQ(opened, c.opened ? std::vector<std::string>{*c.opened} : std::vector<std::string>{});
  const auto shown = notices();
  // Counted instead of comparing the whole list, so other notices do not disturb the check.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string(kCallingURLRefusedText) + "|哭脸"),
            c.refusedNotice ? 1 : 0);
  if (c.ending == Ending::SignInScreen) {
    EXPECT_EQ(services_->calls(), std::vector<std::string>{"presentLogin YES YES"});
    EXPECT_EQ(GXLockPassword::loadLockPassword(), std::nullopt);
    EXPECT_FALSE(store().isCertify());
  } else {
    EXPECT_EQ(services_->calls(), std::vector<std::string>{"exit"});
    EXPECT_EQ(GXLockPassword::loadLockPassword(), std::optional<std::string>("1236"));
    EXPECT_TRUE(store().isCertify());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OldSettingsSignOutTest,
    testing::Values(
        SignOutCase{"Success", [](OldSettingsFixture&) {}, true, false, Ending::SignInScreen, std::nullopt},
        SignOutCase{"SuccessWithOutsideParty",
                    [](OldSettingsFixture& f) { static_cast<OldSettingsSignOutTest&>(f).withOutsideParty(); }, true,
                    true, Ending::SignInScreen, std::nullopt},
        SignOutCase{"FailureRevokesNothing",
                    [](OldSettingsFixture& f) {
                      // The outside party is set up so that the case can show it is not called
                      // when the logout fails.
                      auto& t = static_cast<OldSettingsSignOutTest&>(f);
                      t.withOutsideParty();
                      t.failWith500();
                    },
                    false, false, Ending::SignInScreen, std::nullopt},
        SignOutCase{"CertifiedOnTheHexmoorHost",
                    [](OldSettingsFixture& f) { static_cast<OldSettingsSignOutTest&>(f).certify(); }, true, false,
                    Ending::CallerAndExit, kCallerURL},
        SignOutCase{"CertifiedOnAnotherServerAfterSuccess",
                    [](OldSettingsFixture& f) {
                      auto& t = static_cast<OldSettingsSignOutTest&>(f);
                      t.certify();
                      t.otherEditionHost();
                    },
                    true, false, Ending::SignInScreen, std::nullopt},
        SignOutCase{"CertifiedFailureOnAnyServerGoesBackToTheCaller",
                    [](OldSettingsFixture& f) {
                      // The host differs here too, yet the failure still opens the caller, unlike
                      // the success on the same host.
                      auto& t = static_cast<OldSettingsSignOutTest&>(f);
                      t.certify();
                      t.otherEditionHost();
                      t.failWith500();
                    },
                    false, false, Ending::CallerAndExit, kCallerURL},
        SignOutCase{"CertifiedRefusedSchemeEndsLikeAPlainSignOut",
                    [](OldSettingsFixture& f) {
                      // The server side succeeds, so the token is revoked; the refused scheme
                      // changes the ending and adds the notice.
                      auto& t = static_cast<OldSettingsSignOutTest&>(f);
                      t.certify();
                      t.refusedCaller();
                    },
                    true, false, Ending::SignInScreen, std::nullopt, true}),
    [](const testing::TestParamInfo<SignOutCase>& info) { return std::string(info.param.name); });

TEST_F(OldSettingsFixture, SigningOutWhileSignedOutAsksNothing) {
  showSettings();
  // Cleared after the screen is up, so the tap meets a screen that was built while signed in.
  store().setSFlagIsLogin(false);
  ui::Automation::tap(ui::ViewQuery::text("退出登录"));
  EXPECT_TRUE(alertTitles().empty());
  // One second is longer than the send delay, so a request that was merely postponed would show up
  // here.
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(korp().requestsFor("/auth1", "logout").empty());
}

}  // namespace
