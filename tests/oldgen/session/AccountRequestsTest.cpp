// The old account requests against the old local Corvane: the sign-in's
// bodies as the server decrypts them, its two sends and the answers they
// hand on, the configuration, refresh and erase-acknowledgement requests'
// wire forms, and the response check of each member as a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "common/errors/ErrorTables.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/requests/account/KMDeviceOperationRequest.h"
#include "oldgen/requests/account/KMGetServerConfigRequest.h"
#include "oldgen/requests/account/KMLoginRequest.h"
#include "oldgen/requests/account/KMRefreshTokenRequest.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URLResponse.h"
#include "platform/uikit/Device.h"
#include "tests/oldgen/session/OldSignInFixture.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

class OldSignIn : public OldSignInFixture {
 protected:
  // What the asynchronous send's completion was given, once it has run.
  struct AsyncAnswer {
    int calls = 0;
    std::optional<ns::Value> result, errorAnswer;
  };
  AsyncAnswer sendAsync(const std::shared_ptr<KMLoginRequest>& request) {
    AsyncAnswer got;
    request->sendAsyncRequestWithCompletion([&got](std::optional<ns::Value> r, std::optional<ns::Value> e) {
      ++got.calls;
      got.result = std::move(r);
      got.errorAnswer = std::move(e);
    });
    waitFor([&] { return got.calls > 0; });
    ns::RunLoop::main().drain();
    return got;
  }
};

class CountingLoginDelegate : public KMLoginDelegate {
 public:
  void KMLoginRequestDidFinished(const std::shared_ptr<KMLoginRequest>&) override { finished.fetch_add(1); }
  std::atomic<int> finished{0};
};

TEST_F(OldSignIn, AnAccountSignInSendsTheOldBodyAndGetsTheSession) {
  auto request = KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, "Secret-42", "abcd", "vcode-1");
  auto delegate = std::make_shared<CountingLoginDelegate>();
  request->setLoginDelegate(delegate);
  auto answer = request->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["userid"].stringValue(), user_.id);
  EXPECT_FALSE((*answer)["tokenid"].stringValue().empty());
  EXPECT_EQ(delegate->finished.load(), 1);
  EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty()) << "the answer takes it off the live list";

  auto sent = korp().requestsFor("/auth1", "getnew");
  ASSERT_EQ(sent.size(), 1u);
  const ns::Value& body = sent[0].json;
  EXPECT_EQ(keysOf(body), (std::vector<std::string>{"account", "deviceinfo", "password", "vcodeinfo"}));
  EXPECT_EQ(body["vcodeinfo"], ns::Value(ns::Dictionary{{"ismodify", false}, {"uuid", "vcode-1"}, {"vcode", "abcd"}}));
  EXPECT_EQ(lineLengths(body["password"].stringValue()), (std::vector<std::size_t>{64, 64, 44}));
  EXPECT_EQ(decrypt(body["password"].stringValue()), "Secret-42");
  EXPECT_EQ(body["deviceinfo"]["ostype"].integerValue(), 1);
  EXPECT_EQ(sent[0].header("X-Request-MAC"), body["deviceinfo"]["udid"].stringValue());
  EXPECT_EQ(sent[0].header("X-Request-MAC"), ui::Device::currentDevice().identifierForVendor());

  // Each build encrypts the clear password afresh.
  auto first = request->beforeSend(), second = request->beforeSend();
  ASSERT_TRUE(first && second);
  const std::string a = first->at(1).dictionary().get("password").stringValue();
  const std::string b = second->at(1).dictionary().get("password").stringValue();
  EXPECT_NE(a, b);
  EXPECT_EQ(decrypt(a), "Secret-42");
  EXPECT_EQ(decrypt(b), "Secret-42");
}

TEST_F(OldSignIn, WithoutAnImageCodeTheCodeMembersAreEmpty) {
  auto request = KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, "Secret-42", "", "");
  ASSERT_TRUE(request->sendRequestNativeSyncResult());
  auto sent = korp().requestsFor("/auth1", "getnew");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json["vcodeinfo"], ns::Value(ns::Dictionary{{"ismodify", false}, {"uuid", ""}, {"vcode", ""}}));
}

