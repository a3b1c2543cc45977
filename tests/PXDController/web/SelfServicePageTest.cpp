// The forgotten-password page: the package page it loads, the exact script
// call after each load, the page's "Redirect" reports turned into messages,
// sign-outs and the password offer, and what the page may not do (leave the
// package, report from another frame).
#include <optional>
#include <string>
#include <vector>

#include "tests/PXDController/web/WebScreenFixture.h"

#include "newgen/request/PXDRequestManager.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/JSON.h"
#include "platform/uikit/Application.h"
#include "shell/Target_PXDChangePassword.h"

namespace {

class SelfServicePageTest : public WebScreenFixture {
 protected:
  void SetUp() override {
    WebScreenFixture::SetUp();
    store().setLanguageType(1);
    store().setAuthvcodeDic(ns::Dictionary{{"authway", "138****0000"}, {"sendinterval", 60}});
  }

  // Opens the page and finishes its load.
  std::shared_ptr<PXDSelfServiceModifiedPwdViewController> openLoaded() {
    auto page = openSelfService();
    if (!page) return page;
    EXPECT_TRUE(page->webView()->finishLoading());
    settle();
    return page;
  }
  void report(const std::shared_ptr<PXDSelfServiceModifiedPwdViewController>& page, ns::Value body) {
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    EXPECT_TRUE(page->webView()->postMessage("Redirect", body));
    settle();
  }
  static ns::Value codeBody(std::int64_t code, std::optional<std::int64_t> length = std::nullopt) {
    ns::Dictionary body{{"errorcode", code}};
    if (length) body.set("strongPasswordLength", *length);
    return ns::Value(body);
  }
  std::string alertTitle() {
    ns::RunLoop::main().drain();
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    return alert ? alert->title().value_or("") : "";
  }
  bool alertShown() {
    ns::RunLoop::main().drain();
    return PXDSingleAlertView::sharedAlertView()->alert() != nullptr;
  }
  std::string sendInterval() {
    auto dic = store().authvcodeDic();
    return dic ? (*dic)["sendinterval"].stringValue() : "<none>";
  }
};

TEST_F(SelfServicePageTest, LoadsThePackagePageWithThePackageAsBaseAndRegistersRedirect) {
  auto page = openSelfService();
  ASSERT_TRUE(page);
  auto web = page->webView();
  ASSERT_TRUE(web);
  EXPECT_EQ(web->loadedHTML(), kSelfServicePage);
  EXPECT_EQ(page->previewString(), kSelfServicePage);
  EXPECT_EQ(web->baseURL(), packageURL());
  EXPECT_EQ(page->baseURL(), packageURL());
  EXPECT_EQ(web->configuration().userContentController->handlerNames(), std::vector<std::string>{"Redirect"});
  EXPECT_EQ(web->navigationDelegate(), std::static_pointer_cast<wk::NavigationDelegate>(page));
  EXPECT_EQ(web->uiDelegate(), std::static_pointer_cast<wk::UIDelegate>(page));
  EXPECT_EQ(web->superview(), page->view());
  const double top = ui::Application::sharedApplication().statusBarFrame().height();
  EXPECT_EQ(web->frame(), (ui::Rect{0, top, 375, 667}));
  // No script call before the load has finished.
  EXPECT_TRUE(web->evaluatedScripts().empty());
}

TEST_F(SelfServicePageTest, EachFinishedLoadHandsThePageTheServerPortsLocaleAndColour) {
  const std::string korpPort = std::to_string(korp().port());
  const std::string vlspPort = std::to_string(server().vlsp().port());
  // The package's main colour, "221-51-51-1", as the page reads colours.
  ASSERT_EQ(store().OEMConfig().get("KAppMainColor").stringValue(), "221-51-51-1");
  const std::string colour = "DD3333";
  struct Case {
    std::optional<std::int64_t> languageType;
    std::vector<std::string> deviceLanguages;
    bool https;
    std::string locale;
  };
  const std::vector<Case> cases = {
      {3, {"zh-Hans"}, false, "en-us"}, {2, {"en"}, true, "zh-tw"},   {1, {"en"}, false, "zh-cn"},
      {0, {"en"}, false, "zh-cn"},      {std::nullopt, {"en"}, true, "en-us"},
      {std::nullopt, {"zh-Hant"}, false, "zh-tw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale + (c.https ? " https" : " http"));
    ns::DeviceSettings device = ns::DeviceSettings::current();
    device.languages = c.deviceLanguages;
    ns::DeviceSettings::set(device);
    store().setLanguageType(c.languageType);
    store().setSUseHttps(c.https);
    auto page = openLoaded();
    ASSERT_TRUE(page);
    const std::string expected = "ForgetPassword({locale:\"" + c.locale + "\",host:\"http" + (c.https ? "s" : "") +
                                 "://127.0.0.1\",KORPPort:" + korpPort + ",VLSPPort:" + vlspPort + ",theme:\"#" + colour +
                                 "\"})";
    ASSERT_EQ(page->webView()->evaluatedScripts().size(), 1u);
    EXPECT_EQ(page->webView()->evaluatedScripts().back(), expected);
    EXPECT_EQ(page->JSString(), expected);
    // A second finished load makes the call again.
    page->webView()->loadHTMLString_baseURL(page->previewString(), page->baseURL());
    ASSERT_TRUE(page->webView()->finishLoading());
    EXPECT_EQ(page->webView()->evaluatedScripts().size(), 2u);
    page->dismissViewControllerAnimated_completion(false, nullptr);
    settle();
  }
}

TEST_F(SelfServicePageTest, AServerAddressCannotBreakOutOfTheScriptString) {
  const std::string hostile = "x',KORPPort:1});alert(\"owned\");//\\";
  PXDRequestManager::sharedManager()->setIpAddress(hostile);
  const std::string call = PXDSelfServiceModifiedPwdViewController::forgetPasswordCall();
  const std::string prefix = "ForgetPassword({locale:\"zh-cn\",host:";
  ASSERT_EQ(call.rfind(prefix, 0), 0u) << call;
  // The host is one JSON string literal that reads back as the address.
  const std::size_t end = call.find(",KORPPort:" + std::to_string(korp().port()));
  ASSERT_NE(end, std::string::npos) << call;
  auto host = ns::JSONSerialization::JSONObjectWithData_options_error(
      std::string_view(call).substr(prefix.size(), end - prefix.size()), ns::JSONReadingFragmentsAllowed);
  ASSERT_TRUE(host && host->isString()) << call;
  EXPECT_EQ(host->string(), "http://" + hostile);
}

// One report of the page and what the user sees: the alert's text (title
// "提示"), the notice, or nothing; and the sign-outs asked for.
struct CodeCase {
  std::int64_t code;
  std::optional<std::int64_t> length;
  bool signedIn;
  std::optional<std::string> alert;
  std::optional<std::string> notice;
  std::vector<SignOutKind> signOuts;
};

TEST_F(SelfServicePageTest, ReportsBecomeTheirMessagesAndSignOuts) {
  using S = SignOutKind;
  const char* kUnreachable = "无法连接服务器";
  const std::vector<CodeCase> cases = {
      {4, {}, false, {}, "手机号或邮箱格式不正确", {}},
      {13, {}, false, {}, "密码重置成功，请登录", {}},
      {19, {}, false, {}, "发送失败，管理员已关闭忘记密码重置功能", {}},
      {14, {}, false, {}, kUnreachable, {}},
      {0, {}, false, {}, kUnreachable, {}},
      {999999, {}, false, {}, kUnreachable, {}},
      {401035, {}, false, {}, "新密码不能为初始密码", {}},
      {404023, {}, false, {}, "发送失败，SMTP服务器不可用，请联系管理员", {}},
      {401063, {}, false, {}, "动态密码错误次数过多，请重新获取", {}},
      {404028, {}, false, {}, "管理员已开启短信身份验证，但短信服务器异常，无法发送验证码，请联系管理员", {}},
      {500001, {}, false, {}, "无法连接服务器", {}},
      {404027, {}, false, {}, "服务器资源不足，无法访问", {}},
      {401060, {}, false, {}, "验证失败，您绑定的手机号发生变更，请返回登录重试", {}},
      {401006, {}, false, "账号或密码不正确", {}, {}},
      {401020, {}, false, "账户已被锁定，锁定后的一小时内无法登录，请稍后重试", {}, {}},
      {401039, {}, false, "验证码不正确，请重新输入", {}, {}},
      {401001, {}, true, "账户已失效或过期,请重新登录", {}, {}},
      {401001, {}, false, {}, {}, {}},
      {401004, {}, true, "账户已被禁用，请联系管理员", {}, {S::InvalidDevice}},
      {401009, {}, true, "登录失败，本设备已被当前账号禁用", {}, {S::InvalidDevice}},
      {401010, {}, true, "远程擦除数据成功，请重新登录", {}, {S::InvalidDeviceErase}},
      {401051, {}, true, "管理员已关闭身份证号登录，请重新登录", {}, {S::IPDisabled}},
      {401036, {}, true, "您所在的网络环境已改变，请重新登录", {}, {S::LogoutWithoutClearCache}},
      {401011, {}, false, "当前设备无法登录，请使用绑定的设备登录或联系管理员", {}, {}},
      {401031, {}, false, "您受到IP网段限制，无法登录，\n请联系管理员", {}, {}},
      {401033, {}, false, "管理员已禁止此类客户端登录", {}, {}},
      {401014, {}, false, "密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。", {}, {}},
      {401015, 8, false, "密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围8~100个字符，请重新输入。", {}, {}},
      {401015, {}, false, "密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围0~100个字符，请重新输入。", {}, {}},
      {403171, {}, false, "无法执行上传操作，您的账号已被冻结", {}, {}},
      {403172, {}, false, "无法执行上传操作，您的账号已被冻结", {}, {}},
      {400003, {}, false, "", {}, {}},
      {403047, {}, false, "", {}, {}},
      {401003, {}, false, "", {}, {}},
      {404006, {}, false, "", {}, {}},
  };
  // The sign-outs are recorded, not carried out: the table looks at the
  // mapping; the next test carries them out.
  PXDDataErrorPerformer::sharedPerformer()->setSignOutRoads([](SignOutKind) {});
  auto page = openLoaded();
  ASSERT_TRUE(page);
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.code);
    store().setSFlagIsLogin(c.signedIn);
    store().setAuthvcodeDic(ns::Dictionary{{"authway", "138****0000"}, {"sendinterval", 60}});
    PXDDataErrorPerformer::sharedPerformer()->clearRecordedSignOuts();
    const std::size_t noticesBefore = notices().size();
    report(page, codeBody(c.code, c.length));

    if (c.alert) {
      EXPECT_EQ(alertMessage(), *c.alert);
      EXPECT_EQ(alertTitle(), "提示");
      EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), std::vector<std::string>{"好"});
    } else {
      EXPECT_FALSE(alertShown());
    }
    const std::vector<std::string> shown = notices();
    if (c.notice) {
      ASSERT_EQ(shown.size(), noticesBefore + 1);
      EXPECT_EQ(shown.back(), *c.notice + "|哭脸");
    } else {
      EXPECT_EQ(shown.size(), noticesBefore);
    }
    EXPECT_EQ(signOuts(), c.signOuts);
    // Whatever the code, the interval before another code is emptied; the
    // changed phone number also empties where the code went.
    EXPECT_EQ(sendInterval(), "");
    EXPECT_EQ((*store().authvcodeDic())["authway"].stringValue(), c.code == 401060 ? "" : "138****0000");
    if (auto alert = PXDSingleAlertView::sharedAlertView()->alert()) {
      ui::ListAutomation::pickAlertButton("好");
      settle();
    }
    // The page stays open.
    EXPECT_EQ(presented(), page);
  }
}

