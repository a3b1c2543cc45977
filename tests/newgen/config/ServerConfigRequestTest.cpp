// The configuration request's forms on the wire, its waiting send against
// the local server, afterSend and the rows its check has of its own.
#include <functional>
#include <string>
#include <vector>

#include "common/errors/ErrorTables.h"
#include "common/errors/KMRequestExceptions.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "tests/newgen/config/ConfigFixture.h"

namespace {

using ConfigRequest = PXDGetServerConfigRequest;

// Exercises the configuration request from the URL it builds to the messages its failures produce.
// The fixture signs a user in against a local server, and the tests then build the request, send
// it in its waiting form, or hand answers straight to afterSend and to the check. What the check
// does is read back from performer_ as an ordered list of calls, so both the steps and their order
// are compared. Tests that go through rows clear that list before each row, since it would
// otherwise still hold the calls of the row before.
class ServerConfigRequestTest : public ConfigFixture {
 protected:
  // Uses korpPort_, so it gives a usable address only after SetUp has stored the port.
  std::string korpBase() const { return "http://127.0.0.1:" + std::to_string(korpPort_) + "/v1/auth1"; }
  void SetUp() override {
    ConfigFixture::SetUp();
    korpPort_ = korp().port();
    // Signed in on a server that drops "userid": the configuration still
    // carries neither user nor token.
    signInAlice();
  }

  // Sends the waiting form from another thread while the test moves the
  // clock; the result once it came.
  struct Waiting {
    // Set after config has been written. A thread that sees true here may then read config without
    // a lock.
    std::atomic<bool> done{false};
    // Not guarded by itself: read it only once done is true. Empty then means that the send gave
    // no record.
    std::optional<ns::Dictionary> config;
  };
  // The send blocks its thread until an answer or a time-out, and the time-out needs the test to
  // advance the clock, so the two cannot share a thread. The shared pointer is captured by value
  // and keeps the result alive even if the test leaves early.
  std::shared_ptr<Waiting> sendWaitingInBackground(std::function<std::optional<ns::Dictionary>()> send) {
    auto waiting = std::make_shared<Waiting>();
    ns::DispatchQueue::global()->async([waiting, send] {
      waiting->config = send();
      waiting->done.store(true);
    });
    return waiting;
  }

  int korpPort_ = 0;
};

TEST_F(ServerConfigRequestTest, EveryFormBuildsTheOneBodylessGetconfigPost) {
  struct Case {
    const char* name;
    std::function<ns::URLRequest()> build;
    std::string url;
    double timeout;
  };
  const std::string session = korpBase() + "?method=getconfig";
  // Port 0 falls back to the session's port and any other value replaces it. The explicit form
  // takes everything from its arguments: -1 leaves the port out of the URL, even though that
  // request was made with 9998, and the flag picks https or http.
  const std::vector<Case> cases = {
      {"plain init", [] { return *std::make_shared<ConfigRequest>()->sendRequestNativeSync(); }, session, 15},
      {"port 0 is the session's", [] { return *ConfigRequest::initWithPort(0)->sendRequestNativeSync(); }, session, 15},
      {"port 9998 whatever the session's",
       [] { return *ConfigRequest::initWithPort(9998)->sendRequestNativeSync(); },
       "http://127.0.0.1:9998/v1/auth1?method=getconfig", 15},
      {"checking runner's builder",
       [] { return *std::make_shared<ConfigRequest>()->creatURLRequestWithFlag(std::string("unused")); }, session, 15},
      {"explicit server without port, the port field unused",
       [] { return ConfigRequest::initWithPort(9998)->getMutableURLRequtestIp_port_useHttps("10.1.2.3", -1, true); },
       "https://10.1.2.3/v1/auth1?method=getconfig", 15},
      {"explicit server and port",
       [] { return std::make_shared<ConfigRequest>()->getMutableURLRequtestIp_port_useHttps("10.1.2.3", 9443, false); },
       "http://10.1.2.3:9443/v1/auth1?method=getconfig", 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ns::URLRequest built = c.build();
    // Stops the test before the next line reads through a missing URL.
    ASSERT_TRUE(built.URL());
    EXPECT_EQ(built.URL()->absoluteString(), c.url);
    EXPECT_EQ(built.HTTPMethod(), "POST");
    EXPECT_FALSE(built.HTTPBody());
    EXPECT_TRUE(built.allHTTPHeaderFields().empty());
    EXPECT_DOUBLE_EQ(built.timeoutInterval(), c.timeout);
  }
}

TEST_F(ServerConfigRequestTest, EveryBuildListsTheRequestOnceMoreAndAfterSendTakesItOut) {
  auto request = std::make_shared<ConfigRequest>();
  request->sendRequestNativeSync();
  request->creatURLRequestWithFlag(std::nullopt);
  // Two builds by different routes give two entries for the same request; beforeSend builds once
  // more and makes it three.
  EXPECT_EQ(liveCount(request.get()), 2u);
  EXPECT_EQ(request->beforeSend().size(), 1u);
  EXPECT_EQ(liveCount(request.get()), 3u);

  auto answer = request->afterSend(body("{\"server_version\":\"6.0.7\"}"));
  ASSERT_TRUE(answer && answer->isDictionary());
  EXPECT_EQ(answer->dictionary().get("server_version").stringValue(), "6.0.7");
  // One afterSend is enough, although the request had been listed three times.
  EXPECT_FALSE(isLive(request.get()));

  // Without data it reads what the request received; no JSON is nothing.
  request->setReceivedData(*body("<html>"));
  EXPECT_FALSE(request->afterSend(std::nullopt));
}

TEST_F(ServerConfigRequestTest, AfterSendRaisesTheProductionErrorForAnErrorAnswer) {
  auto request = std::make_shared<ConfigRequest>();
  request->sendRequestNativeSync();
  try {
    request->afterSend(body("{\"errcode\":401001,\"errmsg\":\"m\",\"causemsg\":\"token expired\"}"));
    // Without this line the test would pass when afterSend returned normally, because the
    // expectations stand only in the handler.
    FAIL() << "no error raised";
  } catch (const KMRequestProductionException& e) {
    // This name is a text of its own and differs from the C++ class name, so code that compares
    // names must use this spelling.
    EXPECT_EQ(e.name(), "yvRequestProductionException");
    // "causemsg" is preferred to "errmsg": the reason is "token expired" and not "m".
    EXPECT_EQ(e.reason(), "token expired");
    EXPECT_EQ(e.userInfo().get("errorCode"), ns::Value(401001));
  }
  // The request has left the list even though afterSend ended by throwing.
  EXPECT_FALSE(isLive(request.get()));
}

TEST_F(ServerConfigRequestTest, WaitingFormReturnsTheServersRecordAndSendsNoUserOrToken) {
  auto config = std::make_shared<ConfigRequest>()->sendRequestNativeSyncNew();
  ASSERT_TRUE(config);
  EXPECT_EQ(*config, server().serverConfig());

  auto sent = korp().requestsFor("/auth1", "getconfig");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].httpMethod, "POST");
  // The whole target is compared, so a user id or token added to the query would show, even though
  // SetUp signed a user in.
  EXPECT_EQ(sent[0].target, "/v1/auth1?method=getconfig");
  EXPECT_TRUE(sent[0].body.empty());
  // A good answer does not go through the check at all. Had it run, "network:1" would be here, as
  // it is for the passing 200 row in CheckRowsOfItsOwn.
  EXPECT_TRUE(performer_->calls().empty());
}

