// The sign-in checker's table: error code × screen in front × second factor
// → what the user is shown and which sign-out runs first. Expected lines are
// the sign-in checker's own rows; the package has no translations, so every
// text reads as its source text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorTables.h"
#include "tests/common/PackageFixture.h"
#include "tests/common/errors/RecordingPerformer.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kServerText = "服务器的原话";

ns::Data bytes(const std::string& s) { return ns::Data(s.begin(), s.end()); }

std::string alert(const std::string& message) { return "alert:提示|" + message + "|好"; }
std::string passwordAlert(const std::string& message) { return "alert:登录失败|" + message + "|否|是"; }
std::string notice(const std::string& text) { return "notice:" + text + "|哭脸"; }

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

}  // namespace
