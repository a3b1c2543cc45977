// The old sign-in's flow past the password: what the server's configuration
// turns on, the refusals that call for an image code, the user's record, the
// security-device code, the terms of use and the outside-party page.
#include <algorithm>

#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/screens/login/KMOAuthViewController.h"
#include "tests/oldgen/login/KMLoginScreenFixture.h"
#include "tests/support/FullVolume.h"

namespace {

using Settings = corvane::test::TestCorvane::CertifySettings;
constexpr const char* kDeviceCode = "246810";

// Helpers for tests that go through a whole sign-in. Server resources have to be registered before
// signInWithPassword(), because that one call shows the screen, loads the configuration and sends
// the credentials, and the later steps follow from the answers.
class KMLoginFlow : public KMLoginScreenFixture {
 protected:
  // Returns a fresh value that a test may change before handing it to addCertifyResources(). Only
  // the device code is preset; the terms and the second check stay unset until a test fills them
  // in.
  Settings certify() {
    Settings settings;
    settings.deviceCodes = {{kAccount, kDeviceCode}};
    return settings;
  }
  // Builds the "thirdauth" part of the server's configuration, in the form that showConfigured()
  // takes as changes.
  static ns::Dictionary thirdAuth(const std::string& id, ns::Dictionary config = {}) {
    return ns::Dictionary{{"thirdauth", ns::Dictionary{{"id", id}, {"config", std::move(config)}}}};
  }
  // The notices the request checks have shown so far.
  std::size_t toldNotices() {
    // Drained first, so that a notice still queued on the main loop is counted.
    ns::RunLoop::main().drain();
    const auto recorded = performer().recorded();
    return static_cast<std::size_t>(std::count_if(recorded.begin(), recorded.end(), [](const std::string& line) {
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      return line.rfind("notice:", 0) == 0;
    }));
  }
  // Signs in with the right password on a configured screen.
  void signInWithPassword(ns::Dictionary changes = {}) {
    showConfigured(std::move(changes));
    typeCredentials(kAccount, kPassword);
    signIn();
  }
  // Null while no dialog is on screen, so callers can use the result both as a check and as the
  // view.
  std::shared_ptr<MyDefineSecondCertifyView> shownDialog() {
    return dialogShown() ? screen_->secondCertifyView() : nullptr;
  }
  void enterDeviceCode(const std::string& code) {
    auto field = ui::Automation::find(ui::ViewQuery::withTag(MyDefineSecondCertifyView::kKeyFieldTag));
    // Removes what an earlier attempt left in the field, up to 64 characters; otherwise a second
    // code would be added to the first.
    ui::Automation::deleteBackward(field, 64);
    ui::Automation::typeText(field, code);
    ui::Automation::tap(ui::ViewQuery::text("确认"));
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  // The view may still be held after it has been taken off the screen, so having a superview is
  // part of being shown.
  bool termsShown() const { return screen_->agreementView() && screen_->agreementView()->superview(); }
};

// ---- ways that end in the hand-over

struct DirectCase {
  const char* name;
  const char* thirdAuthId;
  // Three states: agreed, not agreed, and no entry for the account at all. The last is a case of
  // its own and must not be turned into false.
  std::optional<bool> agreed;
  std::optional<bool> secondAuth;
  bool autoPop;
  std::optional<long> brandingErrcode;
  // The kind of outside party expected in the store after the sign-in; no value means that nothing
  // may be stored.
  std::optional<std::string> customerAuthType;
  bool asksBranding;
};

void PrintTo(const DirectCase& c, std::ostream* os) { *os << c.name; }

class KMLoginDirect : public KMLoginFlow, public ::testing::WithParamInterface<DirectCase> {};

// Each case takes a different way through the checks that follow the password and must end in the
// same session, with no dialog, no terms page and no acceptance sent. The settings are completed
// and registered before the sign-in starts.
TEST_P(KMLoginDirect, TheSessionIsHandedOver) {
  const auto& c = GetParam();
  Settings settings = certify();
  // An unset optional leaves the map without the account, so the server has no entry to report.
  if (c.agreed) settings.agreedTermsOfUse = {{kAccount, *c.agreed}};
  if (c.secondAuth) settings.needSecondAuth = {{kAccount, *c.secondAuth}};
  settings.autoPopUserAgreement = c.autoPop;
  settings.agreementText = "条款";
  settings.brandingErrcode = c.brandingErrcode;
  corvane().addCertifyResources(settings);
  // The hidden outside party keeps the screen in password sign-in, yet its id must still arrive in
  // appID, as checked below.
  signInWithPassword(*c.thirdAuthId ? thirdAuth(c.thirdAuthId, ns::Dictionary{{"hideThirdLogin", true}})
                                    : ns::Dictionary{});
  expectSignedIn();
  EXPECT_EQ(screen_->appID(), *c.thirdAuthId ? std::optional<std::string>(c.thirdAuthId) : std::nullopt);
  EXPECT_EQ(store().sCustomerAuthTypeID(), c.customerAuthType);
  EXPECT_EQ(store().sPAccount(), std::optional<std::string>(kAccount));
  // Among the cases the branding is asked for exactly when the terms are recorded as not agreed; a
  // missing entry or an agreed one skips the request.
  EXPECT_EQ(calls("/config", "getoemconfigbysection"), c.asksBranding ? 1u : 0u);
  EXPECT_EQ(calls("/user", "agreedtotermsofuse"), 0u);
  EXPECT_EQ(calls("/auth1", "validatesecuritydevice"), 0u);
  EXPECT_FALSE(shownDialog());
  EXPECT_FALSE(screen_->agreementView());
}

// The two device cases each meet one half of the condition: the right kind without the check, then
// the check with another kind. Neither opens the dialog; KMLoginSecurityDevice has both and does.
// The kind alone is enough for it to be stored. With the terms not agreed, the session is still
// handed over when the branding says not to pop them up, or when it fails with 501002 or 400003.
// Another error code, 500001 in KMLoginStops, ends without a session.
INSTANTIATE_TEST_SUITE_P(
    Ways, KMLoginDirect,
    ::testing::Values(
        DirectCase{"plain", "", std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, false},
        DirectCase{"termsAlreadyAgreed", "", true, std::nullopt, true, std::nullopt, std::nullopt, false},
        DirectCase{"deviceKindWithoutDeviceCheck", "plvrk", std::nullopt, false, false, std::nullopt,
                   std::string("plvrk"), false},
        DirectCase{"deviceCheckAskedByAnotherKind", "cas", std::nullopt, true, false, std::nullopt, std::nullopt,
                   false},
        DirectCase{"termsNotPoppingUp", "", false, std::nullopt, false, std::nullopt, std::nullopt, true},
        DirectCase{"brandingNotOffered501002", "", false, std::nullopt, true, 501002, std::nullopt, true},
        DirectCase{"brandingNotOffered400003", "", false, std::nullopt, true, 400003, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- no room for the stores

// A sign-in the old server accepts while no room is left for the stores:
// the person is told why, the session is not taken over and no empty old
// main interface shows; the screen may be used again.
TEST_F(KMLoginFlow, WithNoRoomForTheStoresTheSignInSaysWhyAndShowsNoEmptyTab) {
  // The order matters: the screen gets its configuration while there is still room, then the store
  // files go, and only then is the volume filled. The shortage thus meets the sign-in and not the
  // set-up.
  showConfigured();
  corvane::test::removeStoreFiles();
  // A local object, so the shortage lasts until the test ends and covers the checks too.
  corvane::test::FullVolume full(8192);
  typeCredentials(kAccount, kPassword);
  signIn();
  ns::RunLoop::main().runUntil([&] { return !isBusy(); });
  expectNotSignedIn();
  const auto told = notices();
  // Searches the whole list, so the test does not depend on this being the only notice.
  EXPECT_NE(std::find(told.begin(), told.end(),
                      std::string(PXDCoreDataOperator::kNoRoomText) + "|哭脸"),
            told.end())
      << told.size() << " notices";
}

// ---- the terms of use

TEST_F(KMLoginFlow, TermsShownAndAgreedSignIn) {
  Settings settings = certify();
  // Terms not agreed and a branding that pops them up are both needed for the page to appear; with
  // the second one false the session is handed over directly, as in "termsNotPoppingUp".
  settings.agreedTermsOfUse = {{kAccount, false}};
  settings.autoPopUserAgreement = true;
  settings.agreementText = "使用条款全文";
  corvane().addCertifyResources(settings);
  signInWithPassword();
  ASSERT_TRUE(termsShown());
  EXPECT_FALSE(shownTabs());
  // The sign-in is still under way while the terms are read, so the screen stays busy and no tabs
  // show yet.
  EXPECT_TRUE(isBusy());
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("用户协议")));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("使用条款全文")));
  // The terms page covers the screen; its text cannot be edited.
  EXPECT_EQ(screen_->agreementView()->frame(), screen_->view()->frame());

