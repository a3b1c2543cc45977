// What a failed password change tells the user and does to the session, as
// the change-password screen runs it against the local server: every code of
// the change's own table, the strong-password rule's stored length, the
// locked account and what "好" does after it, the password offers, and the
// transport failures.
#include <gtest/gtest.h>

#include "newgen/requests/account/PXDChangeLoginPasswordRequest.h"
#include "platform/uikit/NavigationController.h"
#include "tests/newgen/password/PasswordFixture.h"

namespace {

using passwordtest::PasswordFixture;
using passwordtest::Shown;

// Runs a password change as the screen does against an answer set on the local server, then
// compares what was shown and which sign-outs were asked for with what the error code calls for.
// Each change uses a fresh request that is put on the live list before it runs. Loops clear the
// shown state first, because one fixture serves all their rounds. The later tests also press the
// alert's button and look at which screen the window then holds.
class ChangePasswordCheckTest : public PasswordFixture {
 protected:
  // The next change is answered with this status and body.
  void answerWith(int status, const ns::Value& body) {
    // Status and body are captured by value, since the handler runs after this helper has
    // returned.
    korp().on("/auth1", "modifypassword",
              [status, body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                out.json(body, status);
              });
  }
  void answerErrcode(long code, ns::Value detail = {}) {
    // The server's text names the code, so a test can tell it from the client's own: 401003 gives
    // "server says 401003".
    ns::Dictionary body{{"errcode", static_cast<long long>(code)}, {"errmsg", "server says " + std::to_string(code)}};
    // Without a detail the key is left out altogether, and not sent as null.
    if (!detail.isNil()) body.set("detail", detail);
    // Each code goes out with status 401, even 500001 and 404027, so it is the code that picks the
    // message.
    answerWith(401, ns::Value(body));
  }
  std::shared_ptr<PXDChangeLoginPasswordRequest> change() {
    auto request = PXDChangeLoginPasswordRequest::initWithAccountMessage(message("alice", "old-1", "new-2"));
    // Puts the request on the live list first. Without this the later check that it has left the
    // list would pass for a request that was never there.
    PXDRequestManager::sharedManager()->addRequest(request);
    runChange(request);
    return request;
  }
};

TEST_F(ChangePasswordCheckTest, EveryCodeOfTheTable) {
  using S = SignOutKind;
  const std::string errmsg = "server says ";
  // An empty title means that no alert is expected. The notice flag then says whether the message
  // is looked for among the notices; with neither, as for 401001 when signed out, nothing may be
  // shown. Rows built from errmsg, such as 403047, expect the server's own words.
  struct Case {
    long code;
    bool signedIn;
    std::vector<SignOutKind> signOuts;
    std::string title;    // empty: no alert
    std::string message;  // the alert's, or the notice's text
    std::vector<std::string> buttons;
    bool notice = false;
  } cases[] = {
      {401001, true, {S::IPDisabled}, "提示", "账户已失效或过期,请重新登录", {"好"}},
      {401001, false, {S::IPDisabled}, "", "", {}},
      {401003, true, {}, "提示", "账号或密码不正确", {"好"}},
      {401004, true, {S::InvalidDevice}, "提示", "账户已被禁用，请联系管理员", {"好"}},
      {401006, true, {}, "提示", "账号或密码不正确", {"好"}},
      {401009, true, {S::InvalidDevice}, "提示", "本设备已被当前账号禁用，将退出登录", {"好"}},
      {401010, true, {S::InvalidDeviceErase}, "提示", "远程擦除数据成功，请重新登录", {"好"}},
      {401011, true, {S::LogoutWithoutClearCache}, "提示", "当前设备无法登录，请使用绑定的设备登录或联系管理员", {"好"}},
      {401012, true, {}, "登录失败", "你的登录密码已失效，是否立即修改密码？", {"否", "是"}},
      {401013, true, {}, "登录失败", "您的密码安全系数过低，是否立即修改密码？", {"否", "是"}},
      {401014, true, {}, "提示", "密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。", {"好"}},
      {401017, true, {}, "登录失败", "无法使用初始密码，是否立即修改密码？", {"否", "是"}},
      {401026, true, {}, "提示", "您没有权限修改密码，请联系管理员", {"好"}},
      {401031, true, {S::LogoutWithoutClearCache}, "提示", "您受到IP网段限制，无法继续登录，\n请联系管理员", {"好"}},
      {401033, true, {S::LogoutWithoutClearCache}, "提示", "管理员已禁止此类客户端登录", {"好"}},
      {401035, true, {}, "提示", "您输入的新密码不能为初始密码，请重新输入", {"好"}},
      {401036, true, {S::LogoutWithoutClearCache}, "提示", "您所在的网络环境已改变，请重新登录", {"好"}},
      {401037, true, {}, "提示", "请输入验证码", {"好"}},
      {401038, true, {}, "提示", "验证码已过期，请重新输入", {"好"}},
      {401039, true, {}, "提示", "验证码不正确，请重新输入", {"好"}},
      {401051, true, {S::IPDisabled}, "提示", "管理员已关闭身份证号登录，请重新登录", {"好"}},
      {403047, true, {}, "提示", errmsg + "403047", {"好"}},
      {403171, true, {}, "提示", "无法执行上传操作，您的账号已被冻结", {"好"}},
      {403172, true, {}, "提示", "无法执行上传操作，您的账号已被冻结", {"好"}},
      {404006, true, {}, "提示", errmsg + "404006", {"好"}},
      {404027, true, {S::LogoutWithoutClearCache}, "", "服务器资源不足，无法访问", {}, true},
      {500001, true, {}, "", "无法连接服务器", {}, true},
      {400003, true, {}, "提示", errmsg + "400003", {"好"}},
      {401032, true, {}, "提示", errmsg + "401032", {"好"}},
  };
  // What the screen showed when each sign-out's own main-queue work ran: the
  // data store's sign-outs only submit their work.
  std::vector<std::string> shownAtSignOut;
  // Stands in for the store's sign-outs, which queue their work on the main queue. The queued step
  // notes what is on screen when it runs, so an alert put up too early would be noted in place of
  // "nothing".
  performer_->setSignOutRoads([this, &shownAtSignOut](SignOutKind) {
    ns::DispatchQueue::main()->async([this, &shownAtSignOut] { shownAtSignOut.push_back(shownNow()); });
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    clearShown();
    performer_->clearRecordedSignOuts();
    shownAtSignOut.clear();
    // The signed-in state is read from the store here, which is what separates the two 401001
    // rows.
    store().setSFlagIsLogin(c.signedIn);
    answerErrcode(c.code);
    auto request = change();
    // The sign-outs are asked for by the check itself, and their work comes
    // before the alert or the notice.
    EXPECT_EQ(performer_->recordedSignOuts(), c.signOuts);
    (void)shown();
    // One "nothing" for each expected sign-out. For a code without a sign-out the list must be
    // empty, so stray work fails too.
    EXPECT_EQ(shownAtSignOut, std::vector<std::string>(c.signOuts.size(), "nothing"));
    EXPECT_FALSE(inLiveList(request.get()));
    Shown s = shown();
    EXPECT_EQ(s.title, c.title);
    // With no alert the message is not compared here. For 404027 it is checked below as a notice,
    // with the image name added.
    if (!c.title.empty()) {
      EXPECT_EQ(s.message, c.message);
    }
    EXPECT_EQ(s.buttons, c.buttons);
    EXPECT_EQ(s.notices, c.notice ? std::vector<std::string>{c.message + "|哭脸"} : std::vector<std::string>{});
  }
  // The earlier function refers to a local list of this test, so it is replaced before that list
  // goes away.
  performer_->setSignOutRoads([](SignOutKind) {});
}

TEST_F(ChangePasswordCheckTest, TheDeviceMessageAndTheServerMessageAreKeptOnTheRequest) {
  answerErrcode(401010);
  auto request = change();
  // The text kept here is the client's, not the "server says" text that came with the code.
  EXPECT_EQ(request->strDeviceMsg(), "远程擦除数据成功，请重新登录");
  clearShown();
  answerErrcode(401003);
  request = change();
  // The request keeps the server's words although the alert for this code shows the client's text.
  EXPECT_EQ(request->errorMessage(), "server says 401003");
  // An expired session keeps the client's text only when it is told; signed
  // out, nothing is told and the server's own text stays.
  for (bool signedIn : {true, false}) {
    SCOPED_TRACE(signedIn ? "signed in" : "signed out");
    clearShown();
    store().setSFlagIsLogin(signedIn);
    answerErrcode(401001);
    request = change();
    EXPECT_EQ(request->errorMessage(), signedIn ? "账户已失效或过期,请重新登录" : "server says 401001");
  }
}

TEST_F(ChangePasswordCheckTest, TheStrongPasswordRuleTakesTheStoredMinimumLengthAndNothingElse) {
  // The length may be stored as a number or as a string, and both read the same in the message. An
  // empty configuration and no configuration at all both give 10.
  struct Case {
    std::optional<ns::Dictionary> config;
    std::string length;
  } cases[] = {
      {ns::Dictionary{{"strong_pwd_length", 12}}, "12"},
      {ns::Dictionary{{"strong_pwd_length", "8"}}, "8"},
      // Without it: the length the server's rule has by default.
      {ns::Dictionary{}, "10"},
      {std::nullopt, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    clearShown();
    store().setServerConfigDic(c.config);
    answerErrcode(401015);
    change();
    Shown s = shown();
    EXPECT_EQ(s.title, "提示");
    // Only the lower bound changes: a stored 12 reads "12~100", and the upper bound of 100 is
    // fixed text.
    EXPECT_EQ(s.message, "密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围" + c.length +
                             "~100个字符，请重新输入。");
  }
}

TEST_F(ChangePasswordCheckTest, TheLockedAccountTellsTheRemainingTime) {
  // The time is given in minutes only if detail is an object with remainlockTime, so 30 becomes
  // "30分钟". No detail, another key, or a bare string "30" falls back to one hour.
  struct Case {
    ns::Value detail;
    std::string lockTime;
  } cases[] = {
      {ns::Value(), "一小时"},
      {ns::Value(ns::Dictionary{{"remainlockTime", 30}}), "30分钟"},
      {ns::Value(ns::Dictionary{{"other", 1}}), "一小时"},
      {ns::Value("30"), "一小时"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lockTime);
    clearShown();
    answerErrcode(401020, c.detail);
    change();
    Shown s = shown();
    EXPECT_EQ(s.title, "提示");
    EXPECT_EQ(s.message, "您输入旧密码错误次数超过限制，账号已被锁定，" + c.lockTime + "内无法登录，请稍后重试。");
    EXPECT_EQ(s.buttons, std::vector<std::string>{"好"});
  }
}

TEST_F(ChangePasswordCheckTest, AfterTheLockOutASignedInUserStartsAgainFromANewSignInScreen) {
  auto thirdAuth = ns::Dictionary{{"id", "outside-party"}};
  // The sign-in screen's third-party setting is expected to come from this configuration answer,
  // so it is set before the change runs.
  korp().answerJSON("/auth1", "getconfig", ns::Value(ns::Dictionary{{"thirdauth", thirdAuth}}));
  store().setSFlagIsLogin(true);
  auto previousRoot = services_->window->rootViewController();
  answerErrcode(401020);
  change();
  ASSERT_EQ(shown().buttons, std::vector<std::string>{"好"});
  // The alert alone changes nothing; the window's root is replaced only after the button is
  // pressed.
  EXPECT_EQ(services_->window->rootViewController(), previousRoot);
  ui::ListAutomation::pickAlertButton("好");
  ns::RunLoop::main().drain();

  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(services_->window->rootViewController());
  ASSERT_TRUE(navigation);
  ASSERT_TRUE(passwordtest::LoginTarget::made);
  // Exactly one screen may be on the new stack, so there is no way back to the screens of the
  // locked account.
  EXPECT_EQ(navigation->viewControllers(), std::vector<ui::ViewControllerPtr>{passwordtest::LoginTarget::made});
  // The server spells the key "thirdauth" and the screen's parameter is "thirdAuth"; the value
  // passes through unchanged.
  EXPECT_EQ(passwordtest::LoginTarget::params["thirdAuth"], ns::Value(thirdAuth));
  EXPECT_FALSE(passwordtest::LoginTarget::params["isAnimation"].boolValue());
}

TEST_F(ChangePasswordCheckTest, AfterTheLockOutWhileSignedOutThePresentedScreenCloses) {
  store().setSFlagIsLogin(false);
  auto root = services_->window->rootViewController();
  // Gives the lock-out something to close, as when the change-password screen is shown over the
  // signed-out root.
  root->presentViewController_animated_completion(std::make_shared<ui::ViewController>(), false, nullptr);
  ui::Automation::finishAnimations();
  // If nothing were presented here, the check after the button press would pass without proving
  // anything.
  ASSERT_TRUE(root->presentedViewController());
  answerErrcode(401020);
  change();
  ASSERT_EQ(shown().buttons, std::vector<std::string>{"好"});
  ui::ListAutomation::pickAlertButton("好");
  ns::RunLoop::main().drain();
  ui::Automation::finishAnimations();
  EXPECT_FALSE(root->presentedViewController());
  EXPECT_EQ(services_->window->rootViewController(), root);
  // With nobody signed in, the root stays and no new sign-in screen is made; this is the
  // difference from the signed-in case.
  EXPECT_FALSE(passwordtest::LoginTarget::made);
}

TEST_F(ChangePasswordCheckTest, ThePasswordOffersOpenTheChangePasswordScreenOnYesOnly) {
  // Three codes with two buttons each make six rounds in one fixture, so each round has to leave
  // the root without a presented screen.
  for (long code : {401012L, 401013L, 401017L}) {
    for (const char* button : {"否", "是"}) {
      SCOPED_TRACE(std::to_string(code) + button);
      clearShown();
      // Forgets the screen of the round before, so the comparison further down can only match one
      // made in this round.
      passwordtest::ChangePasswordTarget::made = nullptr;
      answerErrcode(code);
      change();
      ASSERT_EQ(shown().buttons, (std::vector<std::string>{"否", "是"}));
      ui::ListAutomation::pickAlertButton(button);
      ns::RunLoop::main().drain();
      ui::Automation::finishAnimations();
      auto root = services_->window->rootViewController();
      auto presented = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
      if (std::string(button) == "否") {
        EXPECT_FALSE(presented);
        continue;
      }
      ASSERT_TRUE(presented);
      EXPECT_EQ(presented->viewControllers(),
                std::vector<ui::ViewControllerPtr>{passwordtest::ChangePasswordTarget::made});
      // Closes the screen again. Otherwise the next code's "否" round would find it still presented
      // and fail.
      root->dismissViewControllerAnimated_completion(false, nullptr);
      ui::Automation::finishAnimations();
    }
  }
}

TEST_F(ChangePasswordCheckTest, AnswersWithoutACodeAndTransportFailures) {
  // An HTML page with status 502: the server cannot be reached.
  korp().on("/auth1", "modifypassword", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("<html>bad gateway</html>", "text/html", 502);
  });
  change();
  EXPECT_EQ(shown().notices, std::vector<std::string>{"无法连接服务器|哭脸"});

  // A dropped connection with no network at all.
  clearShown();
  korp().dropConnections("/auth1", "modifypassword");
  // With the network gone as well, the same kind of failure is told as a lost connection and not
  // as an unreachable server.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  change();
  EXPECT_EQ(shown().notices, std::vector<std::string>{"网络连接失败|哭脸"});
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  korp().clearFaults();
  // The network, the fault and the reachable mark are all put back, so the 200 answer below is
  // tested on its own.
  store().setSIsAvailableNetwork(true);

  // A 200 answer without a code is the screen's success: the check is not called.
  clearShown();
  answerWith(200, ns::Value(ns::Dictionary{}));
  auto request = change();
  Shown s = shown();
  EXPECT_TRUE(s.title.empty());
  EXPECT_TRUE(s.notices.empty());
}

}  // namespace