TEST_F(ServerConfigRequestTest, WaitingFormFailuresReturnNothingAfterTheCheck) {
  struct Case {
    const char* name;
    std::function<void()> serve;
    bool signedIn;
    std::vector<std::string> checked;
  };
  // The same 401001 answer gives two results: IPDisabled is called either way, but the alert
  // follows only when signed in. A code the check does not know is shown with the server's own
  // "errmsg", here "x".
  const std::vector<Case> cases = {
      {"500 with 500001",
       [this] { korp().answerError("/auth1", "getconfig", 500, 500001, "internal"); }, true,
       {"network:1", "notice:无法连接服务器|哭脸"}},
      // The decision on status-200 error answers: a failure, told by the check.
      {"200 with 401001 before sign-in",
       [this] { korp().answerJSON("/auth1", "getconfig", ns::Value(ns::Dictionary{{"errcode", 401001}, {"errmsg", "m"}})); },
       false, {"network:1", "IPDisabled"}},
      {"200 with 401001 signed in",
       [this] { korp().answerJSON("/auth1", "getconfig", ns::Value(ns::Dictionary{{"errcode", 401001}, {"errmsg", "m"}})); },
       true, {"network:1", "IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
      {"200 with an unknown code",
       [this] { korp().answerJSON("/auth1", "getconfig", ns::Value(ns::Dictionary{{"errcode", 499999}, {"errmsg", "x"}})); },
       true, {"network:1", "alert:提示|x|好"}},
      {"502 page", [this] { korp().failWith("/auth1", "getconfig", 502, ns::Value("<html>bad gateway</html>")); }, true,
       {"network:1", "notice:无法连接服务器|哭脸"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Faults stay in force until cleared, which also lets the second fetch in each row meet the
    // same answer as the first.
    korp().clearFaults();
    c.serve();
    performer_->clear();
    performer_->signedIn = c.signedIn;
    EXPECT_FALSE(std::make_shared<ConfigRequest>()->sendRequestNativeSyncNew());
    EXPECT_EQ(performer_->calls(), c.checked);
    // The data store's waiting fetch is the same send.
    performer_->clear();
    EXPECT_FALSE(store().getServerConfig());
    EXPECT_EQ(performer_->calls(), c.checked);
  }
}

// An answer that is no JSON gives nothing, and nothing is told.
TEST_F(ServerConfigRequestTest, WaitingFormGivesNothingForAnAnswerThatIsNoJSONAndTellsNothing) {
  korp().on("/auth1", "getconfig", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("not json");
  });
  EXPECT_FALSE(std::make_shared<ConfigRequest>()->sendRequestNativeSyncNew());
  // Not even "network:1" is recorded, so the check was not run. An HTML page with status 502, in
  // the test above, does reach it.
  EXPECT_EQ(performer_->calls(), std::vector<std::string>{});
}

TEST_F(ServerConfigRequestTest, WaitingFormIsAnsweredAtOnceWhileTheServerIsMarkedUnreachable) {
  store().setSIsAvailableNetwork(false);
  EXPECT_FALSE(std::make_shared<ConfigRequest>()->sendRequestNativeSyncNew());
  // The runner's notice is the only one; the check adds nothing shown.
  EXPECT_EQ(notices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  EXPECT_EQ(performer_->calls(), std::vector<std::string>{"network:1"});
  // The send ends before anything goes out, so the server has seen no request.
  EXPECT_TRUE(korp().requestsFor("/auth1", "getconfig").empty());
}

TEST_F(ServerConfigRequestTest, WaitingFormTimesOutAfterSevenSeconds) {
  struct Case {
    ns::NetworkKind network;
    std::vector<std::string> checked;
  };
  // On the cellular network the time-out marks the server unreachable too.
  const std::vector<Case> cases = {
      {ns::NetworkKind::WiFi, {"network:1", "notice:无法连接服务器|哭脸"}},
      {ns::NetworkKind::Cellular, {"network:1", "network:0", "notice:您的请求已超时|哭脸"}},
  };
  for (const auto& c : cases) {
    performer_->clear();
    // The mark must be true before sending. Otherwise the request would be answered at once, as in
    // the test above, and would never reach the server to be held.
    store().setSIsAvailableNetwork(true);
    kit::Reachability::setDeviceNetwork(c.network);
    auto hold = korp().hold("/auth1", "getconfig");
    auto waiting = sendWaitingInBackground([] { return std::make_shared<ConfigRequest>()->sendRequestNativeSyncNew(); });
    // Time moves only once the request has arrived; advancing earlier could happen before the wait
    // had begun.
    ASSERT_TRUE(hold.waitUntilHeld(1));
    ns::Clock::advance(6.5);
    // Runs whatever the advance made due on the main loop, so that a time-out coming too early
    // would show in the next check.
    ns::RunLoop::main().drain();
    EXPECT_FALSE(waiting->done.load());
    // 6.5 and 1.0 make 7.5 seconds, so the two steps bracket the limit of seven. This is well
    // under the 15 seconds that the built request itself carries.
    ns::Clock::advance(1.0);
    waitFor([&] { return waiting->done.load(); });
    EXPECT_FALSE(waiting->config);
    EXPECT_EQ(performer_->calls(), c.checked);
    hold.release();
  }
}

TEST_F(ServerConfigRequestTest, CheckRowsOfItsOwn) {
  struct Case {
    const char* name;
    std::optional<ns::Data> data;
    long status;
    ns::ErrorPtr error;
    ns::NetworkKind network;
    bool signedIn;
    std::vector<std::string> checked;
  };
  // These rows call the check directly, without a server, which allows combinations such as a 301
  // with neither data nor error. The two 401 codes differ in the sign-out they cause: 401051 calls
  // IPDisabled, 401011 calls LogoutWithoutClearCache. For 400003 only the alert comes, with the
  // server's text.
  const std::vector<Case> cases = {
      {"no network", std::nullopt, 0, urlError(ns::NSURLErrorNotConnectedToInternet), ns::NetworkKind::None, false,
       {"network:1", "notice:网络连接失败|哭脸"}},
      {"200 without errcode passes", body("{}"), 200, nullptr, ns::NetworkKind::WiFi, false, {"network:1"}},
      {"no data, no error", std::nullopt, 301, nullptr, ns::NetworkKind::WiFi, false, {"network:1"}},
      {"400003 is no sign-out here", errorBody(400003, "not supported"), 400, nullptr, ns::NetworkKind::WiFi, false,
       {"network:1", "alert:提示|not supported|好"}},
      {"401051 in the old store's words", errorBody(401051), 401, nullptr, ns::NetworkKind::WiFi, true,
       {"network:1", "IPDisabled", "alert:提示|管理员已关闭身份证号登录，请重新登录|好"}},
      {"401011 keeps the cache", errorBody(401011), 401, nullptr, ns::NetworkKind::WiFi, true,
       {"network:1", "LogoutWithoutClearCache", "alert:提示|当前设备无法登录，请使用绑定的设备登录或联系管理员|好"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    performer_->clear();
    performer_->signedIn = c.signedIn;
    // The device's network is an input of the check too: with none, the notice speaks of the
    // network connection and not of the server.
    kit::Reachability::setDeviceNetwork(c.network);
    auto request = std::make_shared<ConfigRequest>();
    request->checkDataException_withResponse_withError(c.data, status(c.status), c.error);
    EXPECT_EQ(performer_->calls(), c.checked);
  }
}

}  // namespace
