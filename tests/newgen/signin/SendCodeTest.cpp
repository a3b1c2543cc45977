// Sending a sign-in code: what the server receives, the destination handed
// back as "oldtelnum" the next time, and the ends without an answer.
#include <gtest/gtest.h>

#include "common/errors/ErrorTables.h"
#include "newgen/requests/account/PXDLoginRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/uikit/Application.h"
#include "tests/newgen/signin/SignInFixture.h"

namespace {

using corvane::test::Organisation;
using corvane::test::ServerRequest;

class SendCodeTest : public SignInFixture {
 protected:
  void SetUp() override {
    SignInFixture::SetUp();
    store().setSAccount(std::string("alice"));
    store().setSPwd(std::string(Organisation::kDefaultTestPassword));
  }
  std::vector<ServerRequest> sendings() { return korp().requestsFor("/auth1", "sendauthvcode"); }
};

TEST_F(SendCodeTest, TheLastDestinationGoesBackAsOldtelnum) {
  // The request was made with another password: the store's is sent.
  auto request = accountSignIn("alice", "typed-before");
  auto delegate = std::make_shared<RecordingLoginDelegate>();
  request->setLoginDelegate(delegate);

  ASSERT_TRUE(request->sendRequestSendAuthVcodeWithSms_OrEmail(true, false));
  ASSERT_EQ(sendings().size(), 1u);
  ServerRequest first = sendings()[0];
  EXPECT_EQ(first.query, (corvane::test::QueryList{{"method", "sendauthvcode"}}));
  EXPECT_EQ(first.path, "/v1/auth1");
  EXPECT_EQ(keysOf(first.json), (std::vector<std::string>{"account", "deviceinfo", "oldtelnum", "password"}));
  EXPECT_EQ(first.json["account"].stringValue(), "alice");
  EXPECT_EQ(first.json["oldtelnum"], ns::Value(""));
  EXPECT_EQ(keysOf(first.json["deviceinfo"]),
            (std::vector<std::string>{"devicetype", "name", "ostype", "udid", "version"}));
  EXPECT_FALSE(first.hasHeader("X-Request-MAC"));
  EXPECT_EQ(lines(first.json["password"].stringValue()).size(), 3u);
  EXPECT_EQ(decrypt(first.json["password"].stringValue()), Organisation::kDefaultTestPassword);

  const std::string destination = server().organisation().userByAccount("alice")->email;
  ASSERT_TRUE(store().authvcodeDic());
  EXPECT_EQ(*store().authvcodeDic(),
            (ns::Dictionary{{"authway", destination}, {"sendinterval", 60}, {"isduplicatesended", false}}));
  // The code screen is asked for once the main queue runs.
  EXPECT_EQ(delegate->codePage.load(), 0);
  ns::RunLoop::main().drain();
  EXPECT_EQ(delegate->codePage.load(), 1);
  EXPECT_FALSE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());

  // Every pair of flags sends the same body, with the destination named.
  const std::pair<bool, bool> flags[] = {{true, false}, {false, true}, {false, false}, {true, true}};
  for (auto [sms, email] : flags) {
    SCOPED_TRACE(std::to_string(sms) + std::to_string(email));
    korp().clearRequests();
    ASSERT_TRUE(request->sendRequestSendAuthVcodeWithSms_OrEmail(sms, email));
    ASSERT_EQ(sendings().size(), 1u);
    ServerRequest again = sendings()[0];
    EXPECT_EQ(again.target, first.target);
    EXPECT_EQ(again.json["oldtelnum"].stringValue(), destination);
    EXPECT_EQ(again.json["account"], first.json["account"]);
    EXPECT_EQ(again.json["deviceinfo"], first.json["deviceinfo"]);
    EXPECT_EQ(decrypt(again.json["password"].stringValue()), Organisation::kDefaultTestPassword);
    EXPECT_EQ((*store().authvcodeDic())["isduplicatesended"], ns::Value(true));
  }

  // A successful sign-in empties the destination: the next sending names none.
  LoginResult out;
  signInAndWait(accountSignIn("alice", Organisation::kDefaultTestPassword), out);
  ASSERT_TRUE(out.result);
  korp().clearRequests();
  ASSERT_TRUE(request->sendRequestSendAuthVcodeWithSms_OrEmail(false, true));
  ASSERT_EQ(sendings().size(), 1u);
  EXPECT_EQ(sendings()[0].json["oldtelnum"], ns::Value(""));
}