TEST_F(OldSignIn, ATicketSignInSendsTheTicketUnchanged) {
  const ns::Dictionary ticket{{"ticket", corvane().issueTicket(kAccount)}, {"service", "https://sso.example/cb"}};
  auto request = KMLoginRequest::initWithTicket(ticket);
  auto answer = request->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["userid"].stringValue(), user_.id);
  auto sent = korp().requestsFor("/auth1", "getbyticket");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json, ns::Value(ticket));
}

// A refusal runs the check and hands its answer on: the server's refusal,
// and a session under another status than 200, which opens none.
TEST_F(OldSignIn, ARefusedSignInRunsTheCheckAndHandsTheErrorAnswerOn) {
  const ns::Value session(ns::Dictionary{{"userid", user_.id}, {"tokenid", "T-201"}});
  const struct {
    const char* name;
    const char* password;
    std::function<void()> arrange;
    const char* key;
    ns::Value value;
    std::vector<std::string> told;
  } cases[] = {
      {"wrong password", "wrong", [] {}, "errcode", ns::Value(401003), {"alert:提示|账号或密码不正确|好"}},
      {"a session under 201", "Secret-42", [&] { korp().failWith("/auth1", "getnew", 201, session); }, "tokenid",
       ns::Value("T-201"), {"notice:无法连接服务器|哭脸"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korp().clearFaults();
    performer().calls.clear();
    c.arrange();
    auto delegate = std::make_shared<CountingLoginDelegate>();
    auto request = KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, c.password, "", "");
    request->setLoginDelegate(delegate);
    const AsyncAnswer got = sendAsync(request);
    EXPECT_EQ(got.calls, 1);
    EXPECT_FALSE(got.result);
    ASSERT_TRUE(got.errorAnswer);
    EXPECT_EQ((*got.errorAnswer)[c.key], c.value);
    EXPECT_EQ(performer().recorded(), c.told);
    EXPECT_EQ(delegate->finished.load(), 0);

    performer().calls.clear();
    EXPECT_FALSE(KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, c.password, "", "")->sendRequestNativeSyncResult());
    ns::RunLoop::main().drain();
    EXPECT_EQ(performer().recorded(), c.told);
    EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty());
  }
  // A ticket sign-in under 201 opens no session either.
  korp().clearFaults();
  korp().failWith("/auth1", "getbyticket", 201, session);
  EXPECT_FALSE(KMLoginRequest::initWithTicket(ns::Dictionary{{"ticket", corvane().issueTicket(kAccount)}})
                   ->sendRequestNativeSyncResult());
  EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty());
  korp().clearFaults();
}

// A 200 carrying the server's error object is its refusal: no result, the
// code's row tells it (the wrong password's alert), and the asynchronous
// caller gets the refusal to read the code from.
TEST_F(OldSignIn, AnErrcodeUnderStatus200IsNoResultAndToldByItsRow) {
  korp().on("/auth1", "getnew", [](const ServerRequest&, ServerResponse& out) {
    out.jsonText(R"({"errcode":401003,"causemsg":"bad"})", 200);
  });
  const std::vector<std::string> told{"alert:提示|账号或密码不正确|好"};
  auto request = KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, "Secret-42", "", "");
  EXPECT_FALSE(request->sendRequestNativeSyncResult());
  ns::RunLoop::main().drain();
  EXPECT_EQ(performer().recorded(), told);
  performer().calls.clear();
  const AsyncAnswer got = sendAsync(request);
  EXPECT_FALSE(got.result);
  ASSERT_TRUE(got.errorAnswer);
  EXPECT_EQ((*got.errorAnswer)["errcode"].integerValue(), 401003);
  EXPECT_EQ(performer().recorded(), told);
  EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty());
}

