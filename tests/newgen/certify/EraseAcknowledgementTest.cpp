// The remote-erase acknowledgement against the local server: sent 0.6
// seconds after the device sign-out with the session's user id whatever
// the server's version, followed by the token's revocation; and the rows of
// its check that differ from the common mapping.
#include <gtest/gtest.h>

#include "common/request/DeviceInfo.h"
#include "newgen/requests/account/PXDDeviceOperationRequest.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/certify/CertifyFixture.h"

namespace {

// Builds on the common fixture by giving the local server two routes it answers from its own list
// of sessions: the acknowledgement, refused unless token and user belong together, and the token's
// revocation. A test can therefore read the outcome from the organisation, where a revoked token
// no longer finds a user, as well as from the recorded requests.
class EraseAcknowledgement : public CertifyFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because org() and korp() dereference the server it creates. The
    // handlers hold a reference into that server, so they do not depend on this function's frame.
    CertifyFixture::SetUp();
    auto& organisation = org();
    korp().on("/device", "onerasesuc", [&organisation](const corvane::test::ServerRequest& in,
                                                       corvane::test::ServerResponse& out) {
      // Token and user id must name the same user. A request with the right token but a missing or
      // foreign userid gets 401, so a success here also vouches for the query.
      auto user = organisation.userForToken(in.queryValue("tokenid"));
      if (!user || in.queryValue("userid") != user->id) return out.error(401, 401001, "invalid token");
      out.json(ns::Value(ns::Dictionary{}));
    });
    korp().on("/auth1", "revoketoken", [&organisation](const corvane::test::ServerRequest& in,
                                                       corvane::test::ServerResponse& out) {
      // The token comes from the JSON body here, while the acknowledgement carries it in the
      // query.
      organisation.signOut(in.json["tokenid"].stringValue());
      out.json(ns::Value(ns::Dictionary{}));
    });
  }
};

TEST_F(EraseAcknowledgement, FollowsTheDeviceSignOutWithTheSessionsUserAndToken) {
  // The terms acceptance leaves the user id out from 6.0.7 on. This precondition puts the server
  // on that side, so the userid found below cannot be owed to an old version.
  ASSERT_TRUE(PXDData::compareVersionIsBiggerFirstNumBer_SecondNumber(store().serverVersion(), std::string("6.0.7")));
  // Read before the sign-out, since token() returns whatever the request manager holds at the
  // moment and the checks below need the token of the session being ended.
  const std::string session = token();
  store().setSFlagIsLogin(true);
  PXDData::invalidDeviceAndLogout(std::string("erase"));
  // Runs what the sign-out put on the main queue before the virtual clock moves, so that a delay
  // started from there is counted from the present time.
  ns::RunLoop::main().drain();
  // Brackets the delay of 0.6 seconds: at 0.55 nothing may have been sent, and the further 0.1
  // brings the clock to 0.65, past the mark.
  ns::Clock::advance(0.55);
  EXPECT_TRUE(korp().requestsFor("/device", "onerasesuc").empty());
  ns::Clock::advance(0.1);
  waitFor([&] { return !store().sFlagIsLogin(); });
  // The server records the call before its handler has revoked the token.
  waitFor([&] { return !korp().requestsFor("/auth1", "revoketoken").empty() && !org().userForToken(session); });

  auto acks = korp().requestsFor("/device", "onerasesuc");
  ASSERT_EQ(acks.size(), 1u);
  const auto& ack = acks.front();
  EXPECT_EQ(ack.httpMethod, "POST");
  EXPECT_EQ(ack.queryValue("method"), "onerasesuc");
  EXPECT_EQ(ack.queryValue("userid"), aliceId());
  EXPECT_EQ(ack.queryValue("tokenid"), session);
  // Compares the whole body, so a further key beside udid would fail as well.
  EXPECT_EQ(ack.json, ns::Value(ns::Dictionary{{"udid", RequestDeviceInfo::vendorIdentifier()}}));
  EXPECT_FALSE(org().userForToken(session)) << "the token was revoked after the acknowledgement";
}