  // Kept as a button because its enabled state is read after the tap.
  auto agree = std::dynamic_pointer_cast<ui::Button>(ui::Automation::find(ui::ViewQuery::text("同意并打开")));
  ui::Automation::tap(agree);
  // One acceptance at a time: a second press would hand the session over twice.
  EXPECT_FALSE(agree->isEnabled());
  waitFor([&] { return shownTabs() != nullptr; });
  // The tabs can show before the remaining queued work is done; draining lets the terms page be
  // released before it is checked.
  ns::RunLoop::main().drain();
  expectSignedIn();
  EXPECT_EQ(calls("/user", "agreedtotermsofuse"), 1u);
  EXPECT_FALSE(screen_->agreementView());
  EXPECT_FALSE(screen_->needShowAgreement());
}

// The acceptance request is answered, but with a result other than acceptance. The page has to
// stay usable: the button comes back on and no session is stored.
TEST_F(KMLoginFlow, AnAgreementNotAcceptedLeavesTheTermsOnScreen) {
  Settings settings = certify();
  settings.agreedTermsOfUse = {{kAccount, false}};
  settings.autoPopUserAgreement = true;
  settings.agreementText = "使用条款全文";
  settings.agreementResult = "no";
  corvane().addCertifyResources(settings);
  signInWithPassword();
  ASSERT_TRUE(termsShown());
  auto agree = std::dynamic_pointer_cast<ui::Button>(ui::Automation::find(ui::ViewQuery::text("同意并打开")));
  ui::Automation::tap(agree);
  // The press disables the button, so its being enabled again shows that the answer has been
  // handled. The call count alone could be reached earlier.
  waitFor([&] { return calls("/user", "agreedtotermsofuse") == 1 && agree->isEnabled(); });
  ns::RunLoop::main().drain();
  EXPECT_TRUE(termsShown());
  EXPECT_FALSE(shownTabs());
  EXPECT_FALSE(store().sFlagIsLogin());
  // Nothing is told: the terms are there for another press.
  EXPECT_TRUE(performer().recorded().empty()) << testing::PrintToString(performer().recorded());
}

// Left open by the flow, decided here: the busy state ends and no session
// is stored. Only a 200 is the branding: one under 201 is the check's.
struct StopCase {
  const char* name;
  // No value means that the branding is answered without an error, so the case stops for another
  // reason.
  std::optional<long> brandingErrcode;
  const char* agreementText;
  bool brandingUnder201 = false;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class KMLoginStops : public KMLoginFlow, public ::testing::WithParamInterface<StopCase> {};

// All cases start from terms not agreed, so the branding is asked for once, and each stops after
// that. The sign-in button has to be enabled again so that the person can retry.
TEST_P(KMLoginStops, TheBusyStateEndsWithoutASession) {
  const auto& c = GetParam();
  Settings settings = certify();
  settings.agreedTermsOfUse = {{kAccount, false}};
  settings.autoPopUserAgreement = true;
  settings.agreementText = c.agreementText;
  settings.brandingErrcode = c.brandingErrcode;
  corvane().addCertifyResources(settings);
  // The body says not to pop the terms up, which under 200 would hand the session over. Ending
  // without one therefore shows that the status is looked at before the body.
  if (c.brandingUnder201)
    korp().failWith("/config", "getoemconfigbysection", 201,
                    ns::Value(ns::Dictionary{{"autoPopUserAgreement", false}}));
  signInWithPassword();
  expectNotSignedIn();
  EXPECT_FALSE(termsShown());
  EXPECT_TRUE(screen_->buttonLogin()->isEnabled());
  EXPECT_EQ(calls("/config", "getoemconfigbysection"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, KMLoginStops,
                         ::testing::Values(StopCase{"brandingFailsOtherwise", 500001, "条款"},
                                           StopCase{"termsWithoutText", std::nullopt, ""},
                                           StopCase{"brandingUnder201", std::nullopt, "条款", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the security-device code

class KMLoginSecurityDevice : public KMLoginFlow {
 protected:
  // Runs the sign-in as far as the device dialog, so each test of this class starts with it open.
  // The base SetUp comes first because the servers and the screen helpers used here belong to it.
  void SetUp() override {
    KMLoginFlow::SetUp();
    Settings settings = certify();
    settings.needSecondAuth = {{kAccount, true}};
    corvane().addCertifyResources(settings);
    signInWithPassword(thirdAuth("plvrk", ns::Dictionary{{"hideThirdLogin", true}}));
  }
};

TEST_F(KMLoginSecurityDevice, AWrongCodeIsToldAndTheRightOneSignsIn) {
  ASSERT_TRUE(shownDialog());
  EXPECT_TRUE(isBusy());
  EXPECT_FALSE(shownTabs());
  // The kind is stored before the code has been checked, while the dialog is still open.
  EXPECT_EQ(store().sCustomerAuthTypeID(), std::optional<std::string>("plvrk"));

  enterDeviceCode("000000");
  // The notice is shown only after this delay, so the test clock has to pass it before the notices
  // are read.
  ns::Clock::advance(KMLoginController::kAlertMessageDelay);
  EXPECT_EQ(notices(), std::vector<std::string>{"令牌验证码错误！|哭脸"});
  // A refused code ends the busy state but keeps the dialog, so the next code goes into the same
  // one without a new password sign-in.
  EXPECT_TRUE(shownDialog());
  EXPECT_FALSE(isBusy());
  EXPECT_FALSE(shownTabs());

  enterDeviceCode(kDeviceCode);
  waitFor([&] { return shownTabs() != nullptr; });
  expectSignedIn();
  EXPECT_FALSE(shownDialog());
  auto checks = korp().requestsFor("/auth1", "validatesecuritydevice");
  // One check for the wrong code and one for the right one. Asserted, because the second entry is
  // read below.
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[1].json["thirdpartyid"].stringValue(), "plvrk");
  EXPECT_EQ(checks[1].json["params"]["account"].stringValue(), kAccount);
  EXPECT_EQ(checks[1].json["params"]["key"].stringValue(), kDeviceCode);
}

// Cancelling ends the sign-in on the screen alone: no code is sent for checking, no session is
// stored and the sign-in button works again.
TEST_F(KMLoginSecurityDevice, CancellingRemovesTheDialogAndEndsTheBusyState) {
  ASSERT_TRUE(shownDialog());
  ui::Automation::tap(ui::ViewQuery::text("取消"));
  ns::RunLoop::main().drain();
  // The cover is looked for by its own tag, since one left behind would keep lying over the screen
  // after the dialog has gone.
  EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::withTag(MyDefineSecondCertifyView::kCoverTag)));
  EXPECT_FALSE(dialogShown());
  expectNotSignedIn();
  EXPECT_TRUE(screen_->buttonLogin()->isEnabled());
  EXPECT_EQ(calls("/auth1", "validatesecuritydevice"), 0u);
}

// The dialog does not hold back an empty code. It is sent like any other, the server refuses it,
// and the dialog stays open for another try.
TEST_F(KMLoginSecurityDevice, AnEmptyCodeIsCheckedToo) {
  auto dialog = shownDialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->keyTextField()->isFirstResponder());
  EXPECT_EQ(dialog->keyTextField()->placeholder(), "请输入令牌验证码");
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("输入验证码")));
  ui::Automation::tap(ui::ViewQuery::text("确认"));
  ns::RunLoop::main().drain();
  auto checks = korp().requestsFor("/auth1", "validatesecuritydevice");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].json["params"]["key"].stringValue(), "");
  EXPECT_TRUE(shownDialog());
  EXPECT_FALSE(shownTabs());
}

