// The settings screen's sign-out, driven as a person would: the button, the
// confirmation, the device's clean-up at once, the sign-out request half a
// second later, and what each answer leads to.
#include <functional>
#include <string>
#include <vector>

#include "common/signin/CallingApplication.h"
#include "platform/uikit/Device.h"
#include "tests/newgen/signout/SignOutFixture.h"

namespace {

// Signs out through the settings screen and follows the effects on the device, on the server and
// on the screen that is left. A table of branches arranges the answer of the sign-out request and
// the calling application, and one parameterised test runs the same steps for each: confirm, check
// the clean-up on the device, move the clock past the delay, then compare requests, stores and
// ending. The dialog tests reuse those helpers for cancelling, pads and timeouts. Time is the
// test's own clock, so nothing is sent until a test or a dialog's animation advances it.
enum class Ending {
  SignInScreen,  // the sign-in screen, the lock pattern gone, no longer certified
  CallerAndExit, // the application closes (after opening the caller when it can), still certified
};

// One row of the table: arrange runs first, and the other fields are what must be true afterwards.
// Empty lists are checked too, as proof that nothing was sent or shown.
struct Branch {
  const char* name;
  std::function<void(SignOutFixture&)> arrange;
  // Server calls after the sign-out request, in order.
  std::vector<std::string> sent;
  Ending ending;
  // The URL handed to the system, if any.
  std::optional<std::string> opened;
  std::vector<std::string> notices;
  // The alert's buttons, when the check shows one.
  std::vector<std::string> alert;
};

// GoogleTest finds this by its argument's type and prints the branch's name in failures; otherwise
// it would print the struct's raw bytes.
void PrintTo(const Branch& b, std::ostream* os) { *os << b.name; }

void answerLogout(SignOutFixture& f, int status, long errcode) { f.answerLogoutError(status, errcode); }
void certified(SignOutFixture& f) { f.dataStore().setIsCertify(true); }

const std::string kRevoke = "/auth1 revoketoken";
const std::string kCallerURL = std::string(SignOutFixture::kCallerScheme) + "://a=1";

// Built on the first call and kept, so the parameters stay valid for the whole run. The revocation
// follows only a successful sign-out; in the branches where it fails, sent is empty.
const std::vector<Branch>& branches() {
  static const std::vector<Branch> all = {
      {"Success", [](SignOutFixture&) {}, {kRevoke}, Ending::SignInScreen, std::nullopt, {}, {}},
      {"SuccessWithOutsideParty",
       [](SignOutFixture& f) { f.dataStore().setLogoutUrl(f.outsideLogoutUrl()); },
       {kRevoke, "outside logout"}, Ending::SignInScreen, std::nullopt, {}, {}},
      {"SuccessWhoseBodyCarriesAnErrcode",
       [](SignOutFixture& f) {
         // The status decides, not the body: an errcode inside a 200 answer still counts as
         // success.
         f.answerLogout(200, ns::Value(ns::Dictionary{{"errcode", 401001}}));
       },
       {kRevoke}, Ending::SignInScreen, std::nullopt, {}, {}},
      {"ServerError", [](SignOutFixture& f) { answerLogout(f, 500, 500001); }, {}, Ending::SignInScreen, std::nullopt,
       {}, {}},
      {"AlreadySignedOutIsSilent", [](SignOutFixture& f) { answerLogout(f, 400, 400003); }, {}, Ending::SignInScreen,
       std::nullopt, {}, {}},
      {"UnknownErrcodeIsTold", [](SignOutFixture& f) { answerLogout(f, 403, 499999); }, {}, Ending::SignInScreen,
       std::nullopt, {}, {"好"}},
      // The sign-out's own endings keep their messages and show nothing.
      {"DisabledAccountIsSilent", [](SignOutFixture& f) { answerLogout(f, 401, 401004); }, {}, Ending::SignInScreen,
       std::nullopt, {}, {}},
      {"RefusedClientIsSilent", [](SignOutFixture& f) { answerLogout(f, 401, 401033); }, {}, Ending::SignInScreen,
       std::nullopt, {}, {}},
      {"Unreachable",
       [](SignOutFixture& f) {
         // An outside address is set on purpose, to show that it is not called when the sign-out
         // itself has failed.
         f.dataStore().setLogoutUrl(f.outsideLogoutUrl());
         f.korpServer().dropConnections("/auth1", "logout");
       },
       {}, Ending::SignInScreen, std::nullopt, {}, {}},
      {"CertifiedOnTheEditionServer", certified, {kRevoke}, Ending::CallerAndExit, kCallerURL, {}, {}},
      {"CertifiedCallerNotInstalled",
       [](SignOutFixture& f) {
         certified(f);
         // With no scheme installed the caller cannot be opened, yet the application still closes.
         ui::Application::sharedApplication().setInstalledApplicationSchemes({});
       },
       {kRevoke}, Ending::CallerAndExit, std::nullopt, {}, {}},
      {"CertifiedCallerNotAllowed",
       [](SignOutFixture& f) {
         certified(f);
         f.dataStore().setAuthorizedBackURL(std::string("otherapp"));
         // The other application is installed, so it is turned down for not being an allowed
         // caller and not for being absent.
         ui::Application::sharedApplication().setInstalledApplicationSchemes({"otherapp"});
       },
       {kRevoke}, Ending::SignInScreen, std::nullopt, {std::string(kCallingURLRefusedText) + "|哭脸"}, {}},
      {"CertifiedOnAnotherServer",
       [](SignOutFixture& f) {
         certified(f);
         // With another host the certified session ends like an ordinary one, on the sign-in
         // screen.
         f.setEditionHost("hexmoor.corvane.invalid");
       },
       {kRevoke}, Ending::SignInScreen, std::nullopt, {}, {}},
      {"CertifiedFailureGoesBackToTheCustomersApp",
       [](SignOutFixture& f) {
         certified(f);
         f.setEditionHost("hexmoor.corvane.invalid");
         // Names a different application, so the expected URL shows that a failure returns to the
         // scheme from the customer's message and not to this one. The host, which also differs,
         // does not matter on this path.
         f.dataStore().setAuthorizedBackURL(std::string("otherapp"));
         answerLogout(f, 500, 500001);
       },
       {}, Ending::CallerAndExit, kCallerURL, {}, {}},
  };
  return all;
}

class SettingsSignOutTest : public SignOutFixture, public testing::WithParamInterface<Branch> {
 protected:
  // The button, then "确定" on the sheet shown from the tab bar.
  void confirmSignOut() {
    ui::Automation::tap(ui::ViewQuery::text("退出登录"));
    ns::RunLoop::main().drain();
    // An ASSERT in a helper leaves only the helper; the test that called it goes on.
    ASSERT_EQ(alertTitles(), (std::vector<std::string>{"确定", "取消"}));
    EXPECT_EQ(PXDSingleAlertView::sharedAlertView()->tabBar(), tabs_->tabBar());
    ui::ListAutomation::pickAlertButton("确定");
  }
  // Either mark counts as the end; which one was right is checked later against the branch.
  bool ended() { return world_.recorded.indexOf("app.presentLogin YES YES") >= 0 || world_.recorded.indexOf("app.exit") >= 0; }
};

TEST_P(SettingsSignOutTest, EndsOnTheDeviceFirstThenOnTheServerAndLeavesAsTheAnswerSays) {
  const Branch& branch = GetParam();
  branch.arrange(*this);
  // Read before the dialog, whose animations may move the clock, so that due is the earliest
  // moment the request could start.
  const double confirmedAfter = ns::Clock::now();
  confirmSignOut();
  const double due = confirmedAfter + PXDSettingController::kLogoutSendDelay;

  // The device's part is done before anything is sent.
  EXPECT_FALSE(store().sFlagIsLogin());
  // Both generations of the store must agree that nobody is signed in.
  EXPECT_FALSE(DataStoreCore::forGeneration(StoreGeneration::Old).sFlagIsLogin());
  EXPECT_EQ(store().userMessage(), std::nullopt);
  expectCalls({"PXDAutoSave.PXDAutoSaveGetIsCanceled", "PXDAutoSave.PXDAutoSaveAutoSavePause",
               "PXDAutoSave.PXDAutoSaveSetIsCanceled NO", "PXDAutoSave.PXDAutoSaveChangeFinishTimeWhenLogout",
               "PXDTransfer.PXDUploadChangeAutoSaveNumberLeft"},
              {});
  EXPECT_FALSE(defaultsHold("noWifiLimit"));
  EXPECT_EQ(recycleViewMode(), 0);
  // The pass code outlives the confirmation and is cleared only later in the sign-out, as the
  // check after the answer shows.
  EXPECT_EQ(store().sPassCode(), std::string("4321"));

  // The dialog's own animations may already have moved the clock on.
  if (ns::Clock::now() < due - 0.05) {
    // Stops 0.05 seconds short of the delay: at 0.45 of 0.5 seconds nothing may have been sent.
    ns::Clock::advance(due - 0.05 - ns::Clock::now());
    EXPECT_TRUE(korp().requestsFor("/auth1", "logout").empty());
    EXPECT_FALSE(ended());
  }
  // Moves from 0.05 before the due time to 0.05 after it.
  ns::Clock::advance(0.1);
  waitFor([&] { return ended(); });
  // The time stays negative when no arrival was noted, as can happen when the connection is
  // dropped.
  if (logoutArrivedAt_.load() >= 0) {
    EXPECT_GE(logoutArrivedAt_.load(), due);
  }
  // The extra one is the sign-out request itself: with a revocation and an outside logout, three
  // calls are awaited.
  waitFor([&] { return sent().size() >= branch.sent.size() + 1; });
  // Lets work that is still queued run, so that a surplus notice or request shows up in the
  // comparisons.
  ns::RunLoop::main().drain();

  std::vector<std::string> expected{"/auth1 logout"};
  expected.insert(expected.end(), branch.sent.begin(), branch.sent.end());
  EXPECT_EQ(sent(), expected);
  const auto logout = korp().requestsFor("/auth1", "logout").front();
  EXPECT_EQ(logout.queryValue("tokenid"), token_);
  EXPECT_EQ(logout.header("X-Request-MAC"), ui::Device::currentDevice().identifierForVendor());
  // The revocation names the session's token and nothing else.
  if (!branch.sent.empty()) {
    const auto revoke = korp().requestsFor("/auth1", "revoketoken").front();
    EXPECT_EQ(revoke.json["tokenid"].stringValue(), token_);
    // The revocation must come second, since only a successful sign-out leads to it.
    EXPECT_LT(logout.sequence, revoke.sequence);
  }

  EXPECT_FALSE(store().sFlagIsLogin());
  EXPECT_EQ(store().sPassCode(), std::string());
  // Reads the settings file itself, so the flag is known to be off on disk and not just in memory.
  EXPECT_EQ(ns::dictionaryWithContentsOfFile(settingsPath()).value_or(ns::Dictionary{}).get("bIsLogin").boolValue(),
            false);
  // The two endings exclude each other, so each side also checks that the other's mark is missing.
  if (branch.ending == Ending::SignInScreen) {
    EXPECT_GE(world_.recorded.indexOf("app.presentLogin YES YES"), 0);
    EXPECT_EQ(world_.recorded.indexOf("app.exit"), -1);
    EXPECT_EQ(PXDGXLockPassword::loadLockPassword(), std::nullopt);
    EXPECT_FALSE(store().isCertify());
  } else {
    EXPECT_GE(world_.recorded.indexOf("app.exit"), 0);
    EXPECT_EQ(world_.recorded.indexOf("app.presentLogin YES YES"), -1);
    // A session opened by a caller stays certified when the application closes.
    EXPECT_TRUE(store().isCertify());
  }
  const auto& openedURLs = ui::Application::sharedApplication().openedURLs();
  if (branch.opened) {
    EXPECT_EQ(openedURLs, (std::vector<std::string>{*branch.opened}));
  } else {
    EXPECT_TRUE(openedURLs.empty());
  }
  EXPECT_EQ(notices(), branch.notices);
  EXPECT_EQ(alertTitles(), branch.alert);
  // Closes the alert, which would otherwise still be open when the next test starts.
  if (!branch.alert.empty()) ui::ListAutomation::pickAlertButton(branch.alert.front());
}

// GoogleTest allows only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Branches, SettingsSignOutTest, testing::ValuesIn(branches()),
                         [](const testing::TestParamInfo<Branch>& info) { return std::string(info.param.name); });

