// Which ways of signing in, which rows and which buttons the sign-in screen
// offers for the server's configuration.
#include "tests/PXDController/modes/ModesFixture.h"

namespace {

// Gives the local server a configuration, lets the screen fetch and apply it, and checks the
// pages, rows, buttons and flags that follow. The table tests lay a case's changes over the
// configuration, call show(), which returns once it is applied, and end the turn with
// closeScreen(), so that the next case starts on a new screen. Tests about a second configuration
// keep the screen, change the server or the store and call initLoginView() again. They then wait
// for canChangeLogin() or another sign that the answer was handled, because the checks would
// otherwise read the state left by the first one.
struct ModeCase {
  const char* name;
  ns::Dictionary changes;  // laid over the server's configuration
  bool accountPage;
  bool switchShown;
  const char* loginTitle;  // the localised key, or the server's own title
  bool vcodeRow;
  bool dynamicPasswordRow;
  bool forgetPasswordShown;
};

}  // namespace

class SignInModesTest : public ModesFixture {};

TEST_F(SignInModesTest, TheConfigurationDecidesPagesRowsAndButtons) {
  // hideThirdLogin has to be present and false for the outside-party page to appear; an authServer
  // by itself is not enough. A hideLogin of true then takes the switch away, and hiding both ways
  // falls back to the account page. The image-code row needs isenable with a passwderrcnt of 0,
  // since with 3 the first attempts go without a code. One of the two sending ways is enough for
  // the forgotten-password button.
  const std::vector<ModeCase> cases = {
      {"no outside-party sign-in", {}, true, false, "登录", false, false, false},
      {"outside-party config without hideThirdLogin",
       withThirdAuth({{"authServer", "https://sso.example.invalid/login"}}), true, false, "登录", false, false, false},
      {"both offered, the server's title",
       withThirdAuth({{"hideThirdLogin", false}, {"hideLogin", false}, {"loginButtonText", "统一身份认证"}}), false, true,
       "统一身份认证", false, false, false},
      {"both offered, empty title", withThirdAuth({{"hideThirdLogin", false}, {"loginButtonText", ""}}), false, true,
       "第三方登录", false, false, false},
      {"outside party only", withThirdAuth({{"hideThirdLogin", false}, {"hideLogin", true}}), false, false,
       "第三方登录", false, false, false},
      {"both hidden: account page", withThirdAuth({{"hideThirdLogin", true}, {"hideLogin", true}}), true, false, "登录",
       false, false, false},
      {"image code from the first attempt",
       {{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}}}}, true, false, "登录", true,
       false, false},
      {"image code only after wrong passwords",
       {{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 3}}}}, true, false, "登录", false,
       false, false},
      {"one-time password",
       {{"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_OTP", true}}}}, true, false, "登录", false, true,
       false},
      {"image code and one-time password",
       {{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}}},
        {"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_OTP", true}}}},
       true, false, "登录", true, true, false},
      {"a code can be sent: forgotten password offered",
       {{"vcode_server_status", ns::Dictionary{{"send_vcode_by_sms", 0}, {"send_vcode_by_email", 1}}}}, true, false,
       "登录", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = show(c.changes);
    // Two cases of this table fetch codes and the server's numbering runs on between them, so the
    // later one cannot wait for a fixed number such as vcode-1.
    if (c.vcodeRow) waitForLatestImageCode();

    EXPECT_EQ(screen->isOnTheDefaultLogin(), c.accountPage);
    EXPECT_EQ(shown(screen->textFieldAccount()), c.accountPage);
    EXPECT_EQ(shown(screen->textFieldPassword()), c.accountPage);
    EXPECT_EQ(shown(screen->OAuthButton()), c.switchShown);
    // The server's own title goes through the lookup too. It is not a key, and the lookup hands it
    // back unchanged.
    EXPECT_EQ(screen->buttonLogin()->titleForState(ui::ControlState::Normal).value_or(""), localized(c.loginTitle));
    EXPECT_EQ(shown(screen->textFieldVcode()), c.vcodeRow);
    EXPECT_EQ(shown(screen->showVcodeButton()), c.vcodeRow);
    EXPECT_EQ(shown(screen->vcodeLine()), c.vcodeRow);
    EXPECT_EQ(shown(screen->textFiledDynamicPassword()), c.dynamicPasswordRow);
    EXPECT_EQ(shown(screen->forgetPasswordSettings()), c.forgetPasswordShown);

    // The account page waits for its fields; the outside-party page's button
    // starts at once.
    EXPECT_EQ(screen->buttonLogin()->isEnabled(), !c.accountPage);
    const double passwordBottom = screen->passwordLine()->frame().maxY();
    if (c.accountPage) {
      // An extra row pushes the button down by 55 from its place 40 below the password line: 40
      // without rows, 95 with one, 150 with both.
      const int rows = int(c.vcodeRow) + int(c.dynamicPasswordRow);
      EXPECT_DOUBLE_EQ(screen->buttonLogin()->frame().minY(), passwordBottom + 40 + 55 * rows);
    } else {
      // This page shows no input fields, so the button's place is measured from the slogan instead
      // of the password line.
      EXPECT_DOUBLE_EQ(screen->buttonLogin()->frame().minY(), screen->sloganLabel()->frame().maxY() + 52);
    }
    if (c.vcodeRow && c.dynamicPasswordRow) {
      // Stacked: the image code right under the password, the one-time
      // password one row lower.
      EXPECT_DOUBLE_EQ(screen->textFieldVcode()->frame().minY(), passwordBottom + 20);
      EXPECT_DOUBLE_EQ(screen->textFiledDynamicPassword()->frame().minY(), passwordBottom + 20 + 55);
    }
    closeScreen();
  }
}

