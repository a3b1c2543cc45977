// The sign-in as the local server receives it: the exact body, the password
// only the server's private key reads, the device header, the two sending
// forms and how each ends on every road.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDLoginRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/Device.h"
#include "tests/newgen/signin/SignInFixture.h"

namespace {

using corvane::test::Organisation;
using corvane::test::ServerRequest;

class SignInRequestTest : public SignInFixture {
 protected:
  ServerRequest onlyRequest(const char* method) {
    auto received = korp().requestsFor("/auth1", method);
    EXPECT_EQ(received.size(), 1u);
    return received.empty() ? ServerRequest{} : received.front();
  }
  // Alice's account sign-in with her password, told to `delegate`, to its end.
  static LoginResult signInAliceTelling(const std::shared_ptr<RecordingLoginDelegate>& delegate) {
    auto request = accountSignIn("alice", Organisation::kDefaultTestPassword);
    request->setLoginDelegate(delegate);
    LoginResult out;
    signInAndWait(request, out);
    return out;
  }
};

TEST_F(SignInRequestTest, AccountSignInSendsTheFiveKeysAndAPasswordOnlyTheServerReads) {
  struct Case {
    const char* name;
    std::string vcode, uuid;
    ns::Dictionary dynamicPwd, validcode;
    bool isSms;
  } cases[] = {
      {"nothing in use", "", "", {}, {}, false},
      {"nothing in use, text-message flag", "", "", {}, {}, true},
      {"image code", "k7Q2", "a1b2-c3", {}, {}, false},
      {"one-time password", "", "", {{"OTP", "123456"}}, {}, false},
      {"sign-in code", "", "", {}, {{"vcode", "8842"}}, true},
  };
  const std::string udid = ui::Device::currentDevice().identifierForVendor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korp().clearRequests();
    auto request = accountSignIn("alice", Organisation::kDefaultTestPassword, c.dynamicPwd, c.validcode, c.vcode,
                                 c.uuid, c.isSms);
    LoginResult out;
    signInAndWait(request, out);
    ASSERT_EQ(out.calls, 1);
    ASSERT_TRUE(out.result);
    EXPECT_FALSE(out.errorInfo);
    EXPECT_EQ((*out.result)["userid"].stringValue(), server().organisation().userByAccount("alice")->id);
    EXPECT_TRUE(server().organisation().userForToken((*out.result)["tokenid"].stringValue()));

    ServerRequest in = onlyRequest("getnew");
    EXPECT_EQ(in.httpMethod, "POST");
    EXPECT_EQ(in.path, "/v1/auth1");
    EXPECT_EQ(in.query, (corvane::test::QueryList{{"method", "getnew"}}));
    EXPECT_EQ(in.header("X-Request-MAC"), udid);
    EXPECT_EQ(keysOf(in.json), (std::vector<std::string>{"account", "deviceinfo", "dualfactorauthinfo", "password",
                                                         "vcodeinfo"}));
    EXPECT_EQ(in.json["account"].stringValue(), "alice");
    EXPECT_EQ(in.json["vcodeinfo"].dictionary(),
              (ns::Dictionary{{"uuid", c.uuid}, {"vcode", c.vcode}, {"ismodify", false}}));
    EXPECT_TRUE(in.json["vcodeinfo"]["ismodify"].isBool());
    EXPECT_EQ(in.json["dualfactorauthinfo"].dictionary(),
              (ns::Dictionary{{"validcode", c.validcode}, {"OTP", c.dynamicPwd}, {"UKey", ""}}));
    const ns::Value& device = in.json["deviceinfo"];
    EXPECT_EQ(device["name"].stringValue(), ns::DeviceSettings::current().deviceName);
    EXPECT_EQ(device["devicetype"].stringValue(), ns::DeviceSettings::current().model);
    EXPECT_EQ(device["udid"].stringValue(), udid);
    EXPECT_EQ(device["ostype"], ns::Value(1));
    EXPECT_EQ(device["version"].stringValue(), PXDData::appVersion());
    EXPECT_FALSE(device["version"].stringValue().empty());

    // 128 bytes of cipher: 172 Base64 characters in lines of 64, 64 and 44.
    const std::string sent = in.json["password"].stringValue();
    std::vector<std::string> parts = lines(sent);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].size(), 64u);
    EXPECT_EQ(parts[1].size(), 64u);
    EXPECT_EQ(parts[2].size(), 44u);
    EXPECT_EQ(decrypt(sent), Organisation::kDefaultTestPassword);
    // The request keeps only what it sent, never the typed password.
    EXPECT_EQ(request->password(), sent);
  }
}

