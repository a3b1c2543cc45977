// The image verification code against the local server: the picture decoded
// from the answer, the request on the wire, and what a failed request shows.
#include <gtest/gtest.h>

#include "newgen/requests/account/PXDGetVcodeRequest.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/password/PasswordFixture.h"

namespace {

using passwordtest::PasswordFixture;
using passwordtest::Shown;

// Each test scripts what korp() answers for getvcode on /auth1, sends a request, and compares two
// results: the value handed to the completion and what shown() recorded for the user.
class VcodeRequestTest : public PasswordFixture {
 protected:
  struct Result {
    // The counter, not the answer, marks completion, because a failed request completes with an
    // empty answer. Tests expect exactly 1, so a second completion is caught as well.
    std::atomic<int> calls{0};
    std::optional<ns::Value> answer;
  };
  // Sends a code request and waits for its completion.
  std::shared_ptr<Result> fetch(const std::shared_ptr<PXDGetVcodeRequest>& request) {
    // The completion shares ownership of the result, so a call that came after fetch returned
    // would still write to live memory.
    auto result = std::make_shared<Result>();
    request->sendAsyncRequestWithCompletion([result](std::optional<ns::Value> answer) {
      // The answer is stored before the counter goes up, so whoever sees a count above 0 finds the
      // answer already in place.
      result->answer = std::move(answer);
      result->calls.fetch_add(1);
    });
    ns::RunLoop::main().runUntil([result] { return result->calls.load() > 0; });
    // Runs what is still queued on the main loop, so a message or a second completion waiting
    // there is seen by the caller's expectations.
    ns::RunLoop::main().drain();
    return result;
  }
  // The HTTP status is 401 for any code passed in, even 404027 or 400003, so the differences
  // between the rows of the failure table come from errcode and detail, not from the status.
  void answerErrcode(long code, ns::Value detail = {}) {
    ns::Dictionary body{{"errcode", static_cast<long long>(code)}, {"errmsg", "server says " + std::to_string(code)}};
    // A nil detail leaves the key out altogether, so those rows test an absent detail and not a
    // null one.
    if (!detail.isNil()) body.set("detail", detail);
    korp().on("/auth1", "getvcode", [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.json(ns::Value(body), 401);
    });
  }
};

TEST_F(VcodeRequestTest, TheAnswersPictureDecodesToAnImage) {
  auto request = PXDGetVcodeRequest::initWithUUID("");
  auto result = fetch(request);
  EXPECT_EQ(result->calls.load(), 1);
  ASSERT_TRUE(result->answer && result->answer->isDictionary());
  EXPECT_EQ((*result->answer)["uuid"].stringValue(), "vcode-7");
  // The Base64 text came with line breaks.
  EXPECT_NE((*result->answer)["vcode"].stringValue().find("\r\n"), std::string::npos);
  auto image = PXDGetVcodeRequest::vcodeImage(result->answer);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size().width, 60);
  EXPECT_EQ(image->size().height, 24);
  // Comparing the bytes is stricter than comparing the size: it shows that the line breaks in the
  // Base64 text cost no picture data.
  EXPECT_EQ(image->PNGRepresentation(), vcodePicture());
  // The test still holds the request here, so its absence means that it was taken off the live
  // list, not merely destroyed.
  EXPECT_FALSE(inLiveList(request.get()));
  EXPECT_TRUE(shown().notices.empty());

  auto in = korp().lastRequest();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->httpMethod, "POST");
  EXPECT_EQ(in->query, (corvane::test::QueryList{{"method", "getvcode"}}));
  // An empty uuid is still sent as a key with an empty value; dropping it from the body would fail
  // here.
  EXPECT_EQ(in->json, ns::Value(ns::Dictionary{{"uuid", ""}}));

  // Not a picture, no picture.
  EXPECT_FALSE(PXDGetVcodeRequest::vcodeImage(ns::Value(ns::Dictionary{{"vcode", "bm90IGEgcGljdHVyZQ=="}})));
  EXPECT_FALSE(PXDGetVcodeRequest::vcodeImage(ns::Value(ns::Dictionary{{"uuid", "x"}})));
  EXPECT_FALSE(PXDGetVcodeRequest::vcodeImage(std::nullopt));
}

TEST_F(VcodeRequestTest, AStatus200AnswerReachesTheCallerAsItCame) {
  // With "errcode": handed over, nothing shown.
  korp().answerJSON("/auth1", "getvcode", ns::Value(ns::Dictionary{{"errcode", 401001}, {"errmsg", "x"}}));
  auto result = fetch(PXDGetVcodeRequest::initWithUUID(""));
  ASSERT_TRUE(result->answer);
  EXPECT_EQ((*result->answer)["errcode"].integerValue(), 401001);
  Shown s = shown();
  EXPECT_TRUE(s.title.empty());
  EXPECT_TRUE(s.notices.empty());

  // Not JSON: no answer, nothing shown.
  korp().on("/auth1", "getvcode", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("not json");
  });
  result = fetch(PXDGetVcodeRequest::initWithUUID(""));
  // An unreadable body must still complete the request once, or a caller waiting for its
  // completion would never go on.
  EXPECT_EQ(result->calls.load(), 1);
  EXPECT_FALSE(result->answer);
  EXPECT_TRUE(shown().title.empty());

  // Only a 200 is the picture: one under 201 is no answer, told as another
  // status is.
  clearShown();
  korp().on("/auth1", "getvcode", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    // The body has the same two keys as a good answer, so the status alone can be what rejects it.
    out.json(ns::Value(ns::Dictionary{{"uuid", "u-1"}, {"vcode", "eA=="}}), 201);
  });
  result = fetch(PXDGetVcodeRequest::initWithUUID(""));
  EXPECT_EQ(result->calls.load(), 1);
  EXPECT_FALSE(result->answer);
  s = shown();
  // Either an alert or a notice will do here; the wording is left open.
  EXPECT_FALSE(s.title.empty() && s.notices.empty()) << "the 201 is told";
}

