// The token refresh: its request on the wire, the keep-alive sent only while
// signed in, the hand-over check on a given server, and the rows in which its
// check differs from the sign-in frame.
#include <string>
#include <vector>

#include "newgen/requests/account/PXDRefreshTokenRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/newgen/config/ConfigFixture.h"

namespace {

using Request = PXDRefreshTokenRequest;

class RefreshTokenTest : public ConfigFixture {
 protected:
  std::size_t refreshes() { return korp().requestsFor("/auth1", "refreshtoken").size(); }

  // Sends the keep-alive and waits until its answer has been handled.
  void keepAliveAndWait() {
    auto request = std::make_shared<Request>();
    EXPECT_FALSE(request->sendRequestNativeSync());
    waitFor([&] { return !isLive(request.get()); });
  }
};

TEST_F(RefreshTokenTest, BuildCarriesUserAndTokenInThePrettySortedBodyOnly) {
  signInAlice();
  auto request = std::make_shared<Request>();
  ns::Array built = request->beforeSend();
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(built[0].stringValue(),
            "http://127.0.0.1:" + std::to_string(korp().port()) + "/v1/auth1?method=refreshtoken");
  EXPECT_EQ(built[1].dictionary(),
            (ns::Dictionary{{"tokenid", aliceToken_}, {"expirestype", 2}, {"userid", aliceId_}}));
  EXPECT_TRUE(isLive(request.get()));

  // The explicit-server form reads none of the session's values.
  ns::URLRequest handOver = std::make_shared<Request>()->getMutableURLRequtestUserID_tokenID_ip_port_useHttps(
      "u-9", "t-9", "10.1.2.3", 9998, false);
  EXPECT_EQ(handOver.URL()->absoluteString(), "http://10.1.2.3:9998/v1/auth1?method=refreshtoken");
  EXPECT_EQ(handOver.HTTPMethod(), "POST");
  EXPECT_DOUBLE_EQ(handOver.timeoutInterval(), 3);
  ASSERT_TRUE(handOver.HTTPBody());
  const std::string text(handOver.HTTPBody()->begin(), handOver.HTTPBody()->end());
  EXPECT_EQ(text, "{\n  \"expirestype\" : 2,\n  \"tokenid\" : \"t-9\",\n  \"userid\" : \"u-9\"\n}");
  EXPECT_EQ(std::make_shared<Request>()
                ->getMutableURLRequtestUserID_tokenID_ip_port_useHttps("u", "t", "10.1.2.3", -1, true)
                .URL()
                ->absoluteString(),
            "https://10.1.2.3/v1/auth1?method=refreshtoken");
}

TEST_F(RefreshTokenTest, KeepAliveGoesOutOnlyWhileSignedIn) {
  // Signed out: nothing is sent, also with ids left in the request manager.
  auto manager = PXDRequestManager::sharedManager();
  manager->setUserID(std::string("u"));
  manager->setTokenID(std::string("t"));
  store().setSFlagIsLogin(false);
  EXPECT_FALSE(Request::refreshWhileSignedIn());

  signInAlice();
  EXPECT_TRUE(Request::refreshWhileSignedIn());
  waitFor([&] { return refreshes() == 1; });
  const auto sent = korp().requestsFor("/auth1", "refreshtoken").front();
  EXPECT_EQ(sent.httpMethod, "POST");
  EXPECT_EQ(sent.target, "/v1/auth1?method=refreshtoken");
  EXPECT_EQ(sent.json["tokenid"].stringValue(), aliceToken_);
  EXPECT_EQ(sent.json["userid"].stringValue(), aliceId_);
  EXPECT_EQ(sent.json["expirestype"], ns::Value(2));

  // Without a token nothing is built or sent, whatever the flag says.
  manager->setTokenID(std::nullopt);
  EXPECT_FALSE(Request::refreshWhileSignedIn());
  auto unsent = std::make_shared<Request>();
  EXPECT_FALSE(unsent->sendRequestNativeSync());
  EXPECT_FALSE(isLive(unsent.get()));
  EXPECT_EQ(refreshes(), 1u);
  EXPECT_TRUE(performer_->calls().empty());
}

TEST_F(RefreshTokenTest, KeepAliveSuccessChangesNothingAndAnErrorAnswerIsAFailure) {
  signInAlice();
  keepAliveAndWait();
  EXPECT_EQ(refreshes(), 1u);
  EXPECT_TRUE(performer_->calls().empty());
  EXPECT_EQ(PXDRequestManager::sharedManager()->tokenID(), aliceToken_);

  // The decision on status-200 error answers: the check runs.
  korp().answerJSON("/auth1", "refreshtoken", ns::Value(ns::Dictionary{{"errcode", 401001}, {"errmsg", "expired"}}));
  keepAliveAndWait();
  EXPECT_EQ(performer_->calls(), std::vector<std::string>{"IPDisabled"});

  // The server's own refusal of a revoked token.
  performer_->clear();
  server().addConfigResources();
  server().organisation().signOut(aliceToken_);
  keepAliveAndWait();
  EXPECT_EQ(performer_->calls(), std::vector<std::string>{"IPDisabled"});
}

TEST_F(RefreshTokenTest, KeepAliveNetworkFailuresAreSilent) {
  signInAlice();
  korp().failWith("/auth1", "refreshtoken", 502, ns::Value("<html>bad gateway</html>"));
  keepAliveAndWait();
  korp().clearFaults();
  korp().dropConnections("/auth1", "refreshtoken");
  keepAliveAndWait();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  korp().clearFaults();
  store().setSPortKORP(1);  // nothing listens there
  keepAliveAndWait();
  EXPECT_TRUE(performer_->calls().empty());
  EXPECT_TRUE(notices().empty());
}

TEST_F(RefreshTokenTest, HandOverCheckIsValidOnlyForAnAnswerWithoutErrcode) {
  const std::string alice = server().organisation().userByAccount("alice")->id;
  const std::string token = server().signIn("alice");
  struct Case {
    const char* name;
    std::function<void()> serve;
    bool offline;
    bool valid;
    std::vector<std::string> checked;
    // Shown by the store so far.
    std::vector<std::string> notices;
  };
  const std::vector<Case> cases = {
      {"refreshed", [] {}, false, true, {}, {}},
      {"200 naming 401004",
       [this] {
         korp().answerJSON("/auth1", "refreshtoken",
                           ns::Value(ns::Dictionary{{"errcode", 401004}, {"errmsg", "disabled"}}));
       },
       false, false, {"InvalidDevice(nil)", "alert:提示|账户已被禁用，请联系管理员|好"}, {}},
      {"marked unreachable", [] {}, true, false, {}, {"无法连接服务器|哭脸"}},
      // Only a 200 is the token valid, and only one that brings a body.
      {"refreshed under 201",
       [this] { korp().answerJSON("/auth1", "refreshtoken", ns::Value(ns::Dictionary{}), 201); }, false, false,
       {}, {"无法连接服务器|哭脸"}},
      {"200 without a body", [this] { korp().failWith("/auth1", "refreshtoken", 200); }, false, false, {}, {"无法连接服务器|哭脸"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().addConfigResources();
    c.serve();
    performer_->clear();
    store().setSIsAvailableNetwork(!c.offline);
    auto request = std::make_shared<Request>();
    std::optional<bool> valid;
    request->runHandOverCheck(
        request->getMutableURLRequtestUserID_tokenID_ip_port_useHttps(alice, token, "127.0.0.1", korp().port(), false),
        [&](bool v) { ns::DispatchQueue::main()->async([&valid, v] { valid = v; }); });
    waitFor([&] { return valid.has_value(); });
    EXPECT_EQ(*valid, c.valid);
    EXPECT_EQ(performer_->calls(), c.checked);
    EXPECT_EQ(notices(), c.notices);
  }
}

TEST_F(RefreshTokenTest, CheckRowsThatDifferFromTheSignInFrame) {
  struct Case {
    long long code;
    bool signedIn;
    std::vector<std::string> checked;
  };
  const std::string ipRange = "alert:提示|您受到IP网段限制，无法继续登录，\n请联系管理员|好";
  const std::vector<Case> cases = {
      {401001, true, {"IPDisabled"}},
      {401003, true, {}},
      {401009, true, {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
      {401010, true, {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}},
      {401011, true, {"LogoutWithoutClearCache", "alert:提示|当前设备无法登录，请使用绑定的设备登录或联系管理员|好"}},
      {401012, true, {}},
      {401014, true, {}},
      {401015, true, {}},
      {401017, true, {}},
      {401020, true, {"alert:提示|账户已被锁定，锁定后的一小时内无法登录，请稍后重试|好"}},
      {401031, true, {"LogoutWithoutClearCache", ipRange}},
      {401033, true, {"LogoutWithoutClearCache", "alert:提示|管理员已禁止此类客户端登录|好"}},
      {401033, false, {}},
      {401036, true, {"LogoutWithoutClearCache", "alert:提示|您所在的网络环境已改变，请重新登录|好"}},
      {401037, true, {"alert:提示|服务器的原话|好"}},
      {403171, true, {}},
      {404006, true, {}},
      {404027, true, {"LogoutWithoutClearCache", "notice:服务器资源不足，无法访问|哭脸"}},
      {500001, true, {"notice:无法连接服务器|哭脸"}},
      {499999, true, {"alert:提示|服务器的原话|好"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.signedIn ? " signed in" : " signed out"));
    performer_->clear();
    performer_->signedIn = c.signedIn;
    auto request = std::make_shared<Request>();
    request->checkDataException_withResponse_withError(errorBody(c.code), status(401), nullptr);
    EXPECT_EQ(performer_->calls(), c.checked);
  }
  // The two texts kept on the request.
  auto request = std::make_shared<Request>();
  request->checkDataException_withResponse_withError(errorBody(401010), status(401), nullptr);
  EXPECT_EQ(request->strDeviceMsg(), std::string("远程擦除数据成功，请重新登录"));
  request->checkDataException_withResponse_withError(errorBody(401006, "x"), status(401), nullptr);
  EXPECT_EQ(request->errorMessage(), std::string("账号或密码不正确"));
  // A time-out on the cellular network says nothing either.
  performer_->clear();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  request->checkDataException_withResponse_withError(std::nullopt, nullptr, urlError(ns::NSURLErrorTimedOut));
  EXPECT_TRUE(performer_->calls().empty());
}

}  // namespace