TEST_F(SignInRequestTest, TheURLCarriesOnlyTheMethodOnTheEditionsServer) {
  // Signed in or not, no "userid" or "tokenid" goes with a sign-in.
  store().setSUserId(std::string("u-1"));
  store().setSTokenId(std::string("t-1"));
  const std::string port = std::to_string(korp().port());
  auto ticket = PXDLoginRequest::initWithTicket(ns::Dictionary{{"ticket", "x"}});
  auto built = ticket->beforeSend();
  ASSERT_TRUE(built);
  EXPECT_EQ((*built)[0].stringValue(), "http://127.0.0.1:" + port + "/v1/auth1?method=getbyticket");
  EXPECT_EQ((*built)[1].dictionary(), (ns::Dictionary{{"ticket", "x"}}));

  // The cloud edition signs in on its fixed https server, still on the KORP port.
  const std::string config = package_.file("config.plist");
  auto settings = ns::dictionaryWithContentsOfFile(config);
  ASSERT_TRUE(settings);
  settings->set("APPName", "PXC");
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*settings), config));
  auto account = accountSignIn("alice", Organisation::kDefaultTestPassword);
  built = account->beforeSend();
  ASSERT_TRUE(built);
  EXPECT_EQ((*built)[0].stringValue(), "https://cloud.corvane.invalid:" + port + "/v1/auth1?method=getnew");
  PXDRequestManager::sharedManager()->cancelAllRequests();
}

TEST_F(SignInRequestTest, TicketSignInSendsTheTicketUnchangedAndWaitsForTheAnswer) {
  const std::string ticket = server().issueTicket("bob");
  ns::Dictionary handedBack{{"ticket", ticket}, {"service", "https://sso.corvane.test/back"}, {"lang", "zh_CN"}};
  auto request = PXDLoginRequest::initWithTicket(handedBack);
  EXPECT_TRUE(request->isOAuth());
  auto answer = request->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["userid"].stringValue(), server().organisation().userByAccount("bob")->id);

  ServerRequest in = onlyRequest("getbyticket");
  EXPECT_EQ(in.query, (corvane::test::QueryList{{"method", "getbyticket"}}));
  EXPECT_EQ(in.json.dictionary(), handedBack);
  EXPECT_EQ(in.header("X-Request-MAC"), ui::Device::currentDevice().identifierForVendor());
  EXPECT_TRUE(PXDRequestManager::sharedManager()->requests().empty());

  // A ticket serves once: the second attempt ends with nothing, and the
  // user is told by the checker.
  auto again = PXDLoginRequest::initWithTicket(handedBack);
  EXPECT_FALSE(again->sendRequestNativeSyncResult());
  EXPECT_TRUE(PXDRequestManager::sharedManager()->requests().empty());
}

TEST_F(SignInRequestTest, EveryFailureEndsTheCompletionOnceWithoutAResult) {
  auto wrong = accountSignIn("alice", "not-the-password");
  LoginResult out;
  signInAndWait(wrong, out);
  EXPECT_EQ(out.calls, 1);
  EXPECT_FALSE(out.result);
  ASSERT_TRUE(out.errorInfo);
  EXPECT_EQ((*out.errorInfo)["errcode"].integerValue(), 401003);
  EXPECT_EQ(alertMessage(), "账号或密码不正确");
  EXPECT_TRUE(PXDRequestManager::sharedManager()->requests().empty());

  // An error answer under status 200 is a failure too: no exception leaves
  // the completion, the caller gets the answer as error information once and
  // the screen is not told of a success.
  korp().failWith("/auth1", "getnew", 200,
                  ns::Value(ns::Dictionary{{"errcode", 401038}, {"errmsg", "expired"}, {"causemsg", "code expired"}}));
  auto delegate = std::make_shared<RecordingLoginDelegate>();
  LoginResult codedOut = signInAliceTelling(delegate);
  EXPECT_EQ(codedOut.calls, 1);
  EXPECT_FALSE(codedOut.result);
  ASSERT_TRUE(codedOut.errorInfo);
  EXPECT_EQ((*codedOut.errorInfo)["errcode"].integerValue(), 401038);
  EXPECT_EQ(delegate->finished.load(), 0);
  EXPECT_EQ(alertMessage(), "验证码已过期，请重新输入");
  EXPECT_TRUE(PXDRequestManager::sharedManager()->requests().empty());

  // The waiting form is released with nothing.
  auto ticket = PXDLoginRequest::initWithTicket(ns::Dictionary{{"ticket", server().issueTicket("bob")}});
  korp().failWith("/auth1", "getbyticket", 200, ns::Value(ns::Dictionary{{"errcode", 401003}, {"causemsg", "no"}}));
  EXPECT_FALSE(ticket->sendRequestNativeSyncResult());

  // Status 200 without a body: neither result nor error information.
  korp().failWith("/auth1", "getnew", 200);
  LoginResult empty;
  signInAndWait(accountSignIn("alice", Organisation::kDefaultTestPassword), empty);
  EXPECT_EQ(empty.calls, 1);
  EXPECT_FALSE(empty.result);
  EXPECT_FALSE(empty.errorInfo);
}