// A suite of its own, because GoogleTest does not let TEST_F and TEST_P share one. It keeps the
// helpers, but GetParam must not be called here.
class SettingsSignOutDialogTest : public SettingsSignOutTest {};

TEST_F(SettingsSignOutDialogTest, SignedOutTheButtonDoesNothing) {
  store().setSFlagIsLogin(false);
  ui::Automation::tap(ui::ViewQuery::text("退出登录"));
  EXPECT_TRUE(alertTitles().empty());
  // One second is longer than the half-second delay, so a request that had been scheduled would
  // have been sent by now.
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(calls().empty());
}

TEST_F(SettingsSignOutDialogTest, CancellingChangesNothing) {
  ui::Automation::tap(ui::ViewQuery::text("退出登录"));
  ASSERT_FALSE(alertTitles().empty());
  ui::ListAutomation::pickAlertButton("取消");
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(store().sFlagIsLogin());
  EXPECT_EQ(store().sPassCode(), std::string("4321"));
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(calls().empty());
}

TEST_F(SettingsSignOutDialogTest, OnAPadTheAlertAsksAndItsOtherButtonConfirms) {
  setPad(true);
  ui::Automation::tap(ui::ViewQuery::text("退出登录"));
  // On a pad the buttons stand in the opposite order to the sheet's, so the confirming one is
  // second.
  ASSERT_EQ(alertTitles(), (std::vector<std::string>{"取消", "确定"}));
  ui::ListAutomation::pickAlertButton("确定");
  EXPECT_FALSE(store().sFlagIsLogin());
  // Just past the half-second delay.
  ns::Clock::advance(0.55);
  waitFor([&] { return ended(); });
  EXPECT_EQ(korp().requestsFor("/auth1", "logout").size(), 1u);
}