TEST_F(SelfServicePageTest, WithoutNetworkAnUnknownCodeSaysTheConnectionFailed) {
  auto page = openLoaded();
  ASSERT_TRUE(page);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  const std::size_t before = notices().size();
  report(page, ns::Value(ns::Dictionary{{"strongPasswordLength", 8}}));
  ASSERT_EQ(notices().size(), before + 1);
  EXPECT_EQ(notices().back(), "网络连接失败|哭脸");
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
}

TEST_F(SelfServicePageTest, SignOutCodesWhileSignedOutShowTheirAlertAndChangeNothing) {
  auto page = openLoaded();
  ASSERT_TRUE(page);
  store().setSFlagIsLogin(false);
  store().setSUserId(std::string("someone"));
  for (std::int64_t code : {401004, 401009, 401010, 401036, 401051}) {
    SCOPED_TRACE(code);
    world_.recorded.clear();
    report(page, codeBody(code));
    EXPECT_FALSE(alertMessage().empty());
    ui::ListAutomation::pickAlertButton("好");
    settle();
    EXPECT_EQ(store().sUserId(), std::optional<std::string>("someone"));
    EXPECT_FALSE(store().sFlagIsLogin());
    EXPECT_EQ(presented(), page);
  }
}

TEST_F(SelfServicePageTest, PasswordOffersOpenTheChangePasswordScreenInPlaceOfThePage) {
  Target_PXDChangePassword::registerWithRouter();
  struct Case {
    std::int64_t code;
    bool isLoginPage;
    std::string message;
  };
  const std::vector<Case> cases = {
      {401017, true, "无法使用初始密码，是否立即修改密码？"},
      {401012, true, "你的登录密码已失效，是否立即修改密码？"},
      {401027, false, "您的登录密码失效，无法通过验证，是否立即修改密码？"},
      {401013, true, "您的密码安全系数过低，是否立即修改密码？"},
      {401013, false, "您的登录密码安全系数过低，无法通过验证，是否立即修改密码？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    store().setIsLoginPage(c.isLoginPage);
    auto page = openLoaded();
    ASSERT_TRUE(page);
    report(page, codeBody(c.code));
    EXPECT_EQ(alertTitle(), "登录失败");
    EXPECT_EQ(alertMessage(), c.message);
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"否", "是"}));
    ui::ListAutomation::pickAlertButton("是");
    settle();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(presented());
    ASSERT_TRUE(navigation);
    ASSERT_TRUE(navigation->topViewController());
    EXPECT_EQ(navigation->topViewController()->className(), "PXDChangePasswordViewController");
    EXPECT_EQ(sendInterval(), "");
    navigation->dismissViewControllerAnimated_completion(false, nullptr);
    settle();
  }
  kit::Router::sharedInstance().unregisterTargetClass("Target_PXDChangePassword");
}