TEST_F(VcodeRequestTest, WhatAFailedRequestShows) {
  using S = SignOutKind;
  struct Case {
    long code;
    ns::Value detail;
    bool signedIn;
    // The sign-outs expected, in order. Of the codes below, 401009 and 401036 cause one; the
    // others must leave the list empty, even where the message asks the user to sign in again.
    std::vector<SignOutKind> signOuts;
    std::string message;  // empty: nothing shown
    bool notice = false;
  } cases[] = {
      {401001, {}, true, {}, "账户已失效或过期,请重新登录"},
      {401001, {}, false, {}, ""},
      {401003, {}, true, {}, "账号或密码不正确"},
      {401009, {}, true, {S::InvalidDevice}, "登录失败，本设备已被当前账号禁用"},
      {401011, {}, true, {}, "当前设备无法登录，请使用绑定的设备登录或联系管理员"},
      {401017, {}, true, {}, "server says 401017"},
      {401012, {}, true, {}, "server says 401012"},
      {401020, {}, true, {}, "账号已被锁定，锁定后的一小时内无法登录，请稍后重试"},
      {401020, ns::Value(ns::Dictionary{{"remainlockTime", 30}}), true, {}, "账号已被锁定，锁定后的30分钟内无法登录，请稍后重试"},
      {401020, ns::Value(ns::Dictionary{{"x", 1}}), true, {}, "账号已被锁定，锁定后的一小时内无法登录，请稍后重试"},
      {401031, {}, true, {}, "您受到IP网段限制，无法登录，\n请联系管理员"},
      {401033, {}, true, {}, "管理员已禁止此类客户端登录"},
      {401036, {}, true, {S::LogoutWithoutClearCache}, "您所在的网络环境已改变，请重新登录"},
      {404027, {}, true, {}, "服务器资源不足，无法访问", true},
      {400003, {}, true, {}, "server says 400003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // What was shown and the recorded sign-outs outlive a row, so both are cleared before the next
    // request; otherwise the alert of one code could pass for that of the next.
    clearShown();
    performer_->clearRecordedSignOuts();
    // Must be set before the request is sent: 401001 gives an alert when signed in and nothing
    // when signed out.
    store().setSFlagIsLogin(c.signedIn);
    answerErrcode(c.code, c.detail);
    auto request = PXDGetVcodeRequest::initWithUUID("");
    auto result = fetch(request);
    EXPECT_EQ(result->calls.load(), 1);
    EXPECT_FALSE(result->answer);
    EXPECT_EQ(performer_->recordedSignOuts(), c.signOuts);
    EXPECT_FALSE(inLiveList(request.get()));
    Shown s = shown();
    if (c.notice) {
      EXPECT_TRUE(s.title.empty());
      // A notice is recorded as its text, a bar and a suffix, so 404027 gives "服务器资源不足，无法访问|哭脸"
      // and leaves the alert's title empty.
      EXPECT_EQ(s.notices, std::vector<std::string>{c.message + "|哭脸"});
    } else if (c.message.empty()) {
      EXPECT_TRUE(s.title.empty());
      EXPECT_TRUE(s.notices.empty());
    } else {
      EXPECT_EQ(s.title, "提示");
      EXPECT_EQ(s.message, c.message);
      EXPECT_EQ(s.buttons, std::vector<std::string>{"好"});
    }
  }
}

TEST_F(VcodeRequestTest, ATimeOutTellsByTheConnection) {
  struct Case {
    ns::NetworkKind network;
    std::string notice;
  } cases[] = {
      {ns::NetworkKind::Cellular, "您的请求已超时|哭脸"},
      {ns::NetworkKind::WiFi, "无法连接服务器|哭脸"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    clearShown();
    store().setSIsAvailableNetwork(true);
    kit::Reachability::setDeviceNetwork(c.network);
    // The server keeps the request without answering, so running out of time is what ends it.
    auto hold = korp().hold("/auth1", "getvcode");
    auto result = std::make_shared<std::atomic<int>>(0);
    // fetch is not used here because it blocks until completion, and the clock has to be moved
    // while the request is still waiting.
    PXDGetVcodeRequest::initWithUUID("")->sendAsyncRequestWithCompletion(
        [result](std::optional<ns::Value> answer) {
          EXPECT_FALSE(answer);
          result->fetch_add(1);
        });
    // The clock may move only once the request has reached the server; moved earlier, the time
    // would not count against a request under way.
    ASSERT_TRUE(hold.waitUntilHeld());
    ns::Clock::advance(PXDGetVcodeRequest::kTimeout + 0.5);
    ns::RunLoop::main().runUntil([result] { return result->load() > 0; });
    EXPECT_EQ(result->load(), 1);
    EXPECT_EQ(shown().notices, std::vector<std::string>{c.notice});
    // Lets go of the held request before the next row sets up its own hold on the same method.
    hold.drop();
  }
  // The network kind is set through a static call and outlives the loop, so the test ends by
  // setting it to Wi-Fi explicitly.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
}

}  // namespace