TEST_F(SettingsSignOutDialogTest, AServerSilentForThreeSecondsIsAFailure) {
  store().setLogoutUrl(outsideLogoutUrl());
  auto hold = korp().hold("/auth1", "logout");
  // The request's start is known only to lie half a second after some moment between before and
  // after; the early check counts from the first, the late check from the second.
  const double before = ns::Clock::now();
  confirmSignOut();
  const double after = ns::Clock::now();
  // The request starts between these two moments, half a second on.
  auto advanceTo = [](double t) {
    if (ns::Clock::now() < t) ns::Clock::advance(t - ns::Clock::now());
  };
  advanceTo(after + PXDSettingController::kLogoutSendDelay + 0.01);
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // The earliest possible timeout is 3.5 seconds after before; this is 3.4, so the sign-out must
  // still be waiting.
  const double stillWaiting = before + PXDSettingController::kLogoutSendDelay + 2.9;
  if (ns::Clock::now() < stillWaiting) {
    advanceTo(stillWaiting);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(ended());
  }
  // The latest possible timeout is 3.5 seconds after after, and this is 3.6.
  advanceTo(after + PXDSettingController::kLogoutSendDelay + 3.1);
  waitFor([&] { return ended(); });
  // Only now is the held connection dropped; its late result must not send another call.
  hold.drop();
  ns::RunLoop::main().drain();
  EXPECT_EQ(sent(), (std::vector<std::string>{"/auth1 logout"}));
  EXPECT_GE(world_.recorded.indexOf("app.presentLogin YES YES"), 0);
  EXPECT_TRUE(notices().empty());
}

}  // namespace
