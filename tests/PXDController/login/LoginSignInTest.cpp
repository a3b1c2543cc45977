// The sign-in button's road: the input check, what goes to the server, the
// busy state on every end, and what each refusal brings (the image-code or
// one-time-password row, or the code screen).
#include "PXDController/PXD_LoginModule/PXDLoginValidcodeViewController.h"
#include "platform/uikit/Image.h"
#include "tests/PXDController/login/LoginScreenFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

ns::Data picture() {
  return ui::ImagePNGRepresentation(ui::Image::imageWithColor(ui::Color::colorWithRed_green_blue_alpha(0.2, 0.4, 0.9, 1), {8, 4}));
}

}  // namespace

class LoginSignInTest : public LoginScreenFixture {
 protected:
  void SetUp() override {
    LoginScreenFixture::SetUp();
    server().addImageCodeResources({picture()});
  }

  // "getnew" answers this refusal from now on.
  void refuseWith(long errcode, ns::Value detail = {}) {
    korp().on("/auth1", "getnew", [errcode, detail](const ServerRequest&, ServerResponse& out) {
      out.error(401, errcode, "refused", detail);
    });
  }

  static ns::Value showStatus(bool on) { return ns::Value(ns::Dictionary{{"isShowStatus", on}}); }
};

// The first missing input names itself and nothing is sent; the button works
// again once the alert is gone.
TEST_F(LoginSignInTest, InputCheckTable) {
  struct Case {
    const char* name;
    std::string account, password;
    std::optional<std::string> ip;
    std::int64_t korpPort, vlspPort;
    const char* message;
  };
  auto screen = showConfigured();
  const std::int64_t korpPort = korp().port(), vlspPort = server().vlsp().port();
  const Case cases[] = {
      {"no account", "", "secret", "127.0.0.1", korpPort, vlspPort, "用户名不能为空"},
      {"no password", kAlice, "", "127.0.0.1", korpPort, vlspPort, "密码不能为空"},
      {"no password, no server", kAlice, "", std::nullopt, 0, 0, "密码不能为空"},
      {"no server", kAlice, "secret", std::nullopt, korpPort, vlspPort, "服务器地址不能为空"},
      {"no KORP port", kAlice, "secret", "127.0.0.1", 0, vlspPort, "应用服务端口不能为空"},
      {"no file port", kAlice, "secret", "127.0.0.1", korpPort, 0, "文件服务端口不能为空"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen->textFieldAccount()->setText(c.account);
    screen->textFieldPassword()->setText(c.password);
    store().setSIpAddress(c.ip);
    store().setSPortKORP(c.korpPort);
    store().setSPortVLSPFORMAT(c.vlspPort);
    screen->buttonLogin()->setEnabled(true);
    screen->btnPressLogin(screen->buttonLogin());
    ui::Automation::finishAnimations();
    EXPECT_TRUE(showsText("输入信息有误"));
    EXPECT_TRUE(showsText(c.message));
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), std::vector<std::string>{"好"});
    EXPECT_FALSE(isBusy());
    // Whatever disabled the button meanwhile, the alert's end enables it.
    screen->buttonLogin()->setEnabled(false);
    ui::ListAutomation::pickAlertButton("好");
    ui::Automation::settle();
    EXPECT_TRUE(screen->buttonLogin()->isEnabled());
    EXPECT_FALSE(showsText(c.message));
  }
  EXPECT_EQ(callsOf("getnew"), 0u);
}

// A disabled sender does nothing: no alert, no request.
TEST_F(LoginSignInTest, DisabledSenderDoesNothing) {
  auto screen = showConfigured();
  screen->textFieldAccount()->setText("");
  screen->buttonLogin()->setEnabled(false);
  screen->btnPressLogin(screen->buttonLogin());
  ui::Automation::settle();
  EXPECT_FALSE(showsText("输入信息有误"));
  EXPECT_FALSE(isBusy());
  EXPECT_EQ(callsOf("getnew"), 0u);
}