// A 200 answer that opens no session (no body, a page, no token) gives
// both forms neither result nor error information, and tells nothing: the
// sign-in screen stays as it was for another try.
TEST_F(SignInRequestTest, AnAnswerWithoutATokenIsNoSessionAndTellsNothing) {
  const std::string alice = server().organisation().userByAccount("alice")->id;
  const struct {
    const char* name;
    std::optional<ns::Value> answer;  // none: no body
    const char* type;
    // The answer was read (no errcode): the screen hears of it.
    int finished;
  } cases[] = {
      {"user id only", ns::Value(ns::Dictionary{{"userid", alice}, {"expires", 3600}}), nullptr, 1},
      {"empty token", ns::Value(ns::Dictionary{{"userid", alice}, {"tokenid", ""}}), nullptr, 1},
      {"token not a text", ns::Value(ns::Dictionary{{"userid", alice}, {"tokenid", 42}}), nullptr, 1},
      {"empty object", ns::Value(ns::Dictionary{}), nullptr, 1},
      {"an array", ns::Value(ns::Array{ns::Dictionary{{"userid", alice}, {"tokenid", "t"}}}), nullptr, 1},
      {"a portal page", ns::Value("<!DOCTYPE html><html><body>portal</body></html>"), "text/html", 1},
      {"no body", std::nullopt, nullptr, 0},
  };
  auto answerWith = [&](const char* method, const auto& c) {
    if (!c.answer)
      korp().failWith("/auth1", method, 200);
    else if (c.type)
      korp().failWith("/auth1", method, 200, *c.answer, c.type);
    else
      korp().failWith("/auth1", method, 200, *c.answer);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answerWith("getnew", c);
    auto delegate = std::make_shared<RecordingLoginDelegate>();
    const std::size_t shown = notices().size();
    LoginResult out = signInAliceTelling(delegate);
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.result);
    EXPECT_FALSE(out.errorInfo);
    ns::RunLoop::main().drain();
    EXPECT_EQ(notices().size(), shown) << notices().back();
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(delegate->finished.load(), c.finished);
    EXPECT_TRUE(PXDRequestManager::sharedManager()->requests().empty());

    answerWith("getbyticket", c);
    EXPECT_FALSE(PXDLoginRequest::initWithTicket(ns::Dictionary{{"ticket", "T-1"}})->sendRequestNativeSyncResult());
    ns::RunLoop::main().drain();
    EXPECT_EQ(notices().size(), shown) << notices().back();
    EXPECT_TRUE(PXDRequestManager::sharedManager()->requests().empty());
    korp().clearFaults();
  }
}

// Only a 200 is a sign-in's answer: a session under 201 opens none in
// either form; the check has it, and the asynchronous caller gets its body
// as a refusal's.
TEST_F(SignInRequestTest, ASessionUnderAnotherSuccessStatusOpensNone) {
  const std::string alice = server().organisation().userByAccount("alice")->id;
  const ns::Value session(ns::Dictionary{{"userid", alice}, {"tokenid", "T-201"}});
  store().setAuthvcodeDic(ns::Dictionary{{"authway", "alice@corvane.test"}});
  korp().failWith("/auth1", "getnew", 201, session);
  auto delegate = std::make_shared<RecordingLoginDelegate>();
  LoginResult out = signInAliceTelling(delegate);
  EXPECT_EQ(out.calls, 1);
  EXPECT_FALSE(out.result);
  ASSERT_TRUE(out.errorInfo);
  EXPECT_EQ((*out.errorInfo)["tokenid"], ns::Value("T-201"));
  EXPECT_EQ(delegate->finished.load(), 0);
  EXPECT_EQ((*store().authvcodeDic())["authway"].stringValue(), "alice@corvane.test");
  EXPECT_TRUE(PXDRequestManager::sharedManager()->requests().empty());

  korp().failWith("/auth1", "getbyticket", 201, session);
  EXPECT_FALSE(PXDLoginRequest::initWithTicket(ns::Dictionary{{"ticket", "T-1"}})->sendRequestNativeSyncResult());
  EXPECT_TRUE(PXDRequestManager::sharedManager()->requests().empty());
}

