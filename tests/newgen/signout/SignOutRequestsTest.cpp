// The session-ending and update requests on the wire against the local
// server, and what their checks do with failed answers.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDAuthRemoveRequest.h"
#include "newgen/requests/account/PXDCheckVersionUpdateRequest.h"
#include "newgen/requests/account/PXDGetDownloadUrlRequest.h"
#include "newgen/requests/account/PXDLogoutAccountRequest.h"
#include "newgen/requests/account/PXDLogoutThirdpartyReuqest.h"
#include "platform/uikit/Device.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/signout/SignOutFixture.h"

namespace {

// What an asynchronous send handed its completion, and on which thread.
struct Answered {
  std::atomic<int> calls{0};
  std::optional<ns::Value> answer;
  bool onMain = false;
  PXDBaseRequest::AnswerCompletion completion() {
    return [this](std::optional<ns::Value> a) {
      answer = std::move(a);
      onMain = ns::isMainThread();
      calls.fetch_add(1);
    };
  }
};

bool isLive(const std::shared_ptr<PXDBaseRequest>& request) {
  for (const auto& r : PXDRequestManager::sharedManager()->requests())
    if (r == request) return true;
  return false;
}

class SignOutRequestsTest : public SignOutFixture {
 protected:
  void TearDown() override {
    PXDRequestTableCheck::setPerformer(nullptr);
    SignOutFixture::TearDown();
  }
  std::shared_ptr<RecordingPerformer> recordChecks() {
    auto performer = std::make_shared<RecordingPerformer>();
    PXDRequestTableCheck::setPerformer(performer);
    return performer;
  }
  // Sends and waits for the completion.
  template <class Request>
  std::shared_ptr<Answered> answer(const std::shared_ptr<Request>& request) {
    auto answered = std::make_shared<Answered>();
    request->sendAsyncRequestWithCompletion(answered->completion());
    waitFor([&] { return answered->calls.load() > 0; });
    ns::RunLoop::main().drain();
    EXPECT_EQ(answered->calls.load(), 1);
    return answered;
  }
};

TEST_F(SignOutRequestsTest, SignOutLeavesTheUserIdOutFromServerVersionSixZeroSevenOn) {
  struct Case {
    const char* serverVersion;
    bool sendsUserId;
  } cases[] = {{"6.0.6-20190101-1", true}, {"6.0.7", false}, {"7.0.1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serverVersion);
    server().setServerVersion(c.serverVersion);
    store().setServerVersion(std::string(c.serverVersion));
    auto request = std::make_shared<PXDLogoutAccountRequest>();
    auto built = request->sendRequestNativeSync();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->timeoutInterval(), 3);
    EXPECT_FALSE(isLive(request));
    // The caller sends it; here through a run of its own.
    PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
    EXPECT_EQ(outcome.statusCode(), 200);
    const auto sentRequest = korp().requestsFor("/auth1", "logout").back();
    EXPECT_EQ(sentRequest.httpMethod, "POST");
    EXPECT_EQ(sentRequest.hasQuery("userid"), c.sendsUserId);
    if (c.sendsUserId) {
      EXPECT_EQ(sentRequest.queryValue("userid"), userId_);
    }
    EXPECT_EQ(sentRequest.queryValue("tokenid"), token_);
    EXPECT_EQ(sentRequest.json, ns::Value(ns::Dictionary{{"ostype", 1}}));
    const std::string mac = sentRequest.header("X-Request-MAC");
    EXPECT_EQ(mac.size(), 36u);
    EXPECT_EQ(mac, ui::Device::currentDevice().identifierForVendor());
  }
}

TEST_F(SignOutRequestsTest, RevocationSendsTheTokenInItsBodyAndStaysLiveUntilItEnds) {
  auto hold = korp().hold("/auth1", "revoketoken");
  auto request = std::make_shared<PXDAuthRemoveRequest>();
  EXPECT_EQ(request->sendRequestNativeSync(), std::nullopt);
  EXPECT_TRUE(isLive(request));
  ASSERT_TRUE(hold.waitUntilHeld(1));
  hold.release();
  waitFor([&] { return !isLive(request); });
  const auto sentRequest = korp().requestsFor("/auth1", "revoketoken").front();
  EXPECT_EQ(sentRequest.query.size(), 1u);
  EXPECT_EQ(sentRequest.json, ns::Value(ns::Dictionary{{"tokenid", token_}}));
  EXPECT_FALSE(server().organisation().userForToken(token_));
}

TEST_F(SignOutRequestsTest, RevocationFailuresShowOnlyWhatTheTableSays) {
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    std::vector<std::string> calls;
  } cases[] = {
      {"TokenAlreadyInvalid", [](auto& s) { s.answerError("/auth1", "revoketoken", 401, 401001, "过期"); },
       {"IPDisabled"}},
      {"DisabledDevice", [](auto& s) { s.answerError("/auth1", "revoketoken", 401, 401009, "禁用"); },
       {"InvalidDevice(nil)", "alert:提示|本设备已被当前账号禁用，将退出登录|好"}},
      {"Locked", [](auto& s) { s.answerError("/auth1", "revoketoken", 401, 401020, "锁定"); }, {}},
      {"UnknownCode", [](auto& s) { s.answerError("/auth1", "revoketoken", 403, 499999, "未知"); }, {}},
      {"ProxyPage", [](auto& s) { s.failWith("/auth1", "revoketoken", 502, ns::Value("<html>bad gateway</html>")); },
       {"notice:无法连接服务器|哭脸"}},
      {"NoAnswer", [](auto& s) { s.dropConnections("/auth1", "revoketoken"); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto performer = recordChecks();
    c.answer(korp());
    auto request = std::make_shared<PXDAuthRemoveRequest>();
    request->sendRequestNativeSync();
    waitFor([&] { return !isLive(request); });
    EXPECT_EQ(performer->calls, c.calls);
    korp().clearFaults();
    korp().removeRoute("/auth1", "revoketoken");
    store().setSIsAvailableNetwork(true);
  }
}

TEST_F(SignOutRequestsTest, OutsidePartySignOutPostsToTheStoredAddressAndAnswersOnlyAJSONBody) {
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    std::optional<ns::Value> result;
  } cases[] = {
      {"JSON", [](auto& s) { s.onPath("/sso/logout", "", [](auto&, auto& out) { out.json(ns::Value(ns::Dictionary{{"ok", true}})); }); },
       ns::Value(ns::Dictionary{{"ok", true}})},
      {"EmptyBody", [](auto& s) { s.onPath("/sso/logout", "", [](auto&, auto& out) { out.text(""); }); }, std::nullopt},
      {"NotJSON", [](auto& s) { s.onPath("/sso/logout", "", [](auto&, auto& out) { out.text("bye"); }); }, std::nullopt},
      {"ServerError", [](auto& s) { s.onPath("/sso/logout", "", [](auto&, auto& out) { out.json(ns::Value(ns::Dictionary{}), 500); }); },
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.answer(*outside_);
    const std::size_t before = outside_->requests().size();
    auto request = PXDLogoutThirdpartyReuqest::initWithUrl(outsideLogoutUrl() + "?session=abc");
    EXPECT_EQ(request->sendRequestNativeSyncResult(), c.result);
    ASSERT_EQ(outside_->requests().size(), before + 1);
    const auto sentRequest = outside_->requests().back();
    EXPECT_EQ(sentRequest.httpMethod, "POST");
    EXPECT_EQ(sentRequest.target, "/sso/logout?session=abc");
    EXPECT_TRUE(sentRequest.body.empty());
  }
  EXPECT_TRUE(notices().empty());
  // Not an address: nothing is sent.
  const std::size_t before = outside_->requests().size();
  EXPECT_EQ(PXDLogoutThirdpartyReuqest::initWithUrl("not an address")->sendRequestNativeSyncResult(), std::nullopt);
  EXPECT_EQ(outside_->requests().size(), before);
}

TEST_F(SignOutRequestsTest, UpdatePackageAddressIsAskedWithoutUserOrTokenAndAnsweredOnTheMainQueue) {
  korp().answerJSON("/update", "download", ns::Value(ns::Dictionary{{"URL", "https://pkg.corvane.test/c.ipa"}}));
  auto request = std::make_shared<PXDGetDownloadUrlRequest>();
  auto answered = answer(request);
  EXPECT_TRUE(answered->onMain);
  ASSERT_TRUE(answered->answer);
  EXPECT_EQ((*answered->answer)["URL"].stringValue(), "https://pkg.corvane.test/c.ipa");
  const auto sentRequest = korp().requestsFor("/update", "download").front();
  EXPECT_EQ(sentRequest.httpMethod, "POST");
  EXPECT_EQ(sentRequest.query.size(), 1u);
  EXPECT_EQ(sentRequest.json, ns::Value(ns::Dictionary{{"osType", 7}}));
  EXPECT_FALSE(sentRequest.hasHeader("X-Request-MAC"));
}

TEST_F(SignOutRequestsTest, UpdatePackageAddressWaitsSevenSeconds) {
  auto hold = korp().hold("/update", "download");
  auto answered = std::make_shared<Answered>();
  std::make_shared<PXDGetDownloadUrlRequest>()->sendAsyncRequestWithCompletion(answered->completion());
  ASSERT_TRUE(hold.waitUntilHeld(1));
  ns::Clock::advance(6.8);
  ns::RunLoop::main().drain();
  EXPECT_EQ(answered->calls.load(), 0);
  ns::Clock::advance(0.4);
  waitFor([&] { return answered->calls.load() > 0; });
  hold.drop();
  EXPECT_EQ(answered->answer, std::nullopt);
}

TEST_F(SignOutRequestsTest, UpdatePackageAddressFailuresAreToldByTheirOwnRows) {
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    std::vector<std::string> calls;
  } cases[] = {
      {"NoPackage", [](auto& s) { s.answerError("/update", "download", 404, 404016, "no package"); },
       {"notice:客户端未上传升级包|哭脸"}},
      {"LockedFor30Minutes",
       [](auto& s) {
         s.on("/update", "download", [](auto&, auto& out) {
           out.error(401, 401020, "locked", ns::Value(ns::Dictionary{{"remainlockTime", 30}}));
         });
       },
       {"alert:提示|账号已被锁定，锁定后的30分钟内无法登录，请稍后重试|好"}},
      {"LockedWithoutTime", [](auto& s) { s.answerError("/update", "download", 401, 401020, "locked"); },
       {"alert:提示|账号已被锁定，锁定后的一小时内无法登录，请稍后重试|好"}},
      {"IPRange", [](auto& s) { s.answerError("/update", "download", 401, 401031, "range"); },
       {"alert:提示|您受到IP网段限制，无法登录，\n请联系管理员|好"}},
      {"EmptyBody", [](auto& s) { s.on("/update", "download", [](auto&, auto& out) { out.text(""); }); }, {}},
      // Only a 200 is the address: one under 201 is told as another status.
      {"AnAddressUnder201",
       [](auto& s) {
         s.on("/update", "download", [](auto&, auto& out) {
           out.json(ns::Value(ns::Dictionary{{"url", "https://127.0.0.1/pkg"}}), 201);
         });
       },
       {"notice:无法连接服务器|哭脸"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto performer = recordChecks();
    c.answer(korp());
    auto answered = answer(std::make_shared<PXDGetDownloadUrlRequest>());
    EXPECT_EQ(answered->answer, std::nullopt);
    EXPECT_EQ(performer->calls, c.calls);
    korp().removeRoute("/update", "download");
  }
}

TEST_F(SignOutRequestsTest, UpdatePackageAddressOfflineToldOnceAndAnsweredWithNothing) {
  store().setSIsAvailableNetwork(false);
  auto hold = korp().hold("/ping");
  auto answered = answer(std::make_shared<PXDGetDownloadUrlRequest>());
  EXPECT_EQ(answered->answer, std::nullopt);
  EXPECT_EQ(notices(), (std::vector<std::string>{"无法连接服务器|哭脸"}));
  EXPECT_TRUE(korp().requestsFor("/update", "download").empty());
  hold.drop();
}

TEST_F(SignOutRequestsTest, UpdateCheckSendsThePackageVersionAndHandsOnAnyTwoHundredAnswer) {
  korp().answerJSON("/update", "check", ns::Value(ns::Dictionary{{"errcode", 401001}}));
  auto answered = answer(PXDCheckVersionUpdateRequest::initWithVersion("7.0.0"));
  ASSERT_TRUE(answered->answer);
  EXPECT_EQ((*answered->answer)["errcode"].integerValue(), 401001);
  const auto sentRequest = korp().requestsFor("/update", "check").front();
  EXPECT_EQ(sentRequest.query.size(), 1u);
  EXPECT_EQ(sentRequest.json, ns::Value(ns::Dictionary{{"platform", "iOS"}, {"version", "7.0.0"}}));
}

TEST_F(SignOutRequestsTest, UpdateCheckFailuresAreToldByItsOwnTable) {
  struct Case {
    const char* name;
    bool signedIn;
    long errcode;
    std::vector<std::string> calls;
  } cases[] = {
      {"BadParameterOnlyLogs", true, 400002, {}},
      {"ExpiredWhileSignedOut", false, 401001, {}},
      {"ExpiredWhileSignedIn", true, 401001, {"alert:提示|账户已失效或过期,请重新登录|好"}},
      {"DisabledDeviceWhileSignedOut", false, 401009, {"InvalidDevice(nil)", "alert:提示|登录失败，本设备已被当前账号禁用|好"}},
      {"ExpiredPasswordIsJustTold", true, 401012, {"alert:提示|服务器说不|好"}},
      {"BoundDevice", true, 401011, {"alert:提示|当前设备无法登录，请使用绑定的设备登录或联系管理员|好"}},
      {"Unknown", true, 499999, {"alert:提示|服务器说不|好"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto performer = recordChecks();
    performer->signedIn = c.signedIn;
    korp().answerError("/update", "check", 401, c.errcode, "服务器说不");
    auto answered = answer(PXDCheckVersionUpdateRequest::initWithVersion("7.0.0"));
    EXPECT_EQ(answered->answer, std::nullopt);
    EXPECT_EQ(performer->calls, c.calls);
  }
  // Only a 200 is the update's answer: one under 201 is told as another
  // status.
  auto performer = recordChecks();
  korp().on("/update", "check", [](auto&, auto& out) {
    out.json(ns::Value(ns::Dictionary{{"isupdate", true}, {"isforce", true}}), 201);
  });
  auto created = answer(PXDCheckVersionUpdateRequest::initWithVersion("7.0.0"));
  EXPECT_EQ(created->answer, std::nullopt);
  EXPECT_FALSE(performer->calls.empty());
}

// The remote wipe's acknowledgement is followed by the revocation when it
// was answered 200, with a body of any length, none too; a refusal is not.
TEST_F(SignOutRequestsTest, WipeAcknowledgementRevokesOnlyAfterATwoHundred) {
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    bool revokes;
  } cases[] = {
      {"TwoHundredWithBody", [](auto&) {}, true},
      {"TwoHundredEmpty", [](auto& s) { s.on("/device", "onerasesuc", [](auto&, auto& out) { out.text(""); }); },
       true},
      {"ServerError", [](auto& s) { s.answerError("/device", "onerasesuc", 500, 500001, "internal"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    addSessionResources(server());
    c.answer(korp());
    korp().clearRequests();
    store().setSFlagIsLogin(true);
    PXDData::invalidDeviceAndLogout(std::string("erase"));
    ns::Clock::advance(0.7);
    waitFor([&] { return !store().sFlagIsLogin(); });
    ns::RunLoop::main().drain();
    if (c.revokes) waitFor([&] { return !korp().requestsFor("/auth1", "revoketoken").empty(); });
    EXPECT_EQ(korp().requestsFor("/device", "onerasesuc").size(), 1u);
    EXPECT_EQ(korp().requestsFor("/auth1", "revoketoken").size(), c.revokes ? 1u : 0u);
    korp().removeRoute("/device", "onerasesuc");
  }
}

}  // namespace