// While the request runs the overlay covers the screen and the indicator
// turns; a refusal ends both and gives the button back.
TEST_F(LoginSignInTest, BusyWhileTheRequestRunsAndOffAfterARefusal) {
  auto screen = showConfigured();
  typeCredentials(kAlice, "wrong");
  ASSERT_TRUE(screen->buttonLogin()->isEnabled());
  auto held = korp().hold("/auth1", "getnew");
  ui::Automation::tap(screen->buttonLogin());
  ASSERT_TRUE(held.waitUntilHeld());
  ui::Automation::settle();
  EXPECT_TRUE(isBusy());
  EXPECT_EQ(screen->loginingView()->superview(), screen->view());
  EXPECT_TRUE(screen->loginingIndicator()->isAnimating());
  EXPECT_FALSE(screen->buttonLogin()->isEnabled());
  held.release();
  waitFor([&] { return !isBusy(); });
  ui::Automation::settle();
  EXPECT_FALSE(isBusy());
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  EXPECT_FALSE(screen->dicLoginInfo().has_value());
  EXPECT_EQ(callsOf("getnew"), 1u);
  // The server's refusal is the request's own message.
  EXPECT_EQ(alertMessage(), "账号或密码不正确");
}

// A transport failure ends the busy state too, and changes no row.
TEST_F(LoginSignInTest, TransportFailureEndsTheBusyState) {
  auto screen = showConfigured();
  typeCredentials(kAlice, kAlicePassword);
  auto held = korp().hold("/auth1", "getnew");
  ui::Automation::tap(screen->buttonLogin());
  ASSERT_TRUE(held.waitUntilHeld());
  ui::Automation::settle();
  EXPECT_TRUE(isBusy());
  held.drop();
  waitFor([&] { return !isBusy(); });
  ui::Automation::settle();
  EXPECT_FALSE(isBusy());
  EXPECT_FALSE(screen->isShowVcode());
  EXPECT_FALSE(screen->isAuthByDynamicPassword());
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
}

// What goes to the server: the typed account and password (kept in the
// store's memory), the typed image code always, its id only while the row
// is on, the one-time password only while its row is on.
TEST_F(LoginSignInTest, TheAttemptCarriesWhatTheRowsAsk) {
  auto screen = showConfigured();
  refuseWith(401003, showStatus(true));
  typeCredentials(kAlice, "first");
  signIn();
  ASSERT_TRUE(screen->isShowVcode());
  waitFor([&] { return screen->vcodeInfoDic().has_value(); });
  const std::string uuid = (*screen->vcodeInfoDic())["uuid"].stringValue();
  ASSERT_FALSE(uuid.empty());

  answerAlert();
  refuseWith(401057);
  ui::Automation::typeText(screen->textFieldVcode(), "AB12");
  korp().clearRequests();
  signIn();
  ASSERT_TRUE(screen->isAuthByDynamicPassword());
  auto sent = korp().requests();
  std::optional<ServerRequest> getnew;
  for (const auto& r : sent)
    if (r.apiMethod() == "getnew") getnew = r;
  ASSERT_TRUE(getnew);
  EXPECT_EQ(getnew->json["account"].stringValue(), kAlice);
  EXPECT_EQ(decrypt(getnew->json["password"].stringValue()), "first");
  EXPECT_EQ(getnew->json["vcodeinfo"]["vcode"].stringValue(), "AB12");
  EXPECT_EQ(getnew->json["vcodeinfo"]["uuid"].stringValue(), uuid);
  EXPECT_TRUE(getnew->json["dualfactorauthinfo"]["OTP"].dictionary().empty());
  EXPECT_EQ(store().sAccount(), std::optional<std::string>(kAlice));
  EXPECT_EQ(store().sPwd(), std::optional<std::string>("first"));

  // The next attempt carries the typed one-time password.
  korp().clearRequests();
  ui::Automation::typeText(screen->textFieldVcode(), "CD34");
  ui::Automation::typeText(screen->textFiledDynamicPassword(), "918273");
  signIn();
  getnew.reset();
  for (const auto& r : korp().requests())
    if (r.apiMethod() == "getnew") getnew = r;
  ASSERT_TRUE(getnew);
  EXPECT_EQ(getnew->json["dualfactorauthinfo"]["OTP"]["OTP"].stringValue(), "918273");
}