TEST_F(SignInModesTest, AutomaticOutsidePartySignInStartsUnlessTheUserCameBackFromIt) {
  const ns::Dictionary changes =
      withThirdAuth({{"hideThirdLogin", false}, {"autoCasRedirect", true}, {"authServer", "https://sso.example.invalid/login"}});
  auto screen = show(changes);
  // Nothing was tapped: applying the configuration has already presented the page, inside a
  // navigation controller of its own.
  ASSERT_TRUE(navigation_->presentedViewController());
  EXPECT_EQ(navigation_->presentedViewController()->asNavigationController()->topViewController()->className(),
            "PXDOAuthViewController");
  EXPECT_FALSE(screen->backFromWeb());
}

TEST_F(SignInModesTest, BackFromTheOutsidePartyPageDoesNotStartItAgain) {
  // The first configuration offers no outside party, so nothing is presented yet and the flag can
  // be set before the configuration that asks for the automatic start.
  auto screen = show();
  ASSERT_FALSE(navigation_->presentedViewController());
  screen->setBackFromWeb(true);
  server().setServerConfigChanges(
      withThirdAuth({{"hideThirdLogin", false}, {"autoCasRedirect", true}, {"authServer", "https://sso.example.invalid/"}}));
  const std::size_t asked = callsOf("getconfig");
  screen->initLoginView();
  waitFor([&] { return callsOf("getconfig") > asked && screen->canChangeLogin(); });
  finishAnimations();
  EXPECT_FALSE(navigation_->presentedViewController());
  // Applying the configuration uses the flag up, so it holds back a single automatic start and
  // does not block later ones.
  EXPECT_FALSE(screen->backFromWeb());
  // Just the automatic start is held back; the screen still changes to the outside-party page.
  EXPECT_FALSE(screen->isOnTheDefaultLogin());
}