// Any 200 is the wipe acknowledged, with a body of any length, none too, or
// one that is no JSON: the token's revocation follows each.
TEST_F(EraseAcknowledgement, EveryTwoHundredIsFollowedByTheRevocation) {
  struct Case {
    const char* name;
    std::function<void(corvane::test::ServerResponse&)> answer;
    // Rows that leave this out expect the revocation.
    bool revokes = true;
  };
  const Case cases[] = {
      {"200 without a body", [](auto& out) { out.text(""); }},
      {"200 with a page", [](auto& out) { out.portalPage(200); }},
      {"200 with an error object", [](auto& out) { out.jsonText(R"({"errcode":404006,"errmsg":"gone"})"); }},
      // Only a 200 lets the revocation follow; the session ends all the same.
      {"201 with a body", [](auto& out) { out.jsonText("{}", 201); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Registered anew in each round, in place of the handler from the set-up, so neither token nor
    // user id is examined here. The reference to the case stays good for the round because the
    // loop runs over the array's own elements.
    korp().on("/device", "onerasesuc",
              [&c](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) { c.answer(out); });
    // The counts at the end of the round are for this round alone; without the clearing the second
    // case would find two acknowledgements.
    korp().clearRequests();
    // The round before ended its session, so each one signs alice in afresh and hands the new
    // token to the manager, which the fixture's own sign-in did only once.
    const std::string session = org().signIn(aliceId());
    PXDRequestManager::sharedManager()->setTokenID(session);
    store().setSFlagIsLogin(true);
    PXDData::invalidDeviceAndLogout(std::string("erase"));
    ns::RunLoop::main().drain();
    ns::Clock::advance(0.65);
    waitFor([&] { return !store().sFlagIsLogin(); });
    ns::RunLoop::main().drain();
    // Waits only where a revocation is due, as the condition would never come true for the 201.
    // That case relies on the drain above to run any queued follow-up before the zero is counted.
    if (c.revokes)
      waitFor([&] { return !korp().requestsFor("/auth1", "revoketoken").empty() && !org().userForToken(session); });
    EXPECT_EQ(korp().requestsFor("/device", "onerasesuc").size(), 1u);
    EXPECT_EQ(korp().requestsFor("/auth1", "revoketoken").size(), c.revokes ? 1u : 0u);
  }
}

TEST_F(EraseAcknowledgement, SignedOutDevicesSendNothing) {
  store().setSFlagIsLogin(false);
  PXDData::invalidDeviceAndLogout(std::string("erase"));
  // A full second is well past the 0.6 second delay, so an acknowledgement that was merely
  // postponed would have become due.
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(korp().requestsFor("/device", "onerasesuc").empty());
}

TEST_F(EraseAcknowledgement, TheBuiltRequest) {
  auto request = std::make_shared<PXDDeviceOperationRequest>();
  // Builds the request without running it, yet already enters it in the manager's live list, as
  // the check before the run shows.
  auto built = request->sendRequestNativeSync();
  ASSERT_TRUE(built);
  EXPECT_EQ(built->HTTPMethod(), "POST");
  EXPECT_EQ(built->timeoutInterval(), 3);
  EXPECT_TRUE(built->allHTTPHeaderFields().empty());
  EXPECT_TRUE(isLive(request.get()));
  // Goes through the handler of the set-up, so success also shows that the query carried a
  // matching user and token.
  PXDRequestOutcome outcome = runAndCheck(request, *built);
  EXPECT_TRUE(outcome.isSuccess());
  // The run takes it off the live list once its completion has run.
  waitFor([&] { return !isLive(request.get()); });
}

// Refused acknowledgements, against the common mapping's rows.
TEST_F(EraseAcknowledgement, RefusalsShowWhatTheAcknowledgementsCheckShows) {
  struct Refusal {
    const char* name;
    std::function<void(CertifyFixture&)> answer;
    bool signedIn;
    std::vector<std::string> calls;
    // Applied after the answer has arrived and before the check runs. The exchange itself takes
    // place on WiFi, and only the wording chosen by the check can depend on this.
    ns::NetworkKind networkAtCheck = ns::NetworkKind::WiFi;
  };
  // Status and text are the same for each code, so rows made with this differ only by the code and
  // the signed-in state. The code is captured by value because the returned function outlives this
  // call.
  auto errcode = [](long code) {
    return [code](CertifyFixture& f) { f.korp().answerError("/device", "onerasesuc", 401, code, "server says no"); };
  };
  // An empty list means the performer was asked for nothing. Alerts are recorded as title, message
  // and button, so "server says no" in a row shows the server's text passed through, and other
  // wording is the client's own.
  const Refusal refusals[] = {
      {"IP range: nothing", errcode(401031), true, {}},
      {"resources: nothing", errcode(404027), true, {}},
      {"expired: sign-out only", errcode(401001), true, {"IPDisabled"}},
      {"expired, signed out: sign-out only", errcode(401001), false, {"IPDisabled"}},
      {"password: the server's text", errcode(401003), true, {"alert:提示|server says no|好"}},
      {"expired password: no offer", errcode(401012), true, {"alert:提示|server says no|好"}},
      {"weak password: no offer", errcode(401013), true, {"alert:提示|server says no|好"}},
      {"initial password: no offer", errcode(401017), true, {"alert:提示|server says no|好"}},
      {"erased again", errcode(401010), true, {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}},
      {"bound device", errcode(401011), true,
       {"LogoutWithoutClearCache", "alert:提示|当前设备无法登录，请使用绑定的设备登录或联系管理员|好"}},
      {"plain alert", errcode(400003), true, {"alert:提示|server says no|好"}},
      {"status without errcode",
       [](CertifyFixture& f) { f.korp().answerJSON("/device", "onerasesuc", ns::Value(ns::Dictionary{}), 500); },
       true, {"notice:无法连接服务器|哭脸"}},
      {"status without errcode, no network",
       [](CertifyFixture& f) { f.korp().answerJSON("/device", "onerasesuc", ns::Value(ns::Dictionary{}), 500); },
       true, {"notice:网络连接失败|哭脸"}, ns::NetworkKind::None},
      {"connection dropped: nothing",
       [](CertifyFixture& f) { f.korp().dropConnections("/device", "onerasesuc"); },
       true, {}},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // A row may have left the device without a network, so each starts on WiFi again.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    performer_->calls.clear();
    performer_->signedIn = r.signedIn;
    r.answer(*this);
    auto request = std::make_shared<PXDDeviceOperationRequest>();
    PXDRequestOutcome outcome = runAndCheck(request, *request->sendRequestNativeSync(),
                                            [&] { kit::Reachability::setDeviceNetwork(r.networkAtCheck); });
    EXPECT_FALSE(outcome.isSuccess());
    EXPECT_EQ(performer_->calls, r.calls);
    // The offline cases of the sign-in tests set this same flag to false, and no request then
    // reaches the server. It is set to true so that a failed row cannot keep the next one from
    // being sent.
    store().setSIsAvailableNetwork(true);
  }
}

}  // namespace