// Another account forgets the remembered code destination before the
// request is built; the same account keeps it.
TEST_F(LoginSignInTest, RememberedCodeDestinationFollowsTheAccount) {
  auto screen = showConfigured();
  struct Case {
    const char* name;
    std::string storedAccount, typed, expectedAuthway;
  };
  const Case cases[] = {{"same account", kAlice, kAlice, "alice@corvane.test"},
                        {"another account", "bob", kAlice, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store().setSAccount(c.storedAccount);
    store().setAuthvcodeDic(ns::Dictionary{{"authway", "alice@corvane.test"}, {"sendinterval", 60}});
    screen->textFieldAccount()->setText(c.typed);
    screen->textFieldPassword()->setText("wrong");
    screen->buttonLogin()->setEnabled(true);
    screen->btnPressLogin(screen->buttonLogin());
    EXPECT_EQ((*store().authvcodeDic())["authway"].stringValue(), c.expectedAuthway);
    waitFor([&] { return !isBusy(); });
    ui::Automation::settle();
    ui::ListAutomation::pickAlertButton("好");
  }
}

// The refusal table: which refusal brings which row or screen, by what the
// server configured as second factor and whether the image code is already
// on. A refusal while the image code is on always brings a new code.
struct RefusalCase {
  const char* name;
  ns::Dictionary dualFactor;  // the configuration's second factors
  bool imageCodeFirst;        // the image code is on before the attempt
  long errcode;
  std::optional<bool> showStatus;
  // expected afterwards
  bool vcodeRow, otpRow, codeScreen;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class LoginRefusalTest : public LoginSignInTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LoginRefusalTest, RowOrScreenAfterTheRefusal) {
  const auto& c = GetParam();
  ns::Dictionary changes;
  if (!c.dualFactor.empty()) changes.set("dualfactor_auth_server_status", c.dualFactor);
  if (c.imageCodeFirst) changes.set("vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}});
  auto screen = showConfigured(changes);
  ASSERT_EQ(screen->isShowVcode(), c.imageCodeFirst);
  typeCredentials(kAlice, kAlicePassword);
  if (c.imageCodeFirst) ui::Automation::typeText(screen->textFieldVcode(), "ABCD");
  korp().clearRequests();
  ns::Value detail;
  if (c.showStatus) detail = showStatus(*c.showStatus);
  refuseWith(c.errcode, detail);
  auto codeId = [&] { return screen->vcodeInfoDic() ? (*screen->vcodeInfoDic())["uuid"].stringValue() : ""; };
  const std::string codeBefore = codeId();
  ui::Automation::tap(screen->buttonLogin());
  waitFor([&] { return !isBusy() && (!c.vcodeRow || codeId() != codeBefore); });
  ui::Automation::finishAnimations();
  ui::Automation::settle();

  EXPECT_FALSE(isBusy());
  EXPECT_EQ(screen->isShowVcode(), c.vcodeRow);
  EXPECT_EQ(screen->isAuthByDynamicPassword(), c.otpRow);
  EXPECT_EQ(ui::Automation::isShown(*screen->textFieldVcode()), c.vcodeRow);
  EXPECT_EQ(ui::Automation::isShown(*screen->textFiledDynamicPassword()), c.otpRow);
  if (c.vcodeRow) {
    // A fresh code, and the typed one is gone.
    EXPECT_EQ(callsOf("getvcode"), 1u);
    EXPECT_EQ(screen->textFieldVcode()->text(), "");
  } else {
    EXPECT_EQ(callsOf("getvcode"), 0u);
  }
  EXPECT_EQ(callsOf("sendauthvcode"), c.codeScreen ? 1u : 0u);
  EXPECT_EQ(presentedClass(), c.codeScreen ? "PXDLoginValidcodeViewController" : "");
  if (c.codeScreen) {
    ASSERT_TRUE(screen->loginValidcodeVC());
    EXPECT_EQ(screen->loginValidcodeVC()->isSms(), (c.dualFactor.get("auth_by_sms")).boolValue());
    EXPECT_EQ(screen->loginValidcodeVC()->isEmail(), (c.dualFactor.get("auth_by_email")).boolValue());
    EXPECT_EQ(screen->loginValidcodeVC()->loginValidcodeDelegate().get(),
              static_cast<PXDLoginValidcodeDelegate*>(screen.get()));
  }
}

namespace {
const ns::Dictionary kNone{};
const ns::Dictionary kSms{{"auth_by_sms", true}};
const ns::Dictionary kEmail{{"auth_by_email", true}};
const ns::Dictionary kUkey{{"auth_by_Ukey", true}};
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Refusals, LoginRefusalTest,
    ::testing::Values(
        RefusalCase{"wrongPasswordAsksImageCode", kNone, false, 401003, true, true, false, false},
        RefusalCase{"wrongPasswordAlone", kNone, false, 401003, std::nullopt, false, false, false},
        RefusalCase{"wrongPasswordStatusOff", kNone, false, 401003, false, false, false, false},
        RefusalCase{"wrongPasswordWithImageCodeOn", kNone, true, 401003, std::nullopt, true, false, false},
        RefusalCase{"codeMissingAsksImageCode", kSms, false, 401037, true, true, false, false},
        RefusalCase{"codeExpiredWithImageCodeOn", kSms, true, 401038, std::nullopt, true, false, false},
        RefusalCase{"codeMissingBySms", kSms, false, 401037, std::nullopt, false, false, true},
        RefusalCase{"codeExpiredByEmail", kEmail, false, 401038, std::nullopt, false, false, true},
        RefusalCase{"codeWrongBySecurityDevice", kUkey, false, 401039, std::nullopt, false, false, true},
        RefusalCase{"codeMissingNoSecondFactor", kNone, false, 401037, std::nullopt, false, false, false},
        RefusalCase{"oneTimePasswordMissing", kNone, false, 401057, std::nullopt, false, true, false},
        RefusalCase{"oneTimePasswordMissingWithImageCodeOn", kNone, true, 401057, std::nullopt, true, true, false},
        RefusalCase{"otherRefusal", kNone, false, 401006, true, false, false, false},
        RefusalCase{"otherRefusalWithImageCodeOn", kNone, true, 401006, std::nullopt, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The code screen comes only while the sign-in screen is in front; a repeated
// send is told with the interval toast once the screen is up.
TEST_F(LoginSignInTest, CodeScreenOnlyOnTheSignInPage) {
  auto screen = showConfigured();
  store().setIsLoginPage(false);
  screen->canGoValidcodePage();
  ui::Automation::finishAnimations();
  EXPECT_EQ(presentedClass(), "");
  EXPECT_FALSE(screen->loginValidcodeVC());

  store().setIsLoginPage(true);
  store().setAuthvcodeDic(ns::Dictionary{{"authway", "alice@corvane.test"}, {"sendinterval", 60}, {"isduplicatesended", true}});
  screen->canGoValidcodePage();
  EXPECT_TRUE(notices().empty());
  ui::Automation::finishAnimations();
  ui::Automation::settle();
  EXPECT_EQ(presentedClass(), "PXDLoginValidcodeViewController");
  EXPECT_EQ(notices(), std::vector<std::string>{"再次发送验证码的间隔时间必须大于60s|"});
}

TEST_F(LoginSignInTest, NoIntervalToastForAFirstSend) {
  auto screen = showConfigured();
  store().setAuthvcodeDic(ns::Dictionary{{"authway", "alice@corvane.test"}, {"sendinterval", 60}, {"isduplicatesended", false}});
  screen->canGoValidcodePage();
  ui::Automation::finishAnimations();
  ui::Automation::settle();
  EXPECT_EQ(presentedClass(), "PXDLoginValidcodeViewController");
  EXPECT_TRUE(notices().empty());
}

// A code that cannot be sent shows the request's message and no code screen.
TEST_F(LoginSignInTest, CodeThatCannotBeSentShowsNoCodeScreen) {
  auto screen = showConfigured(ns::Dictionary{{"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_sms", true}}}});
  korp().on("/auth1", "sendauthvcode", [](const ServerRequest&, ServerResponse& out) {
    out.error(404, 404028, "sms server down");
  });
  refuseWith(401037);
  typeCredentials(kAlice, kAlicePassword);
  signIn();
  ui::Automation::finishAnimations();
  EXPECT_EQ(callsOf("sendauthvcode"), 1u);
  EXPECT_EQ(presentedClass(), "");
  EXPECT_FALSE(screen->loginValidcodeVC());
  EXPECT_FALSE(isBusy());
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
}

// The failure toast comes 0.6 s later, with the failure face.
TEST_F(LoginSignInTest, FailureToastAfterSixTenths) {
  auto screen = showConfigured();
  screen->alertMessageShow("令牌验证码错误！");
  EXPECT_TRUE(notices().empty());
  ns::Clock::advance(0.59);
  EXPECT_TRUE(notices().empty());
  ns::Clock::advance(0.01);
  EXPECT_EQ(notices(), std::vector<std::string>{"令牌验证码错误！|哭脸"});
}