// Whatever ends a sign-in, neither send leaves it on the live list: a
// refusal of either status, an answer that opens no session, a connection
// dropped, a server that is gone.
TEST_F(OldSignIn, EveryWayASignInEndsTakesItOffTheLiveList) {
  const struct {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"refused", [&] { korp().failWith("/auth1", "getnew", 401, ns::Value(ns::Dictionary{{"errcode", 401003}})); }},
      {"refused under 200", [&] { korp().failWith("/auth1", "getnew", 200, ns::Value(ns::Dictionary{{"errcode", 401003}})); }},
      {"no session", [&] { korp().failWith("/auth1", "getnew", 200, ns::Value(ns::Dictionary{})); }},
      {"server failure", [&] { korp().failWith("/auth1", "getnew", 500, ns::Value("<html>down</html>"), "text/html"); }},
      {"dropped", [&] { korp().dropConnections("/auth1", "getnew"); }},
      {"signed in", [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    korp().clearFaults();
    c.arrange();
    KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, "Secret-42", "", "")->sendRequestNativeSyncResult();
    EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty()) << "waited send";
    int calls = 0;
    KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, "Secret-42", "", "")
        ->sendAsyncRequestWithCompletion([&](std::optional<ns::Value>, std::optional<ns::Value>) { ++calls; });
    waitFor([&] { return calls > 0; });
    ns::RunLoop::main().drain();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty()) << "unwaited send";
  }
  korp().clearFaults();
}

// A 200 that opens no session (no JSON object, no token, no body) is no
// sign-in: both sends give no result and tell nothing (the sign-in's check
// does not run on a 200), and the request leaves the live list.
TEST_F(OldSignIn, AnAnswerThatOpensNoSessionIsNoResultAndTellsNothing) {
  const struct {
    const char* name;
    ns::Value body;
    const char* type;
  } cases[] = {
      {"empty object", ns::Value(ns::Dictionary{}), nullptr},
      {"user id only", ns::Value(ns::Dictionary{{"userid", user_.id}}), nullptr},
      {"empty token", ns::Value(ns::Dictionary{{"userid", user_.id}, {"tokenid", ""}}), nullptr},
      {"portal page", ns::Value("<!DOCTYPE html><html><body>portal</body></html>"), "text/html"},
      {"storage error", ns::Value("<?xml version=\"1.0\"?><Error><Code>InternalError</Code></Error>"),
       "application/xml"},
      {"empty body", ns::Value(std::string()), "application/json"},
  };
  const std::vector<std::string> told;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.type)
      korp().failWith("/auth1", "getnew", 200, c.body, c.type);
    else
      korp().failWith("/auth1", "getnew", 200, c.body);
    performer().calls.clear();
    EXPECT_FALSE(KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, "Secret-42", "", "")
                     ->sendRequestNativeSyncResult());
    EXPECT_EQ(performer().recorded(), told);

    performer().calls.clear();
    int calls = 0;
    std::optional<ns::Value> result;
    KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, "Secret-42", "", "")
        ->sendAsyncRequestWithCompletion([&](std::optional<ns::Value> r, std::optional<ns::Value>) {
          ++calls;
          result = std::move(r);
        });
    waitFor([&] { return calls > 0; });
    ns::RunLoop::main().drain();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);
    EXPECT_EQ(performer().recorded(), told);
    EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty());
    korp().clearFaults();
  }
  // The session itself still signs in.
  performer().calls.clear();
  auto answer = KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, "Secret-42", "", "")
                    ->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  EXPECT_FALSE((*answer)["tokenid"].stringValue().empty());
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldSignIn, APasswordTheKeyCannotTakeIsNotSent) {
  auto request = KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, std::string(200, 'x'), "", "");
  EXPECT_FALSE(request->sendRequestNativeSyncResult());
  EXPECT_TRUE(korp().requestsFor("/auth1", "getnew").empty());
  EXPECT_TRUE(KMRequestManager::sharedManager()->requests().empty());
}

// ---- configuration, refresh, erase acknowledgement