TEST_F(SignInModesTest, TheSwitchButtonMovesBetweenThePagesBy130PlusTheExtraRows) {
  struct SwitchCase {
    const char* name;
    ns::Dictionary rows;
    double move;
  };
  const ns::Dictionary imageCode{{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}}}};
  const ns::Dictionary otp{{"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_OTP", true}}}};
  ns::Dictionary both = imageCode;
  // Both rows need both keys in one dictionary, so the one-time password's entry is copied in
  // beside the image code's.
  both.set("dualfactor_auth_server_status", otp.get("dualfactor_auth_server_status"));
  // The move is 130 plus 55 for an extra row: 130 + 55 = 185 with one, 130 + 2 * 55 = 240 with
  // both.
  const std::vector<SwitchCase> cases = {
      {"no extra row", {}, 130}, {"image code", imageCode, 185}, {"one-time password", otp, 185}, {"both rows", both, 240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ns::Dictionary changes = withThirdAuth({{"hideThirdLogin", false}, {"hideLogin", false}});
    // The row keys differ from thirdauth, so adding them leaves the outside-party configuration in
    // place.
    for (const auto& [key, value] : c.rows) changes.set(key, value);
    auto screen = show(changes);
    ASSERT_FALSE(screen->isOnTheDefaultLogin());
    // Measured on the outside-party page before the first tap. The moves below are relative to
    // these values, and the second tap has to bring the button back to exactly this height.
    const double outsideY = screen->buttonLogin()->frame().minY();
    const double switchGap = screen->OAuthButton()->frame().minY() - screen->buttonLogin()->frame().maxY();

    ui::Automation::tap(screen->OAuthButton());
    // While the page moves, neither button works.
    EXPECT_FALSE(screen->buttonLogin()->isEnabled());
    EXPECT_FALSE(screen->OAuthButton()->isEnabled());
    finishAnimations();
    EXPECT_TRUE(screen->isOnTheDefaultLogin());
    EXPECT_TRUE(shown(screen->textFieldAccount()));
    EXPECT_EQ(shown(screen->textFiledDynamicPassword()), c.rows.contains("dualfactor_auth_server_status"));
    EXPECT_DOUBLE_EQ(screen->buttonLogin()->frame().minY(), outsideY + c.move);
    // The same position checked from the password line: with both rows 240 - 130 leaves 110 for
    // the rows, so the button lies 150 below the line. A page that moved by the right distance
    // from a wrong start would fail here.
    EXPECT_DOUBLE_EQ(screen->buttonLogin()->frame().minY(),
                     screen->passwordLine()->frame().maxY() + 40 + (c.move - 130));
    // The switch button has to travel with the sign-in button, so the gap between them is the same
    // on both pages.
    EXPECT_DOUBLE_EQ(screen->OAuthButton()->frame().minY() - screen->buttonLogin()->frame().maxY(), switchGap);
    EXPECT_EQ(screen->buttonLogin()->titleForState(ui::ControlState::Normal).value_or(""), localized("登录"));
    EXPECT_TRUE(screen->OAuthButton()->isEnabled());
    // Nothing typed yet.
    EXPECT_FALSE(screen->buttonLogin()->isEnabled());

    ui::Automation::tap(screen->OAuthButton());
    finishAnimations();
    EXPECT_FALSE(screen->isOnTheDefaultLogin());
    EXPECT_FALSE(shown(screen->textFieldAccount()));
    EXPECT_DOUBLE_EQ(screen->buttonLogin()->frame().minY(), outsideY);
    EXPECT_TRUE(screen->buttonLogin()->isEnabled());
    closeScreen();
  }
}

TEST_F(SignInModesTest, TheSignInButtonStartsTheWayOfItsPage) {
  for (bool outsideParty : {true, false}) {
    SCOPED_TRACE(outsideParty ? "outside-party page" : "account page");
    // With getnew refused, the account page's attempt ends on this screen instead of signing in,
    // and the presented controller can be compared in both turns.
    korp().answerError("/auth1", "getnew", 401, 401003, "wrong");
    // The count runs on over both turns, so the check below uses the difference from here.
    const std::size_t signIns = callsOf("getnew");
    auto screen = show(outsideParty ? withThirdAuth({{"hideThirdLogin", false},
                                                     {"authServer", "https://sso.example.invalid/login"}})
                                    : ns::Dictionary{});
    if (!outsideParty) {
      ui::Automation::typeText(screen->textFieldAccount(), "alice");
      ui::Automation::typeText(screen->textFieldPassword(), "pw");
    }
    ui::Automation::tap(screen->buttonLogin());
    ui::Automation::settle();
    auto presented = navigation_->presentedViewController();
    // No presented controller gives an empty string, so one comparison covers both pages.
    EXPECT_EQ(presented && presented->asNavigationController()
                  ? presented->asNavigationController()->topViewController()->className()
                  : std::string(),
              outsideParty ? "PXDOAuthViewController" : "");
    // A counted call shows that the request was made, not that its answer was handled; the screen
    // is done when loginingView has left its superview.
    if (!outsideParty) waitFor([&] { return callsOf("getnew") > signIns && !screen->loginingView()->superview(); });
    EXPECT_EQ(callsOf("getnew") - signIns, outsideParty ? 0u : 1u);
    closeScreen();
  }
}