// ---- what the configuration turns on

TEST_F(KMLoginFlow, AHiddenOutsidePartySignInIsNoneAndAnEmptyTitleIsTheDefault) {
  // Hiding wins over a button text that is set: the outside-party sign-in then counts as not
  // enabled at all.
  auto screen = showConfigured(thirdAuth("cas", ns::Dictionary{{"hideThirdLogin", true}, {"loginButtonText", "X"}}));
  EXPECT_FALSE(screen->isOAuthEnabled());
  EXPECT_FALSE(ui::Automation::isShown(*screen->OAuthButton()));
  // The first screen is released and its window hidden before another is shown, so the second half
  // reads only the new screen.
  screen_.reset();
  window_->setHidden(true);

  screen = showConfigured(thirdAuth("cas", ns::Dictionary{{"loginButtonText", ""}}));
  EXPECT_TRUE(screen->isOAuthEnabled());
  EXPECT_TRUE(ui::Automation::isShown(*screen->OAuthButton()));
  // An empty text from the server is kept as no text, which lets the title fall back to the
  // default.
  EXPECT_EQ(screen->thirdLoginText(), std::nullopt);
  EXPECT_EQ(screen->outsidePartyTitle(), "第三方登录");
}

// Each kind of configuration answer at the screen's appearance: a failure
// (the server's error object under 200 among them) is told and never kept
// as the configuration; a 200 body that is no object is laid out without
// one, untold.
TEST_F(KMLoginFlow, EachKindOfConfigurationAnswerIsKeptOrToldByItsKind) {
  using ns::Value;
  const ns::Dictionary errorObject{{"errcode", 500001}, {"errmsg", "internal error"}};
  struct Case {
    const char* name;
    int status;
    Value body;
    // Whether a notice must appear for this answer.
    bool told;
    // No value means no configuration; an empty dictionary is a configuration without entries. The
    // "{}" case relies on the two being different.
    std::optional<ns::Dictionary> kept;
  } cases[] = {
      {"empty 200", 200, Value(std::string()), false, std::nullopt},
      {"{} under 200", 200, Value(ns::Dictionary{}), false, ns::Dictionary{}},
      {"no JSON under 200", 200, Value(std::string("<html>busy</html>")), false, std::nullopt},
      {"error object under 200", 200, Value(errorObject), true, std::nullopt},
      {"error object under 500", 500, Value(errorObject), true, std::nullopt},
      // Only a 200 is the configuration.
      {"an object under 201", 201, Value(ns::Dictionary{{"enable_secret_mode", 2}}), true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with the mode on. The body under 201 carries "enable_secret_mode" 2, which
    // would turn it off if it were taken, so the mode still being on at the end shows that the
    // body was ignored.
    store().setIsSecretMode(true);
    // The earlier cases asked for the configuration too; without clearing, the wait for exactly
    // one call below would not hold.
    korp().clearRequests();
    korp().failWith("/auth1", "getconfig", c.status, c.body);
    // The record grows over the cases, so a notice is recognised by a higher count than before and
    // not by the total.
    const std::size_t noticesBefore = toldNotices();
    auto screen = show();
    // The request has arrived and the manager holds no more of them, so the answer has been
    // received before the loop is drained.
    waitFor([&] { return calls("/auth1", "getconfig") == 1 && KMRequestManager::sharedManager()->requests().empty(); });
    ns::RunLoop::main().drain();
    EXPECT_EQ(toldNotices() > noticesBefore, c.told) << testing::PrintToString(performer().recorded());
    EXPECT_EQ(screen->dicConfig(), c.kept);
    EXPECT_FALSE(screen->isOAuthEnabled());
    EXPECT_TRUE(store().isSecretMode());
    screen_.reset();
    window_->setHidden(true);
  }
}

// The steps build on each other: the mode starts on, 2 turns it off, 1 turns it on again, and with
// a null value it is still on.
TEST_F(KMLoginFlow, SecretModeFollowsTheConfiguration) {
  store().setIsSecretMode(true);
  showConfigured(ns::Dictionary{{"enable_secret_mode", 2}});
  EXPECT_FALSE(store().isSecretMode());
  window_->setHidden(true);
  showConfigured(ns::Dictionary{{"enable_secret_mode", 1}});
  EXPECT_TRUE(store().isSecretMode());
  window_->setHidden(true);
  showConfigured(ns::Dictionary{{"enable_secret_mode", ns::Value::null()}});
  EXPECT_TRUE(store().isSecretMode());
}

TEST_F(KMLoginFlow, ACodeRequiredFromTheStartIsSentWithItsIdentifier) {
  corvane().addImageCodeResources({ns::Data{1, 2, 3}});
  corvane::test::TestCorvane::SignInSettings rules;
  // Both sides are set to zero failures: this rule makes the server demand the code, and
  // "passwderrcnt" 0 makes the screen show its field from the start.
  rules.imageCodeAfterFailures = 0;
  corvane().setSignInSettings(rules);
  auto screen = showConfigured(
      ns::Dictionary{{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}}}});
  ASSERT_TRUE(screen->isShowVcode());
  EXPECT_TRUE(ui::Automation::isShown(*screen->textFieldVcode()));
  typeCredentials(kAccount, kPassword);
  EXPECT_FALSE(screen->buttonLogin()->isEnabled()) << "the code is still missing";
  ui::Automation::typeText(screen->textFieldVcode(), rules.imageCodeText);
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  signIn();
  expectSignedIn();
  const auto sent = korp().requestsFor("/auth1", "getnew");
  ASSERT_EQ(sent.size(), 1u);
  // The identifier sent must be that of the picture on screen, because it ties the typed text to
  // that picture.
  EXPECT_EQ(sent[0].json["vcodeinfo"]["uuid"].stringValue(), imageCodeId());
}