TEST_F(OldSignIn, TheConfigurationIsABodilessPostToTheAskedPort) {
  auto session = KMGetServerConfigRequest::init()->sendRequestNativeSync();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->HTTPMethod(), "POST");
  EXPECT_FALSE(session->HTTPBody());
  EXPECT_DOUBLE_EQ(session->timeoutInterval(), 15);
  EXPECT_NE(session->URLString().find(":" + std::to_string(korp().port()) + "/"), std::string::npos);
  auto other = KMGetServerConfigRequest::initWithPort(9998)->sendRequestNativeSync();
  EXPECT_NE(other->URLString().find("127.0.0.1:9998/"), std::string::npos);
  auto explicitServer = KMGetServerConfigRequest::init()->getMutableURLRequtestIp_port_useHttps("10.1.2.3", 9998, false);
  EXPECT_EQ(explicitServer.URLString().rfind("http://10.1.2.3:9998/", 0), 0u);

  auto config = KMGetServerConfigRequest::init()->sendRequestNativeSyncNew();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->get("server_version").stringValue(), corvane().options().serverVersion);
  auto sent = korp().requestsFor("/auth1", "getconfig");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].hasQuery("userid"));
  EXPECT_FALSE(sent[0].hasQuery("tokenid"));

  // Offline the session road answers at once, with its notice.
  store().setSIsAvailableNetwork(false);
  EXPECT_FALSE(KMGetServerConfigRequest::init()->sendRequestNativeSyncNew());
  EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), 1u);
  EXPECT_EQ(notices(), (std::vector<std::string>{"无法连接服务器|哭脸"}));
}

TEST_F(OldSignIn, TheRefreshCarriesTheSessionInItsBodyOrTheGivenOne) {
  const std::string token = corvane().organisation().signIn(user_.id);
  store().setSUserId(user_.id);
  store().setSTokenId(token);
  EXPECT_FALSE(KMRefreshTokenRequest::init()->sendRequestNativeSync()) << "nothing comes back";
  urltest::pollUntil([&] { return korp().requestsFor("/auth1", "refreshtoken").size() == 1 &&
                         KMRequestManager::sharedManager()->requests().empty(); });
  auto sent = korp().requestsFor("/auth1", "refreshtoken");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json, ns::Value(ns::Dictionary{{"expirestype", 2}, {"tokenid", token}, {"userid", user_.id}}));
  EXPECT_FALSE(sent[0].hasQuery("userid"));
  EXPECT_TRUE(performer().recorded().empty());

  auto handedOver = KMRefreshTokenRequest::init()->getMutableURLRequtestUserID_tokenID_ip_port_useHttps(
      "u-other", "t-other", "10.9.8.7", 4443, true);
  EXPECT_EQ(handedOver.URLString().rfind("https://10.9.8.7:4443/", 0), 0u);
  EXPECT_DOUBLE_EQ(handedOver.timeoutInterval(), 3);
}

// The refresh reads nothing of a 200, but one carrying an "errcode" is the
// server's refusal, told by the refresh's check; a page is not.
TEST_F(OldSignIn, TheRefreshIsJudgedByItsRowAnErrcodeUnder200IsToldAPageIsNot) {
  const std::string token = corvane().organisation().signIn(user_.id);
  store().setSUserId(user_.id);
  store().setSTokenId(token);
  const auto refreshOnce = [&](std::size_t sent) {
    performer().calls.clear();
    EXPECT_FALSE(KMRefreshTokenRequest::init()->sendRequestNativeSync());
    urltest::pollUntil([&] { return korp().requestsFor("/auth1", "refreshtoken").size() == sent &&
                           KMRequestManager::sharedManager()->requests().empty(); });
    ns::RunLoop::main().drain();
    return performer().recorded();
  };
  korp().failWith("/auth1", "refreshtoken", 200,
                  ns::Value(ns::Dictionary{{"errcode", 499999}, {"errmsg", "服务器忙"}}));
  const auto refused = refreshOnce(1);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused.front().find("服务器忙"), std::string::npos) << refused.front();
  korp().failWith("/auth1", "refreshtoken", 200, ns::Value("<html><body>portal</body></html>"), "text/html");
  EXPECT_TRUE(refreshOnce(2).empty());
  EXPECT_TRUE(KMRefreshTokenRequest::isRefreshed(RequestOutcome{
      ns::Data{}, std::make_shared<ns::HTTPURLResponse>("", 200, "", ns::HTTPHeaderFields()), nullptr}));
}

TEST_F(OldSignIn, TheEraseAcknowledgementNamesTheDevice) {
  store().setSUserId(std::string("u-1"));
  store().setSTokenId(std::string("t-1"));
  auto request = KMDeviceOperationRequest::init()->sendRequestNativeSync();
  ASSERT_TRUE(request);
  EXPECT_NE(request->URLString().find("method=onerasesuc"), std::string::npos);
  EXPECT_NE(request->URLString().find("userid=u-1"), std::string::npos);
  EXPECT_NE(request->URLString().find("tokenid=t-1"), std::string::npos);
  EXPECT_DOUBLE_EQ(request->timeoutInterval(), 3);
  auto body = ns::JSONSerialization::JSONObjectWithData_options_error(*request->HTTPBody(), 0);
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, ns::Value(ns::Dictionary{{"udid", ui::Device::currentDevice().identifierForVendor()}}));
}