TEST_F(SignInModesTest, SecondFactorsAndSecretModeFollowTheConfiguration) {
  struct FlagCase {
    const char* name;
    ns::Dictionary changes;
    bool secretBefore;
    bool secretAfter;
    bool sms, email, ukey;
  };
  // A null value makes the key missing from the answer. 1 turns secret mode on and 2 turns it off,
  // while a missing key keeps what the store had. The two null cases start from opposite states,
  // so a fixed default would fail one of them.
  const std::vector<FlagCase> cases = {
      {"secret mode 1", {{"enable_secret_mode", 1}}, false, true, false, false, false},
      {"secret mode 2 is off", {{"enable_secret_mode", 2}}, true, false, false, false, false},
      {"no secret-mode key keeps it on", {{"enable_secret_mode", ns::Value::null()}}, true, true, false, false, false},
      {"no secret-mode key keeps it off", {{"enable_secret_mode", ns::Value::null()}}, false, false, false, false, false},
      {"SMS and security device",
       {{"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_sms", true}, {"auth_by_Ukey", true}}}}, false, false,
       true, false, true},
      {"e-mail", {{"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_email", true}}}}, false, false, false,
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before show(), because the store's value is what a configuration without the key has to
    // preserve. The cases for 1 and 2 start from the opposite of their result, so the change must
    // come from the configuration.
    store().setIsSecretMode(c.secretBefore);
    auto screen = show(c.changes);
    EXPECT_EQ(store().isSecretMode(), c.secretAfter);
    EXPECT_EQ(screen->isAuthBySms(), c.sms);
    EXPECT_EQ(screen->isAuthByEmail(), c.email);
    EXPECT_EQ(screen->isAuthByUkey(), c.ukey);
    EXPECT_TRUE(store().isLoginPage());
    closeScreen();
  }
}