TEST_F(SelfServicePageTest, NoClosesTheOfferAndLeavesThePage) {
  auto page = openLoaded();
  ASSERT_TRUE(page);
  report(page, codeBody(401017));
  ui::ListAutomation::pickAlertButton("否");
  settle();
  EXPECT_EQ(presented(), page);
}

TEST_F(SelfServicePageTest, BackToSignInClosesThePageAndOtherBodiesChangeNothing) {
  auto page = openLoaded();
  ASSERT_TRUE(page);
  const std::size_t noticesBefore = notices().size();
  for (const ns::Value& body : {ns::Value("返回"), ns::Value(12), ns::Value(ns::Array{ns::Value("返回登录")}),
                                ns::Value(true)}) {
    report(page, body);
    EXPECT_EQ(presented(), page);
    EXPECT_FALSE(alertShown());
  }
  EXPECT_EQ(notices().size(), noticesBefore);
  EXPECT_EQ(sendInterval(), "60");

  report(page, ns::Value("返回登录"));
  EXPECT_EQ(presented(), nullptr);
  EXPECT_TRUE(screen_->isVisible());
}

TEST_F(SelfServicePageTest, ReportsFromAnotherFrameOrOriginAreIgnored) {
  auto page = openLoaded();
  ASSERT_TRUE(page);
  const std::size_t noticesBefore = notices().size();
  const std::vector<wk::FrameInfo> frames = {
      {false, packageURL() + "PXDWebComponents/html/frame.html", "file://"},
      {true, "http://127.0.0.1:9/forgot.html", "http://127.0.0.1:9"},
      {true, "file:///etc/passwd", "file://"},
  };
  for (const wk::FrameInfo& frame : frames) {
    SCOPED_TRACE(frame.url);
    EXPECT_TRUE(page->webView()->postMessage("Redirect", codeBody(4), frame));
    EXPECT_TRUE(page->webView()->postMessage("Redirect", ns::Value("返回登录"), frame));
    settle();
    EXPECT_EQ(presented(), page);
  }
  EXPECT_EQ(notices().size(), noticesBefore);
  EXPECT_EQ(sendInterval(), "60");
}

TEST_F(SelfServicePageTest, ThePageMayNotLeaveThePackage) {
  auto page = openLoaded();
  ASSERT_TRUE(page);
  auto web = page->webView();
  struct Case {
    std::string url;
    wk::NavigationActionPolicy policy;
  };
  const std::vector<Case> cases = {
      {packageURL() + "PXDWebComponents/html/help.html", wk::NavigationActionPolicy::Allow},
      {packageURL() + "PXDWebComponents/html/../../PXD_PXCLogin/html/x.html", wk::NavigationActionPolicy::Allow},
      {packageURL() + "../outside.html", wk::NavigationActionPolicy::Cancel},
      {"file:///etc/passwd", wk::NavigationActionPolicy::Cancel},
      {"http://127.0.0.1:9/phish.html", wk::NavigationActionPolicy::Cancel},
      {"javascript:alert(1)", wk::NavigationActionPolicy::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(web->pageNavigatesTo(c.url), c.policy);
    if (c.policy == wk::NavigationActionPolicy::Allow) {
      EXPECT_EQ(web->URL(), c.url);
    }
  }
}

}  // namespace