// ---- the response checks

enum class Member { SignIn, ServerConfig, Refresh, DeviceOperation, OemConfig };

struct CheckCase {
  const char* name;
  Member member;
  const char* body;  // nullptr: no answer data
  int status;
  long transportError;  // 0: none
  std::optional<std::string> requestFlag;
  std::vector<std::string> calls;
};

std::shared_ptr<KMBaseRequest> memberRequest(Member member) {
  switch (member) {
    case Member::SignIn:
      return KMLoginRequest::initWithAccount_password_vcode_uuid(OldSignInFixture::kAccount, "x", "", "");
    case Member::ServerConfig:
      return KMGetServerConfigRequest::init();
    case Member::Refresh:
      return KMRefreshTokenRequest::init();
    case Member::DeviceOperation:
      return KMDeviceOperationRequest::init();
    case Member::OemConfig:
      return std::make_shared<KMBaseRequest>();
  }
  return nullptr;
}

class OldAccountChecks : public OldSignInFixture {
 protected:
  // The member's check of what the local server answered (or of a
  // transport failure without an answer).
  void run(const CheckCase& c) {
    auto request = memberRequest(c.member);
    request->setRequestFlag(c.requestFlag);
    RequestOutcome outcome;
    if (c.transportError != 0) {
      outcome.error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, c.transportError);
    } else if (c.body) {
      vlsp().on("/runner", "list",
                [&](const ServerRequest&, ServerResponse& out) { out.jsonText(c.body, c.status); });
      outcome = request->sendRequestAndWait(fileServiceRequest("/runner", "list"));
    }
    if (c.member == Member::OemConfig)
      request->checkWithTable(KMAccountChecks::oemConfig(), outcome.data, outcome.response, outcome.error, true);
    else
      request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    ns::RunLoop::main().drain();
  }
};