TEST_F(SignInModesTest, TheServerVersionDecidesTheOpenProtocol) {
  struct VersionCase {
    ns::Value version;
    bool newOpenProtocol;
  };
  // The change of protocol lies between the 5.0.12 and 5.0.13 entries. 6.0.10 counts as new
  // although its third number is below 13, so the numbers have to be compared from the left.
  const std::vector<VersionCase> cases = {{ns::Value("6.0.10-20200101-1000"), true},
                                          {ns::Value("5.0.13-20170518-5877"), true},
                                          {ns::Value("5.0.12-20170413-5571"), false},
                                          {ns::Value::null(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version.stringValue());
    // Read before show(), since applying a configuration that names a version overwrites it.
    const std::optional<std::string> known = store().serverVersion();
    // Starts from the opposite of the expected protocol, so a named version has to change it. For
    // the null case this gives true, which must still be true afterwards.
    const bool knownProtocol = !c.newOpenProtocol;
    store().setIsNewOpenProtocol(knownProtocol);
    show({{"server_version", c.version}});
    if (c.version.isNull()) {
      // An answer that names no version leaves the one the session knows.
      ASSERT_TRUE(known);
      EXPECT_EQ(store().serverVersion(), known);
      EXPECT_EQ(store().isNewOpenProtocol(), knownProtocol);
    } else {
      EXPECT_EQ(store().isNewOpenProtocol(), c.newOpenProtocol);
      EXPECT_EQ(store().serverVersion(), std::optional<std::string>(c.version.string()));
    }
    closeScreen();
  }
}

// A failed configuration keeps what the screen knew of the server's second
// factors, outside-party sign-in and forgotten-password button, turns the
// image code off and frees the switch.
TEST_F(SignInModesTest, AFailedConfigurationKeepsWhatTheScreenKnew) {
  enum class Failure { ServerError, AnswerNamingAnError, NoConnection };
  const std::vector<std::pair<const char*, Failure>> cases = {{"status 500", Failure::ServerError},
                                                              {"status 200 naming an error", Failure::AnswerNamingAnError},
                                                              {"connection dropped", Failure::NoConnection}};
  for (const auto& [name, failure] : cases) {
    SCOPED_TRACE(name);
    ns::Dictionary changes =
        withThirdAuth({{"hideThirdLogin", false}, {"hideLogin", false}, {"loginButtonText", "统一身份认证"}});
    // These are switched on so that keeping them can be told apart from falling back to off, which
    // is what the checks after the failure depend on.
    changes.set("dualfactor_auth_server_status", ns::Dictionary{{"auth_by_OTP", true}, {"auth_by_sms", true}});
    changes.set("vcode_server_status", ns::Dictionary{{"send_vcode_by_sms", 1}});
    changes.set("vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}});
    auto screen = show(changes);
    // The image code has to be on before the failure, or finding it off afterwards would prove
    // nothing.
    ASSERT_TRUE(screen->isShowVcode());
    ASSERT_FALSE(screen->isOnTheDefaultLogin());

    const ns::Value errorBody(ns::Dictionary{{"errcode", 500001}, {"errmsg", "内部错误"}, {"causemsg", "内部错误"}});
    // The fault is set after show(), so the first configuration is applied in full and the second
    // request is the one that fails. A body with an errcode has to count as a failure even under
    // status 200.
    switch (failure) {
      case Failure::ServerError: korp().failWith("/auth1", "getconfig", 500, errorBody); break;
      case Failure::AnswerNamingAnError: korp().failWith("/auth1", "getconfig", 200, errorBody); break;
      case Failure::NoConnection: korp().dropConnections("/auth1", "getconfig"); break;
    }
    screen->initLoginView();
    // initLoginView() locks the switch before the answer comes, so the wait below cannot end on
    // the state that show() left behind.
    EXPECT_FALSE(screen->canChangeLogin());
    waitFor([&] { return screen->canChangeLogin(); });
    finishAnimations();
    // The user is told.
    EXPECT_FALSE(alertMessage().empty() && notices().empty());
    EXPECT_TRUE(screen->isAuthByDynamicPassword());
    EXPECT_TRUE(screen->isAuthBySms());
    EXPECT_TRUE(shown(screen->forgetPasswordSettings()));
    // The image code is the one setting that is not kept. The server had asked for it from the
    // first attempt, and the failure turns it off.
    EXPECT_FALSE(screen->isShowVcode());
    EXPECT_TRUE(screen->isOAuthEnabled());
    EXPECT_FALSE(screen->isOnTheDefaultLogin());
    EXPECT_EQ(screen->buttonLogin()->titleForState(ui::ControlState::Normal).value_or(""), "统一身份认证");
    // Without this the next turn's show() would meet the same fault and never get the
    // configuration it starts from.
    korp().clearFaults();
    closeScreen();
  }
}

TEST_F(SignInModesTest, AnAnswerWithoutBodyChangesNothingButTheNetworkFlag) {
  auto screen = show({{"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_OTP", true}}}});
  // The handler leaves the response untouched, so the answer arrives without a body.
  korp().on("/auth1", "getconfig", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse&) {});
  // Cleared by hand so that its return to true shows the answer was handled. canChangeLogin()
  // cannot serve for that, as it stays false here.
  store().setSIsAvailableNetwork(false);
  screen->initLoginView();
  waitFor([&] { return store().sIsAvailableNetwork(); });
  ns::RunLoop::main().drain();
  // Unlike the failures of the test before, an answer without a body does not free the switch.
  EXPECT_FALSE(screen->canChangeLogin());
  EXPECT_TRUE(screen->isAuthByDynamicPassword());
}

TEST_F(SignInModesTest, ABodyThatIsNoJSONObjectNamesNoKey) {
  auto screen = show({{"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_OTP", true}}},
                      {"vcode_server_status", ns::Dictionary{{"send_vcode_by_sms", 1}}}});
  ASSERT_TRUE(shown(screen->forgetPasswordSettings()));
  // The page arrives as an ordinary answer, but its text is no JSON object. It is treated like a
  // configuration with no keys at all, so settings with a keep rule stay and the image code is
  // off.
  korp().on("/auth1", "getconfig", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("<html>maintenance</html>", "text/html");
  });
  // Starts as true, so that taking the missing version for an old server would show as a change to
  // false.
  store().setIsNewOpenProtocol(true);
  const std::optional<std::string> known = store().serverVersion();
  ASSERT_TRUE(known);
  screen->initLoginView();
  waitFor([&] { return screen->canChangeLogin(); });
  finishAnimations();
  // No version named: the session's stays, and with it the protocol.
  EXPECT_TRUE(store().isNewOpenProtocol());
  EXPECT_EQ(store().serverVersion(), known);
  EXPECT_TRUE(screen->isOnTheDefaultLogin());
  EXPECT_FALSE(screen->isShowVcode());
  EXPECT_TRUE(screen->isAuthByDynamicPassword());
  EXPECT_TRUE(shown(screen->forgetPasswordSettings()));
}