// A refusal calls for the image code when its code says so, when it sets
// "isShowStatus", or once the code is required anyway.
struct RefusalCase {
  const char* name;
  // The error code in the server's answer; the status is 401 in each case, so the code and the
  // flag make the difference.
  long errcode;
  bool showStatus;
  bool codeRequired;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class KMLoginRefusals : public KMLoginFlow, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(KMLoginRefusals, TheImageCodeAppearsWhenCalledFor) {
  const auto& c = GetParam();
  corvane().addImageCodeResources({ns::Data{1, 2, 3}});
  // The code after three refused passwords: not before the server asks.
  auto screen = showConfigured(
      ns::Dictionary{{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 3}}}});
  // The field must be absent before the refusal, or its presence afterwards would prove nothing.
  ASSERT_FALSE(screen->isShowVcode());
  // Replaces the sign-in answer with the case's refusal. The case is captured by value, so the
  // stored handler does not depend on the local reference.
  korp().on("/auth1", "getnew", [c](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.error(401, c.errcode, "refused",
              c.showStatus ? ns::Value(ns::Dictionary{{"isShowStatus", true}}) : ns::Value());
  });
  typeCredentials(kAccount, "wrong");
  signIn();
  EXPECT_EQ(screen->isShowVcode(), c.codeRequired);
  EXPECT_EQ(ui::Automation::isShown(*screen->textFieldVcode()), c.codeRequired);
  EXPECT_EQ(calls("/auth1", "getvcode"), c.codeRequired ? 1u : 0u);
  EXPECT_FALSE(isBusy());
  // Once the code is required its empty field keeps the button off; after a plain refusal the
  // filled credentials leave it on for another try.
  EXPECT_EQ(screen->buttonLogin()->isEnabled(), !c.codeRequired);
  expectNotSignedIn();
}

