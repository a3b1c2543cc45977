// The old sign-in screen's sign-in against the old local Corvane: the fields
// as the user meets them, the input check, a password sign-in up to the old
// main interface, and the refusals that call for an image code.
#include "tests/oldgen/login/KMLoginScreenFixture.h"

namespace {

class KMLoginSignIn : public KMLoginScreenFixture {};

TEST_F(KMLoginSignIn, TheFieldsAndTheButtonAsTheScreenOpens) {
  auto screen = showConfigured();
  EXPECT_EQ(screen->textFieldAccount()->placeholder(), "请输入账号");
  EXPECT_EQ(screen->textFieldPassword()->placeholder(), "请输入密码");
  EXPECT_TRUE(screen->textFieldPassword()->isSecureTextEntry());
  EXPECT_EQ(screen->textFieldVcode()->placeholder(), "请输入验证码 ");
  EXPECT_EQ(screen->buttonLogin()->titleForState(ui::ControlState::Normal), "登录");
  EXPECT_TRUE(screen->isPasswordMode());
  EXPECT_FALSE(screen->buttonLogin()->isEnabled());
  EXPECT_FALSE(ui::Automation::isShown(*screen->OAuthButton()));
  EXPECT_FALSE(ui::Automation::isShown(*screen->textFieldVcode()));
  // Both filled, the button works; one emptied, it does not.
  typeCredentials(kAccount, kPassword);
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  ui::Automation::deleteBackward(screen->textFieldPassword(), 100);
  EXPECT_FALSE(screen->buttonLogin()->isEnabled());
}

TEST_F(KMLoginSignIn, AccountAndPasswordSignInReachesTheOldMainInterface) {
  auto screen = showConfigured();
  typeCredentials(kAccount, kPassword);
  signIn();
  expectSignedIn();
  // The sign-in went with the typed account; the store recorded it as the
  // server's newest account, and the user's record was read on the way.
  ASSERT_EQ(calls("/auth1", "getnew"), 1u);
  EXPECT_EQ(korp().requestsFor("/auth1", "getnew")[0].json["account"].stringValue(), kAccount);
  EXPECT_EQ(calls("/user", "get"), 1u);
  EXPECT_EQ(store().sPName(), std::optional<std::string>("Old Sign-In"));
  EXPECT_EQ(store().sCustomerAuthTypeID(), std::nullopt);
  EXPECT_EQ(savedAccountNames("127.0.0.1"), std::vector<std::string>{kAccount});
}

TEST_F(KMLoginSignIn, AScreenPresentedOverAnotherGoesOnceHandedOver) {
  auto below = std::make_shared<ui::ViewController>();
  window_ = ui::Window::create();
  window_->setRootViewController(below);
  window_->makeKeyAndVisible();
  screen_ = KMLoginController::initWithAnimation(false);
  auto navigation = ui::NavigationController::initWithRootViewController(screen_);
  navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  below->presentViewController_animated_completion(navigation, false, nullptr);
  ui::Automation::finishAnimations();
  waitFor([&] { return screen_->dicConfig().has_value(); });
  ASSERT_EQ(below->presentedViewController(), navigation);
  typeCredentials(kAccount, kPassword);
  signIn();
  ui::Automation::finishAnimations();
  expectSignedIn();
  EXPECT_EQ(below->presentedViewController(), nullptr);
}

TEST_F(KMLoginSignIn, AWrongPasswordEndsTheBusyStateWithoutASession) {
  auto screen = showConfigured();
  typeCredentials(kAccount, "not-it");
  signIn();
  expectNotSignedIn();
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  EXPECT_FALSE(screen->isShowVcode());
  EXPECT_EQ(calls("/user", "get"), 0u);
}

// A sign-in the server accepted whose configuration or user record then
// comes back as no such answer ends without a session, the screen usable
// again, and the person is told once: by the request's own check where the
// server refused (its code's row), else as the sign-in's failure; never as
// a failed connection.
TEST_F(KMLoginSignIn, AConfigurationOrRecordThatIsNoAnswerEndsTheSignInTold) {
  const struct {
    const char* route;
    const char* method;
    int status;
    ns::Value body;
    const char* type;
    std::string told;
  } cases[] = {
      {"/auth1", "getconfig", 200, ns::Value("<!DOCTYPE html><html><body>portal</body></html>"), "text/html",
       "登录失败|哭脸"},
      {"/auth1", "getconfig", 200, ns::Value(std::string()), "application/json", "登录失败|哭脸"},
      {"/auth1", "getconfig", 200, ns::Value("<?xml version=\"1.0\"?><Error><Code>InternalError</Code></Error>"),
       "application/xml", "登录失败|哭脸"},
      {"/user", "get", 200, ns::Value("<!DOCTYPE html><html><body>portal</body></html>"), "text/html",
       "登录失败|哭脸"},
      {"/user", "get", 200, ns::Value(std::string()), "application/json", "登录失败|哭脸"},
      {"/user", "get", 200, ns::Value(ns::Array{}), nullptr, "登录失败|哭脸"},
      {"/user", "get", 200, ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", "用户不存在"}}), nullptr,
       "alert:提示|用户不存在|好"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.route) + " " + c.method + " " + c.told);
    auto screen = showConfigured();
    performer().calls.clear();
    ns::RunLoop::main().drain();
    const std::size_t noticesBefore = notices().size();
    if (c.type)
      korp().failWith(c.route, c.method, c.status, c.body, c.type);
    else
      korp().failWith(c.route, c.method, c.status, c.body);
    typeCredentials(kAccount, kPassword);
    signIn();
    expectNotSignedIn();
    EXPECT_TRUE(screen->buttonLogin()->isEnabled());
    std::vector<std::string> told;
    const auto shown = notices();
    told.insert(told.end(), shown.begin() + static_cast<std::ptrdiff_t>(noticesBefore), shown.end());
    for (const auto& call : performer().recorded()) told.push_back(call);
    EXPECT_EQ(told, std::vector<std::string>{c.told});
    korp().clearFaults();
  }
}

// The input check: the first missing piece decides the alert, and nothing
// is sent.
struct InputCase {
  const char* name;
  const char* account;
  const char* password;
  bool noServer;
  bool noKorp;
  bool noVlsp;
  const char* message;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class KMLoginInputCheck : public KMLoginScreenFixture, public ::testing::WithParamInterface<InputCase> {};

TEST_P(KMLoginInputCheck, TheFirstMissingPieceIsTold) {
  const auto& c = GetParam();
  auto screen = showConfigured();
  typeCredentials(c.account, c.password);
  if (c.noServer) store().setSIpAddress(std::nullopt);
  if (c.noKorp) store().setSPortKORP(0);
  if (c.noVlsp) store().setSPortVLSPFORMAT(0);
  EXPECT_FALSE(screen->checkInput());
  ns::RunLoop::main().drain();
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("输入信息有误")));
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(c.message)));
  ui::ListAutomation::pickAlertButton("好");
  ns::RunLoop::main().drain();
  EXPECT_TRUE(screen->buttonLogin()->isEnabled());
  EXPECT_EQ(calls("/auth1", "getnew"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, KMLoginInputCheck,
    ::testing::Values(InputCase{"account", "", "pw", true, true, true, "用户名不能为空"},
                      InputCase{"password", "a", "", true, true, true, "密码不能为空"},
                      InputCase{"server", "a", "pw", true, true, true, "服务器地址不能为空"},
                      InputCase{"korp", "a", "pw", false, true, true, "应用服务端口不能为空"},
                      InputCase{"vlsp", "a", "pw", false, false, true, "文件服务端口不能为空"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