TEST_F(OldAccountChecks, EachMemberMapsTheOldRowsAndReactions) {
  constexpr const char* kIP = "您受到IP网段限制，无法继续登录，\n请联系管理员";
  const CheckCase cases[] = {
      // The sign-in member.
      {"sign-in: no data, no error", Member::SignIn, nullptr, 0, 0, std::nullopt, {}},
      {"sign-in: 401020 with minutes", Member::SignIn, R"({"errcode":401020,"errmsg":"x","detail":{"remainlockTime":5}})",
       401, 0, std::nullopt, {"alert:提示|账号已被锁定，锁定后的5分钟内无法登录，请稍后重试|好"}},
      {"sign-in: 401020 without detail", Member::SignIn, R"({"errcode":401020,"errmsg":"x"})", 401, 0, std::nullopt,
       {"alert:提示|账号已被锁定，锁定后的一小时内无法登录，请稍后重试|好"}},
      {"sign-in: 401020, detail without minutes", Member::SignIn, R"({"errcode":401020,"detail":{}})", 401, 0,
       std::nullopt, {"alert:提示|账号已被锁定，锁定后的一小时内无法登录，请稍后重试|好"}},
      {"sign-in: 401001 signs nobody out", Member::SignIn, R"({"errcode":401001,"errmsg":"x"})", 401, 0, std::nullopt,
       {"alert:提示|账户已失效或过期,请重新登录|好"}},
      {"sign-in: 401009", Member::SignIn, R"({"errcode":401009,"errmsg":"x"})", 401, 0, std::nullopt,
       {"InvalidDevice(nil)", "alert:提示|登录失败，本设备已被当前账号禁用|好"}},
      {"sign-in: 401010", Member::SignIn, R"({"errcode":401010,"errmsg":"x"})", 401, 0, std::nullopt,
       {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}},
      {"sign-in: 401033 signs nobody out", Member::SignIn, R"({"errcode":401033,"errmsg":"x"})", 401, 0, std::nullopt,
       {"alert:提示|管理员已禁止此类客户端登录|好"}},
      {"sign-in: 401037", Member::SignIn, R"({"errcode":401037,"errmsg":"x"})", 401, 0, std::nullopt,
       {"alert:提示|请输入验证码|好"}},
      {"sign-in: 401038", Member::SignIn, R"({"errcode":401038,"errmsg":"x"})", 401, 0, std::nullopt,
       {"alert:提示|验证码已过期，请重新输入|好"}},
      {"sign-in: 401039", Member::SignIn, R"({"errcode":401039,"errmsg":"x"})", 401, 0, std::nullopt,
       {"alert:提示|验证码不正确，请重新输入|好"}},
      {"sign-in: 401031", Member::SignIn, R"({"errcode":401031,"errmsg":"x"})", 401, 0, std::nullopt,
       {"alert:提示|您受到IP网段限制，无法登录，\n请联系管理员|好"}},
      {"sign-in: 401011", Member::SignIn, R"({"errcode":401011,"errmsg":"x"})", 401, 0, std::nullopt,
       {"alert:提示|当前设备无法登录，请使用绑定的设备登录或联系管理员|好"}},
      {"sign-in: 401036", Member::SignIn, R"({"errcode":401036,"errmsg":"x"})", 401, 0, std::nullopt,
       {"LogoutWithoutClearCache", "alert:提示|您所在的网络环境已改变，请重新登录|好"}},
      {"sign-in: 401012 offers the change", Member::SignIn, R"({"errcode":401012,"errmsg":"x"})", 401, 0,
       std::nullopt, {"alert:登录失败|你的登录密码已失效，是否立即修改密码？|否|是"}},
      {"sign-in: 401015", Member::SignIn, R"({"errcode":401015,"errmsg":"x"})", 401, 0, std::nullopt,
       {"alert:提示|密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。|好"}},
      {"sign-in: 403171", Member::SignIn, R"({"errcode":403171,"errmsg":"x"})", 403, 0, std::nullopt,
       {"alert:提示|无法执行上传操作，您的账号已被冻结|好"}},
      {"sign-in: 404006 while opening", Member::SignIn, R"({"errcode":404006,"errmsg":"gone"})", 404, 0,
       std::string("open"), {}},
      {"sign-in: 404006", Member::SignIn, R"({"errcode":404006,"errmsg":"gone"})", 404, 0, std::nullopt,
       {"alert:提示|gone|好"}},
      {"sign-in: a code of no row", Member::SignIn, R"({"errcode":401016,"errmsg":"other"})", 401, 0, std::nullopt,
       {"alert:提示|other|好"}},
      {"sign-in: 500 without errcode", Member::SignIn, R"({"x":1})", 500, 0, std::nullopt,
       {"notice:无法连接服务器|哭脸"}},
      {"sign-in: time-out over Wi-Fi", Member::SignIn, nullptr, 0, -1001, std::nullopt,
       {"notice:您的请求已超时|哭脸"}},
      // The common account table (on the configuration member).
      {"config: sets the network first", Member::ServerConfig, R"({"errcode":401016,"errmsg":"other"})", 401, 0,
       std::nullopt, {"network:1", "alert:提示|other|好"}},
      {"config: 401001 signs out first", Member::ServerConfig, R"({"errcode":401001,"errmsg":"x"})", 401, 0,
       std::nullopt, {"network:1", "IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
      {"config: 401033 signs out first", Member::ServerConfig, R"({"errcode":401033,"errmsg":"x"})", 401, 0,
       std::nullopt, {"network:1", "LogoutWithoutClearCache", "alert:提示|管理员已禁止此类客户端登录|好"}},
      {"config: wrong password in the general alert", Member::ServerConfig, R"({"errcode":401003,"errmsg":"pw"})",
       401, 0, std::nullopt, {"network:1", "alert:提示|pw|好"}},
      {"config: no password offer", Member::ServerConfig, R"({"errcode":401017,"errmsg":"init"})", 401, 0,
       std::nullopt, {"network:1", "alert:提示|init|好"}},
      {"config: 401037 has no row", Member::ServerConfig, R"({"errcode":401037,"errmsg":"code"})", 401, 0,
       std::nullopt, {"network:1", "alert:提示|code|好"}},
      {"config: 401020 an hour", Member::ServerConfig, R"({"errcode":401020,"detail":{"remainlockTime":5}})", 401, 0,
       std::nullopt, {"network:1", "alert:提示|账户已被锁定，锁定后的一小时内无法登录，请稍后重试|好"}},
      {"config: 401009", Member::ServerConfig, R"({"errcode":401009,"errmsg":"x"})", 401, 0, std::nullopt,
       {"network:1", "InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
      {"config: 401031", Member::ServerConfig, R"({"errcode":401031,"errmsg":"x"})", 401, 0, std::nullopt,
       {"network:1", "LogoutWithoutClearCache", std::string("alert:提示|") + kIP + "|好"}},
      {"config: 404006 whatever the flag", Member::ServerConfig, R"({"errcode":404006,"errmsg":"gone"})", 404, 0,
       std::string("open"), {"network:1", "alert:提示|gone|好"}},
      {"config: a time-out marks the network down", Member::ServerConfig, nullptr, 0, -1001, std::nullopt,
       {"network:1", "network:0", "notice:您的请求已超时|哭脸"}},
      // The refresh: a connection failure is not told.
      {"refresh: cannot connect", Member::Refresh, nullptr, 0, -1004, std::nullopt, {}},
      {"refresh: 401001", Member::Refresh, R"({"errcode":401001,"errmsg":"x"})", 401, 0, std::nullopt,
       {"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}},
      // The erase acknowledgement's silent cases.
      {"erase: cannot connect", Member::DeviceOperation, nullptr, 0, -1004, std::nullopt, {}},
      {"erase: 401001", Member::DeviceOperation, R"({"errcode":401001,"errmsg":"x"})", 401, 0, std::nullopt,
       {"IPDisabled"}},
      {"erase: 401031", Member::DeviceOperation, R"({"errcode":401031,"errmsg":"x"})", 401, 0, std::nullopt, {}},
      {"erase: 404027", Member::DeviceOperation, R"({"errcode":404027,"errmsg":"x"})", 404, 0, std::nullopt, {}},
      {"erase: 401009", Member::DeviceOperation, R"({"errcode":401009,"errmsg":"x"})", 401, 0, std::nullopt,
       {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
      // The branding section.
      {"oem: 404006", Member::OemConfig, R"({"errcode":404006,"errmsg":"gone"})", 404, 0, std::string("open"),
       {"alert:提示|该文件或目录不存在|好"}},
      {"oem: 403002", Member::OemConfig, R"({"errcode":403002,"errmsg":"x"})", 403, 0, std::nullopt,
       {"alert:提示|加载失败，您的访问权限不足|好"}},
      {"oem: 403171 has no row", Member::OemConfig, R"({"errcode":403171,"errmsg":"frozen"})", 403, 0, std::nullopt,
       {"alert:提示|frozen|好"}},
      {"oem: 401003", Member::OemConfig, R"({"errcode":401003,"errmsg":"x"})", 401, 0, std::nullopt,
       {"alert:提示|用户名或密码不正确|好"}},
      {"oem: 401012 offers the change", Member::OemConfig, R"({"errcode":401012,"errmsg":"x"})", 401, 0, std::nullopt,
       {"alert:登录失败|你的登录密码已失效，是否立即修改密码？|否|是"}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    performer().calls.clear();
    run(c);
    EXPECT_EQ(performer().recorded(), c.calls);
  }
}

TEST_F(OldAccountChecks, OnlyTheBrandingCheckTakesTheRequestOffTheLiveList) {
  for (Member member : {Member::SignIn, Member::ServerConfig, Member::OemConfig}) {
    auto request = memberRequest(member);
    request->joinLiveList();
    const auto answer = ns::Data{'{', '}'};
    auto response = ns::HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields("http://127.0.0.1/", 500, "HTTP/1.1", ns::Dictionary{});
    if (member == Member::OemConfig)
      request->checkWithTable(KMAccountChecks::oemConfig(), answer, response, nullptr, true);
    else
      request->checkDataException_withResponse_withError(answer, response, nullptr);
    const auto live = KMRequestManager::sharedManager()->requests();
    const bool listed = std::find(live.begin(), live.end(), request) != live.end();
    EXPECT_EQ(listed, member != Member::OemConfig);
    request->leaveLiveList();
  }
}

}  // namespace