// 401003 occurs twice, with and without "isShowStatus", so the flag alone decides between those
// two. The three other codes call for the picture without it.
INSTANTIATE_TEST_SUITE_P(Codes, KMLoginRefusals,
                         ::testing::Values(RefusalCase{"codeMissing401037", 401037, false, true},
                                           RefusalCase{"codeExpired401038", 401038, false, true},
                                           RefusalCase{"codeWrong401039", 401039, false, true},
                                           RefusalCase{"showStatus", 401003, true, true},
                                           RefusalCase{"plainRefusal", 401003, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the outside-party page

struct PageCase {
  const char* name;
  const char* id;
  const char* authServer;
  // The address the page must open, which is not always the configured authServer.
  const char* page;
  // The redirect address handed on to the page, in its plain form; no value for a kind that does
  // not use it.
  std::optional<std::string> service;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class KMLoginOutsidePage : public KMLoginFlow, public ::testing::WithParamInterface<PageCase> {};

// The first button only switches the screen to outside-party sign-in; the ordinary sign-in button
// then opens the page. No password sign-in request may go out on the way.
TEST_P(KMLoginOutsidePage, TheSignInButtonOpensThePage) {
  const auto& c = GetParam();
  auto screen = showConfigured(thirdAuth(
      c.id, ns::Dictionary{{"authServer", c.authServer},
                           {"oauthServer", "https://ids.example/authserver"},
                           {"redirectServer", "https://docs.example/back?a=1&b=2"},
                           {"matchUrl", "ticket="}}));
  ui::Automation::tap(screen->OAuthButton());
  // The switch takes this long, so the clock is moved past it before the sign-in button is tapped
  // in its new mode.
  ns::Clock::advance(KMLoginController::kModeSwitchDuration);
  ui::Automation::settle();
  ui::Automation::tap(screen->buttonLogin());
  ui::Automation::finishAnimations();
  auto navigation = window_->rootViewController()->presentedViewController();
  ASSERT_TRUE(navigation && navigation->asNavigationController());
  auto page = std::dynamic_pointer_cast<KMOAuthViewController>(navigation->asNavigationController()->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->authURL(), std::optional<std::string>(c.page));
  EXPECT_EQ(page->authType(), std::optional<std::string>(c.id));
  EXPECT_EQ(page->serviceURL(), c.service);
  EXPECT_EQ(page->matchURL(), std::optional<std::string>("ticket="));
  EXPECT_EQ(page->serverVersion(), KMData::formattServerVersion(screen->dicConfig()));
  // Two missing versions would also compare equal above, so the value is checked to be there.
  EXPECT_TRUE(page->serverVersion());
  EXPECT_EQ(calls("/auth1", "getnew"), 0u);
}

// The first kind opens authServer as it is and hands on no service. In the second, authServer ends
// in "entry", so the address is built from oauthServer with the redirect as its "service"
// parameter. There "?a=1&b=2" becomes "%3Fa%3D1%26b%3D2", which keeps "b" inside that parameter
// instead of making it one of the page's own. In the third, authServer ends in "login" and is
// opened unchanged, while the service is still handed on.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KMLoginOutsidePage,
    ::testing::Values(
        PageCase{"other", "cas", "https://sso.example/cas", "https://sso.example/cas", std::nullopt},
        PageCase{"wiseduWithoutLogin", "wisedu", "https://ids.example/entry",
                 "https://ids.example/authserver?service=https%3A%2F%2Fdocs.example%2Fback%3Fa%3D1%26b%3D2",
                 std::string("https://docs.example/back?a=1&b=2")},
        PageCase{"wiseduSyncWithLogin", "wisedu_sync", "https://ids.example/login", "https://ids.example/login",
                 std::string("https://docs.example/back?a=1&b=2")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