TEST_F(SignInRequestTest, ASuccessTellsTheDelegateAndEmptiesTheCodeDestination) {
  store().setAuthvcodeDic(ns::Dictionary{{"authway", "alice@corvane.test"}, {"sendinterval", 60}});
  auto delegate = std::make_shared<RecordingLoginDelegate>();
  auto request = accountSignIn("alice", Organisation::kDefaultTestPassword);
  request->setLoginDelegate(delegate);
  LoginResult out;
  signInAndWait(request, out);
  ASSERT_TRUE(out.result);
  EXPECT_EQ(delegate->finished.load(), 1);
  EXPECT_EQ((*store().authvcodeDic())["authway"].stringValue(), "");
  EXPECT_EQ((*store().authvcodeDic())["sendinterval"], ns::Value(60));

  // The waiting (ticket) form leaves the destination alone.
  store().setAuthvcodeDic(ns::Dictionary{{"authway", "alice@corvane.test"}});
  auto ticket = PXDLoginRequest::initWithTicket(ns::Dictionary{{"ticket", server().issueTicket("alice")}});
  ASSERT_TRUE(ticket->sendRequestNativeSyncResult());
  EXPECT_EQ((*store().authvcodeDic())["authway"].stringValue(), "alice@corvane.test");
}

TEST_F(SignInRequestTest, TheSignInGivesUpAfterSevenSeconds) {
  auto held = korp().hold("/auth1", "getnew");
  auto request = accountSignIn("alice", Organisation::kDefaultTestPassword);
  LoginResult out;
  request->sendAsyncRequestWithCompletion(out.completion());
  ASSERT_TRUE(held.waitUntilHeld());
  ns::Clock::advance(6.9);
  ns::RunLoop::main().drain();
  EXPECT_EQ(out.calls, 0);
  ns::Clock::advance(0.2);
  waitFor([&] { return out.calls > 0; });
  EXPECT_EQ(out.calls, 1);
  EXPECT_FALSE(out.result);
  EXPECT_FALSE(out.errorInfo);
  // Reachable over Wi-Fi: the connection failure's notice.
  EXPECT_EQ(notices(), std::vector<std::string>{"无法连接服务器|哭脸"});
}

TEST_F(SignInRequestTest, TheWaitingFormOnTheMainThreadEndsWithTheSevenSecondTimeOut) {
  auto held = korp().hold("/auth1", "getbyticket");
  auto request = PXDLoginRequest::initWithTicket(ns::Dictionary{{"ticket", server().issueTicket("bob")}});
  std::atomic<bool> waiting{true};
  // Time moves once both the task's time-out and the wait are scheduled.
  const std::size_t scheduled = ns::Clock::pendingCount() + 2;
  const double start = ns::Clock::now();
  // Time stops past the wait's own bound: a wait without one never returns.
  const double stop = start + PXDLoginRequest::kLoginTimeout + PXDBaseRequest::kMainQueueWaitMargin + 0.5;
  std::thread ticker([&] {
    while (waiting.load() && ns::Clock::pendingCount() < scheduled) std::this_thread::yield();
    while (waiting.load() && ns::Clock::now() < stop) {
      ns::Clock::advance(0.25);
      std::this_thread::yield();
    }
  });
  auto answer = request->sendRequestNativeSyncResult();
  const double waited = ns::Clock::now() - start;
  waiting.store(false);
  ticker.join();
  EXPECT_FALSE(answer);
  EXPECT_GE(waited, PXDLoginRequest::kLoginTimeout);
  EXPECT_EQ(notices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  EXPECT_TRUE(PXDRequestManager::sharedManager()->requests().empty());
}

TEST_F(SignInRequestTest, TheSignInGoesOutWhateverTheNetworkFlagSays) {
  store().setSIsAvailableNetwork(false);
  LoginResult out;
  signInAndWait(accountSignIn("alice", Organisation::kDefaultTestPassword), out);
  EXPECT_TRUE(out.result);
  EXPECT_FALSE(store().sIsAvailableNetwork());
}

TEST_F(SignInRequestTest, NoBodyGoesOutWithoutAnEncryptedPassword) {
  // Longer than a 1024-bit key can carry.
  auto request = accountSignIn("alice", std::string(117, 'x'));
  LoginResult out;
  signInAndWait(request, out);
  EXPECT_EQ(out.calls, 1);
  EXPECT_FALSE(out.result);
  EXPECT_TRUE(korp().requestsFor("/auth1", "getnew").empty());
  EXPECT_TRUE(PXDRequestManager::sharedManager()->requests().empty());
}

}  // namespace
