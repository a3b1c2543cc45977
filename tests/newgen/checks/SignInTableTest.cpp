// The sign-in checker's table: error code × screen in front × second factor
// → what the user is shown and which sign-out runs first. Expected lines are
// the sign-in checker's own rows; the package has no translations, so every
// text reads as its source text.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorTables.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "tests/common/PackageFixture.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/support/Bytes.h"

namespace {

using Lines = std::vector<std::string>;



std::string passwordAlert(const std::string& message) { return "alert:登录失败|" + message + "|否|是"; }

class SignInTableTest : public PackageFixture {
 protected:
  struct Run {
    ErrorDecision decision;
    Lines calls;
    std::shared_ptr<RecordingPerformer> performer;
  };

  Run check(bool isLoginPage, bool isSms, const std::string& body, bool signedIn = true) {
    ErrorAnswer a;
    a.data = bytes(body);
    a.statusCode = 401;
    a.reachability = 2;
    a.requestKinds = {"PXDLoginRequest", "PXDBaseRequest"};
    auto performer = std::make_shared<RecordingPerformer>();
    performer->signedIn = signedIn;
    ErrorChecker checker(ErrorTables::signIn(isLoginPage, isSms), performer);
    Run run{checker.check(std::move(a)), {}, performer};
    run.calls = performer->calls;
    return run;
  }
  Run checkCode(long long code, bool isLoginPage, bool isSms = false, bool signedIn = true) {
    return check(isLoginPage, isSms,
                 "{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + kServerText + "\"}", signedIn);
  }
};

struct Row {
  long long code;
  Lines onSignInScreen;
  Lines onCodeScreen;
};

TEST_F(SignInTableTest, EveryCodeShowsItsTextForTheScreenInFrontAfterItsSignOut) {
  const std::string smsDown = "管理员已开启短信身份验证，但短信服务器异常，无法发送验证码，请联系管理员";
  const std::string sendFailed = "发送失败，可能短信服务器未正常启用，请联系管理员";
  const std::string frozen = "无法执行上传操作，您的账号已被冻结";
  const Row rows[] = {
      {401001, {alert("账户已失效或过期,请重新登录")}, {alert("账户已失效或过期,请重新登录")}},
      {401003, {alert("账号或密码不正确")}, {notice("验证失败，您的账号密码可能被修改，请返回登录重试")}},
      {401004,
       {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")},
       {"InvalidDevice(nil)", alert("验证失败，您登录的账户已被禁用，请联系管理员")}},
      {401006, {alert("账号或密码不正确")}, {alert("账号或密码不正确")}},
      {401009,
       {"InvalidDevice(nil)", alert("登录失败，本设备已被当前账号禁用")},
       {"InvalidDevice(nil)", alert("验证失败，您的账号被禁止登录当前设备，请联系管理员")}},
      {401010,
       {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")},
       {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
      {401011,
       {alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")},
       {alert("验证失败，当前设备无法登录，请使用绑定的设备登录或联系管理员")}},
      {401012,
       {passwordAlert("你的登录密码已失效，是否立即修改密码？")},
       {passwordAlert("您的登录密码失效，无法通过验证，是否立即修改密码？")}},
      {401013,
       {passwordAlert("您的密码安全系数过低，是否立即修改密码？")},
       {passwordAlert("您的登录密码安全系数过低，无法通过验证，是否立即修改密码？")}},
      {401014,
       {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")},
       {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}},
      {401015,
       {alert("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")},
       {alert("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")}},
      {401017,
       {passwordAlert("无法使用初始密码，是否立即修改密码？")},
       {passwordAlert("无法使用初始密码，是否立即修改密码？")}},
      {401027,
       {passwordAlert("你的登录密码已失效，是否立即修改密码？")},
       {passwordAlert("您的登录密码失效，无法通过验证，是否立即修改密码？")}},
      {401031,
       {alert("您受到IP网段限制，无法登录，\n请联系管理员")},
       {alert("验证失败，您受到IP网段限制，无法登录，\n请联系管理员")}},
      {401033, {alert("管理员已禁止此类客户端登录")}, {alert("管理员已禁止此类客户端登录")}},
      {401035, {notice("新密码不能为初始密码")}, {notice("新密码不能为初始密码")}},
      {401036,
       {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")},
       {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}},
      {401037, {alert("请输入验证码")}, {alert("请输入验证码")}},
      {401038, {alert("验证码已过期，请重新输入")}, {alert("验证码已过期，请重新输入")}},
      {401039, {alert("验证码不正确，请重新输入")}, {alert("验证码不正确，请重新输入")}},
      {401046, {notice(smsDown)}, {notice(sendFailed)}},
      {401051,
       {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")},
       {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}},
      {401054, {notice("该邮箱未绑定")}, {notice("该邮箱未绑定")}},
      {401055, {notice("该手机号未绑定")}, {notice("该手机号未绑定")}},
      {401056, {notice("验证码错误次数过多，请重新发送")}, {notice("验证码错误次数过多，请重新发送")}},
      {401057, {notice("动态密码不能为空，请重新输入")}, {notice("动态密码不能为空，请重新输入")}},
      {401058,
       {notice("管理员已开启短信身份验证，您尚未绑定手机，无法发送验证码，请联系管理员")},
       {notice("管理员已开启短信身份验证，您尚未绑定手机，无法发送验证码，请联系管理员")}},
      {401059, {notice("动态密码服务异常，请联系管理员")}, {notice("动态密码服务异常，请联系管理员")}},
      {401060,
       {notice("发送失败，您绑定的手机号发生变更，请返回登录重试")},
       {notice("发送失败，您绑定的手机号发生变更，请返回登录重试")}},
      {401061, {notice("动态密码不正确，请重新输入")}, {notice("动态密码不正确，请重新输入")}},
      {401062, {notice("动态密码已过期，请重新输入")}, {notice("动态密码已过期，请重新输入")}},
      {401063, {notice("动态密码错误次数过多，请重新获取")}, {notice("动态密码错误次数过多，请重新获取")}},
      {401064, {notice(smsDown)}, {notice(sendFailed)}},
      {401066, {notice("多因子认证服务配置错误，请联系管理员")}, {notice(sendFailed)}},
      {401067, {notice("多因子认证服务配置错误，请联系管理员")}, {notice(sendFailed)}},
      {403028, {notice(smsDown)}, {notice(sendFailed)}},
      {403047, {alert(kServerText)}, {alert(kServerText)}},
      {403171, {alert(frozen)}, {alert(frozen)}},
      {403172, {alert(frozen)}, {alert(frozen)}},
      {404006, {alert(kServerText)}, {alert(kServerText)}},
      {404023, {notice("发送失败，SMTP服务器不可用，请联系管理员")}, {notice("发送失败，SMTP服务器不可用，请联系管理员")}},
      {404027, {notice("服务器资源不足，无法访问")}, {notice("服务器资源不足，无法访问")}},
      {404028, {notice(smsDown)}, {notice(sendFailed)}},
      {404029, {notice(smsDown)}, {notice(sendFailed)}},
      {404030, {notice("动态密码服务器未设置，请联系管理员")}, {notice("动态密码服务器未设置，请联系管理员")}},
      {404031, {notice(smsDown)}, {notice(sendFailed)}},
      {500001, {notice("无法连接服务器")}, {notice("无法连接服务器")}},
      {400003, {alert(kServerText)}, {alert(kServerText)}},
      {499999, {alert(kServerText)}, {alert(kServerText)}},
  };
  for (const Row& row : rows) {
    for (bool isLoginPage : {true, false}) {
      SCOPED_TRACE(testing::Message() << row.code << (isLoginPage ? " sign-in screen" : " code screen"));
      Run run = checkCode(row.code, isLoginPage);
      EXPECT_EQ(run.calls, isLoginPage ? row.onSignInScreen : row.onCodeScreen);
    }
  }
}

// The transport texts do not depend on the screen: reachability and the
// error's code choose them, and a 502 page that is not JSON counts as a
// failure without an error.
TEST_F(SignInTableTest, TransportFailuresAreToldByReachabilityOnEitherScreen) {
  struct Case {
    int reachability;
    std::optional<long> urlErrorCode;
    std::optional<std::string> body;
    long status;
    Lines calls;
  };
  const Case cases[] = {
      {1, ns::NSURLErrorTimedOut, std::nullopt, 0, {notice("您的请求已超时")}},
      {2, ns::NSURLErrorTimedOut, std::nullopt, 0, {notice("无法连接服务器")}},
      {0, ns::NSURLErrorTimedOut, std::nullopt, 0, {notice("网络连接失败")}},
      {0, ns::NSURLErrorCannotConnectToHost, std::nullopt, 0, {notice("网络连接失败")}},
      {1, ns::NSURLErrorCannotConnectToHost, std::nullopt, 0, {notice("无法连接服务器")}},
      {2, std::nullopt, std::string("<html><body>502 Bad Gateway</body></html>"), 502, {notice("无法连接服务器")}},
      {1, std::nullopt, std::string("{\"result\":1}"), 500, {notice("无法连接服务器")}},
      {2, std::nullopt, std::string("{\"result\":1}"), 200, {}},
      {2, std::nullopt, std::nullopt, 301, {}},
  };
  for (const Case& c : cases) {
    for (bool isLoginPage : {true, false}) {
      SCOPED_TRACE(testing::Message() << "reachability " << c.reachability << " status " << c.status
                                      << (isLoginPage ? " sign-in screen" : " code screen"));
      ErrorAnswer a;
      if (c.body) a.data = bytes(*c.body);
      a.statusCode = c.status;
      if (c.urlErrorCode) a.error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, *c.urlErrorCode);
      a.reachability = c.reachability;
      auto performer = std::make_shared<RecordingPerformer>();
      ErrorDecision d = ErrorChecker(ErrorTables::signIn(isLoginPage, false), performer).check(a);
      EXPECT_EQ(performer->calls, c.calls);
      if (!c.calls.empty()) {
        EXPECT_EQ(d.raised, ErrorClass::KMConnectionFailedException);
        EXPECT_EQ(d.name, "连接服务器失败");
      }
    }
  }
  // A failure outside URL loading, without an answer, shows nothing.
  ErrorAnswer other;
  other.error = ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 4);
  other.reachability = 1;
  auto performer = std::make_shared<RecordingPerformer>();
  ErrorChecker(ErrorTables::signIn(true, false), performer).check(other);
  EXPECT_TRUE(performer->calls.empty());
}

TEST_F(SignInTableTest, AnExpiredSessionIsToldOnlyWhileSignedInAndKeepsTheServersTextOtherwise) {
  Run in = checkCode(401001, true, false, true);
  EXPECT_EQ(in.calls, Lines{alert("账户已失效或过期,请重新登录")});
  EXPECT_EQ(in.decision.errorMessage, "账户已失效或过期,请重新登录");

  Run out = checkCode(401001, true, false, false);
  EXPECT_TRUE(out.calls.empty());
  EXPECT_EQ(out.decision.errorMessage, kServerText);
}

TEST_F(SignInTableTest, TheTextMessageCodeRowIsQuietWhileThatCodeIsTheSecondFactor) {
  for (bool isLoginPage : {true, false}) {
    Run sms = checkCode(401037, isLoginPage, true);
    EXPECT_TRUE(sms.calls.empty());
    EXPECT_EQ(sms.decision.errorMessage, "请输入验证码");
    Run other = checkCode(401037, isLoginPage, false);
    EXPECT_EQ(other.calls, Lines{alert("请输入验证码")});
  }
}

TEST_F(SignInTableTest, TheLockedAccountTextNamesTheRemainingTimeOnEachScreen) {
  struct Case {
    std::string detail;
    std::string duration;
  };
  const Case cases[] = {
      {"", "一小时"},
      {",\"detail\":{}", "一小时"},
      {",\"detail\":{\"other\":1}", "一小时"},
      {",\"detail\":{\"remainlockTime\":30}", "30分钟"},
      {",\"detail\":{\"remainlockTime\":\"45\"}", "45分钟"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.detail);
    const std::string body = "{\"errcode\":401020,\"errmsg\":\"locked\"" + c.detail + "}";
    Run front = check(true, false, body);
    EXPECT_EQ(front.calls,
              Lines{alert("您输入错误次数超过限制，账号已被锁定，" + c.duration + "内无法登录，请稍后重试。")});
    EXPECT_EQ(front.decision.errorMessage, "您输入错误次数超过限制，账号已被锁定，" + c.duration + "内无法登录，请稍后重试。");
    Run code = check(false, false, body);
    EXPECT_EQ(code.calls, Lines{alert("验证失败，您登录的账号已被锁定，锁定后的" + c.duration + "内无法登录，请稍后重试")});
  }
}

TEST_F(SignInTableTest, QuietRowsKeepTheirTextAndHandTheReturnToTheSignInScreenBack) {
  Run back = checkCode(401003, false);
  EXPECT_EQ(back.decision.outcome, ErrorDecision::Outcome::Silent);
  EXPECT_FALSE(back.decision.raised);
  EXPECT_EQ(back.decision.errorMessage, "验证失败，您的账号密码可能被修改，请返回登录重试");
  EXPECT_EQ(back.decision.followUps, (std::vector<std::string>{"clearAuthway", "goToLoginController"}));

  Run changed = checkCode(401060, true);
  EXPECT_EQ(changed.decision.followUps, (std::vector<std::string>{"clearAuthway", "goToLoginController"}));

  // With the sign-in screen in front, 401003 is a plain wrong password.
  Run front = checkCode(401003, true);
  EXPECT_EQ(front.decision.raised, ErrorClass::KMRequestLoginInvalidAccountPasswordException);
  EXPECT_TRUE(front.decision.followUps.empty());
  EXPECT_EQ(front.decision.errorMessage, kServerText);
}

TEST_F(SignInTableTest, DeviceRowsFillTheDeviceMessageAndTheMisconfiguredFactorIsLogged) {
  Run device = checkCode(401009, false);
  EXPECT_EQ(device.decision.strDeviceMsg, "验证失败，您的账号被禁止登录当前设备，请联系管理员");
  EXPECT_EQ(device.decision.raised, ErrorClass::KMRequestDeviceInfoException);

  std::vector<std::string> logged;
  ns::setLogSink([&](const std::string& line) { logged.push_back(line); });
  checkCode(401067, true);
  ns::setLogSink(nullptr);
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "401067"), 1);
}

// "是" of the initial-password offer presents at once; the expired and weak
// password offers leave the code screen first.
class CodeScreenPerformer : public RecordingPerformer {
 public:
  void presentChangePasswordOverCodeScreen() override { calls.push_back("changePasswordOverCodeScreen"); }
};

TEST_F(SignInTableTest, PasswordOffersOpenTheChangeScreenOnlyOnYes) {
  const std::pair<long long, std::string> offers[] = {
      {401017, "changePassword"},
      {401012, "changePasswordOverCodeScreen"},
      {401013, "changePasswordOverCodeScreen"},
      {401027, "changePasswordOverCodeScreen"},
  };
  for (const auto& [code, opened] : offers) {
    SCOPED_TRACE(code);
    auto performer = std::make_shared<CodeScreenPerformer>();
    ErrorAnswer a;
    a.data = bytes("{\"errcode\":" + std::to_string(code) + "}");
    a.statusCode = 401;
    ErrorChecker(ErrorTables::signIn(false, false), performer).check(a);
    ASSERT_EQ(performer->alertBlocks.size(), 1u);
    performer->alertBlocks[0](0);
    EXPECT_EQ(performer->calls.size(), 1u);
    performer->alertBlocks[0](1);
    ASSERT_EQ(performer->calls.size(), 2u);
    EXPECT_EQ(performer->calls[1], opened);
  }
}

}  // namespace