TEST_F(SendCodeTest, OfflineTheCallEndsAtOnceWithNo) {
  store().setAuthvcodeDic(ns::Dictionary{{"authway", "alice@corvane.test"}, {"sendinterval", 60}});
  store().setSIsAvailableNetwork(false);
  auto request = accountSignIn("alice", Organisation::kDefaultTestPassword);
  auto delegate = std::make_shared<RecordingLoginDelegate>();
  request->setLoginDelegate(delegate);
  EXPECT_FALSE(request->sendRequestSendAuthVcodeWithSms_OrEmail(true, false));
  EXPECT_TRUE(sendings().empty());
  EXPECT_EQ(notices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  EXPECT_EQ(delegate->codePage.load(), 0);
  // The destination stays; the resend interval is emptied on every failure.
  EXPECT_EQ(*store().authvcodeDic(), (ns::Dictionary{{"authway", "alice@corvane.test"}, {"sendinterval", ""}}));
}

TEST_F(SendCodeTest, ARefusedSendingFromTheCodeScreenReturnsToTheSignInScreen) {
  store().setAuthvcodeDic(ns::Dictionary{{"authway", "alice@corvane.test"}, {"sendinterval", 60}});
  store().setIsLoginPage(false);
  store().setSPwd(std::string("changed-meanwhile"));
  auto request = accountSignIn("alice", Organisation::kDefaultTestPassword);
  auto delegate = std::make_shared<RecordingLoginDelegate>();
  request->setLoginDelegate(delegate);
  EXPECT_FALSE(request->sendRequestSendAuthVcodeWithSms_OrEmail(true, false));
  EXPECT_EQ(notices(), std::vector<std::string>{"验证失败，您的账号密码可能被修改，请返回登录重试|哭脸"});
  EXPECT_EQ(delegate->backToLogin.load(), 1);
  EXPECT_EQ(delegate->codePage.load(), 0);
  EXPECT_EQ(*store().authvcodeDic(), (ns::Dictionary{{"authway", ""}, {"sendinterval", ""}}));
}

// The server took the ask without naming where the code went: YES, nothing
// kept, no code screen, nothing told.
TEST_F(SendCodeTest, AnAnswerWithoutABodyIsYesChangesNothingAndTellsNothing) {
  store().setAuthvcodeDic(ns::Dictionary{{"authway", "alice@corvane.test"}});
  korp().failWith("/auth1", "sendauthvcode", 200);
  auto request = accountSignIn("alice", Organisation::kDefaultTestPassword);
  auto delegate = std::make_shared<RecordingLoginDelegate>();
  request->setLoginDelegate(delegate);
  EXPECT_TRUE(request->sendRequestSendAuthVcodeWithSms_OrEmail(false, false));
  ns::RunLoop::main().drain();
  ASSERT_TRUE(store().authvcodeDic());
  EXPECT_EQ(*store().authvcodeDic(), (ns::Dictionary{{"authway", "alice@corvane.test"}}));
  EXPECT_EQ(delegate->codePage.load(), 0);
  EXPECT_EQ(notices(), std::vector<std::string>{});
}

// A page in place of the server's answer is no code sent, and so is a
// destination under another status than 200: the server's failure is told,
// nothing is kept and no code screen opens (the sign-in's own page, read by
// another row of the same class, tells nothing: SignInRequestTest).
TEST_F(SendCodeTest, APageIsNoCodeSentAndIsTold) {
  const struct {
    const char* name;
    long status;
    ns::Value body;
    const char* type;
    std::string told;
  } cases[] = {
      {"a page", 200, ns::Value("<!DOCTYPE html><html><body>portal</body></html>"), "text/html",
       std::string(ErrorTables::kSignInFailedText) + "|哭脸"},
      {"a destination under 201", 201, ns::Value(ns::Dictionary{{"authway", "138****0000"}, {"sendinterval", 60}}),
       "application/json", "无法连接服务器|哭脸"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = notices().size();
    store().setAuthvcodeDic(ns::Dictionary{{"authway", "alice@corvane.test"}});
    korp().failWith("/auth1", "sendauthvcode", c.status, c.body, c.type);
    auto request = accountSignIn("alice", Organisation::kDefaultTestPassword);
    auto delegate = std::make_shared<RecordingLoginDelegate>();
    request->setLoginDelegate(delegate);
    EXPECT_FALSE(request->sendRequestSendAuthVcodeWithSms_OrEmail(false, false));
    ns::RunLoop::main().drain();
    EXPECT_EQ(delegate->codePage.load(), 0);
    ASSERT_TRUE(store().authvcodeDic());
    EXPECT_EQ((*store().authvcodeDic())["authway"].stringValue(), "alice@corvane.test");
    const std::vector<std::string> all = notices();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              std::vector<std::string>{c.told});
  }
}

}  // namespace