TEST_F(SignInModesTest, TheForgottenPasswordButtonKeepsItsStateWithoutTheObject) {
  auto screen = show({{"vcode_server_status", ns::Dictionary{{"send_vcode_by_sms", 1}}}});
  ASSERT_TRUE(shown(screen->forgetPasswordSettings()));
  struct Step {
    ns::Value status;
    bool shownAfter;
  };
  // The steps share one screen and build on each other, so their order matters. A missing or empty
  // object is tried while the button is shown, two zeros then hide it, and the missing object is
  // tried again while it is hidden. The last step brings it back with e-mail alone.
  const std::vector<Step> steps = {{ns::Value::null(), true},
                                   {ns::Value(ns::Dictionary{}), true},
                                   {ns::Value(ns::Dictionary{{"send_vcode_by_sms", 0}, {"send_vcode_by_email", 0}}), false},
                                   {ns::Value::null(), false},
                                   {ns::Value(ns::Dictionary{{"send_vcode_by_email", 1}}), true}};
  for (const auto& step : steps) {
    server().setServerConfigChanges({{"vcode_server_status", step.status}});
    // Counted anew in each step, so that the wait needs this step's request and not an earlier
    // one.
    const std::size_t asked = callsOf("getconfig");
    screen->initLoginView();
    waitFor([&] { return callsOf("getconfig") > asked && screen->canChangeLogin(); });
    EXPECT_EQ(shown(screen->forgetPasswordSettings()), step.shownAfter);
  }
}

TEST_F(SignInModesTest, WithoutAServerAddressNothingIsAsked) {
  auto screen = show();
  ui::Automation::typeText(screen->textFieldPassword(), "secret");
  const std::size_t asked = callsOf("getconfig");
  store().setSIpAddress(std::nullopt);
  screen->initLoginView();
  // Gives a request that was wrongly queued the chance to go out before the calls are compared.
  ns::RunLoop::main().drain();
  // No answer will come to free the switch, so it stays locked after initLoginView().
  EXPECT_FALSE(screen->canChangeLogin());
  EXPECT_EQ(callsOf("getconfig"), asked);
  // The inputs were reset all the same.
  EXPECT_EQ(screen->textFieldPassword()->text(), "");
}

TEST_F(SignInModesTest, BackFromTheCodeScreenTheInputsStayAndTheCodeDestinationGoes) {
  auto screen = show();
  ui::Automation::typeText(screen->textFieldAccount(), "alice");
  ui::Automation::typeText(screen->textFieldPassword(), "secret");
  store().setAuthvcodeDic(ns::Dictionary{{"authway", "a***@example.invalid"}, {"sendinterval", 60}});
  // This flag marks the return from the code screen. With it initLoginView() leaves the typed
  // password alone, while in the test before, where it is not set, the password is emptied.
  store().setGoToLoginController(true);
  screen->initLoginView();
  // The sign-in button works at once for the user who came back.
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  // Reads as empty whether the whole dictionary was removed or just its entry.
  EXPECT_EQ(store().authvcodeDic().value_or(ns::Dictionary{}).get("authway").stringValue(), "");
  EXPECT_EQ(screen->textFieldPassword()->text(), "secret");
  // The flag is checked after the configuration has been applied, while the button and the inputs
  // are checked before that, right after the call.
  waitFor([&] { return screen->canChangeLogin(); });
  EXPECT_FALSE(store().goToLoginController());
}

TEST_F(SignInModesTest, TheUpdateCheckRunsOnceTheConfigurationIsAppliedUntilItsMessageWasShown) {
  for (bool showedBefore : {false, true}) {
    SCOPED_TRACE(showedBefore ? "message shown before" : "message not shown yet");
    korp().answerJSON("/update", "check", ns::Value(ns::Dictionary{{"result", "ok"}}));
    // SetUp() sets this to true, which keeps the update check out of the other tests; here the
    // first turn turns it off to let the check run.
    store().setIsShowedVersionUpdateMessage(showedBefore);
    const std::size_t checks = callsOf("check");
    show();
    // The check follows the applied configuration as a request of its own, so show() can return
    // before it is counted. In the other turn there is no call to wait for, and draining the loop
    // gives an unwanted one the chance to appear.
    if (!showedBefore) waitFor([&] { return callsOf("check") > checks; });
    ns::RunLoop::main().drain();
    EXPECT_EQ(callsOf("check") - checks, showedBefore ? 0u : 1u);
    closeScreen();
  }
}
