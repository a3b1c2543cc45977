// The OAuth information request against the local server: its URL, what the
// caller gets back for each kind of answer, and that connection failures
// stay silent.
#include <gtest/gtest.h>

#include <thread>

#include "newgen/requests/account/PXDGetOAuthRequest.h"
#include "platform/foundation/Clock.h"
#include "tests/newgen/outside/OutsideFixture.h"

namespace {

// Sends the OAuth information request from a thread of its own, which blocks until it has a
// result, and compares that result with the answer set on the local server. A 200 answer that can
// be parsed comes back as it is, and everything else gives no value. The performer and the store's
// notices show whether the user was told anything. Two tests call from the main thread, where the
// wait must end without the caller turning the run loop.
class OAuthInfo : public OutsideFixture {
 protected:
  std::optional<ns::Value> send() { return sendOffMain<PXDGetOAuthRequest>(); }
};

TEST_F(OAuthInfo, AskWithTheMethodAloneAndHandBackTheParsedAnswer) {
  ns::Dictionary info{{"enable", true}, {"authurl", "https://idp.example.test/authorize"}, {"clients", ns::Array{1, 2}}};
  korp().answerJSON("/auth", "getoauthinfo", ns::Value(info));
  auto result = send();
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, ns::Value(info));

  auto sent = korp().requestsFor("/auth", "getoauthinfo");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].httpMethod, "POST");
  EXPECT_EQ(sent[0].path, "/v1/auth");
  // Signed in, yet neither the user id nor the token goes along.
  EXPECT_EQ(sent[0].query.size(), 1u);
  EXPECT_TRUE(sent[0].body.empty());
  // Not a live request.
  EXPECT_TRUE(PXDRequestManager::sharedManager()->requests().empty());
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(OAuthInfo, TheURLFollowsTheSchemeAndThePortRule) {
  auto manager = PXDRequestManager::sharedManager();
  auto request = std::make_shared<PXDGetOAuthRequest>();
  manager->setUseHttps(true);
  // Only the URL is built, so the local server is never asked over https.
  EXPECT_EQ(request->beforeSend().at(0).stringValue(),
            "https://127.0.0.1:" + std::to_string(korp().port()) + "/v1/auth?method=getoauthinfo");
  // The cast turns -1 into the largest 64-bit value, which means that no port is set. The URL then
  // leaves out the colon and number.
  manager->setSPortKORP(static_cast<std::uint64_t>(-1));
  EXPECT_EQ(request->beforeSend().at(0).stringValue(), "https://127.0.0.1/v1/auth?method=getoauthinfo");
  manager->setUseHttps(false);
}

TEST_F(OAuthInfo, AnAnswerOf200IsHandedBackEvenWithAnErrorCode) {
  // With status 200 the code is not looked at, so no sign-out or alert follows. A caller has to
  // read errcode from the result itself.
  ns::Dictionary coded{{"errcode", 401001}, {"errmsg", "expired"}};
  korp().answerJSON("/auth", "getoauthinfo", ns::Value(coded));
  auto result = send();
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, ns::Value(coded));
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(OAuthInfo, AnEmptyOrUnreadable200GivesNothingAndShowsNothing) {
  for (const char* body : {"", "<html>hello</html>"}) {
    SCOPED_TRACE(body);
    // Captures the pointer by value; it points to a string literal, which outlives the handler.
    korp().on("/auth", "getoauthinfo", [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
      r.text(body, "text/html", 200);
    });
    EXPECT_FALSE(send());
  }
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(OAuthInfo, AServerErrorCodeIsShownAsTheAccountRequestsShowIt) {
  korp().answerError("/auth", "getoauthinfo", 500, 500001, "internal");
  EXPECT_FALSE(send());
  // An error code under a failed status does go through the check, and the caller gets no value.
  EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:" + loc("无法连接服务器") + "|哭脸"});
}

TEST_F(OAuthInfo, ConnectionFailuresGiveNothingAndStaySilent) {
  // A status without a code.
  korp().failWith("/auth", "getoauthinfo", 404);
  EXPECT_FALSE(send());
  // Each failure is cleared before the next is set up, so every send meets only its own.
  korp().clearFaults();
  // A dropped connection.
  korp().dropConnections("/auth", "getoauthinfo");
  EXPECT_FALSE(send());
  korp().clearFaults();
  // A server that does not answer within the three seconds.
  auto hold = korp().hold("/auth", "getoauthinfo");
  // The lambda runs on the main thread while the sending thread is blocked. It waits for the
  // request to arrive before it moves the clock past the time-out.
  EXPECT_FALSE(sendOffMain<PXDGetOAuthRequest>([&] {
    ASSERT_TRUE(hold.waitUntilHeld(1));
    ns::Clock::advance(3.5);
  }));
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(OAuthInfo, ItIsSentWhileTheServerIsMarkedUnreachableAndLeavesTheMarkAlone) {
  korp().answerJSON("/auth", "getoauthinfo", ns::Value(ns::Dictionary{{"enable", false}}));
  store().setSIsAvailableNetwork(false);
  EXPECT_TRUE(send());
  EXPECT_EQ(korp().requestsFor("/auth", "getoauthinfo").size(), 1u);
  // An answer that arrives does not mark the server reachable again; this request neither obeys
  // the mark nor changes it.
  EXPECT_FALSE(store().sIsAvailableNetwork());
  EXPECT_TRUE(storeNotices().empty());
}

TEST_F(OAuthInfo, ACallOnTheMainThreadGetsTheAnswerToo) {
  korp().answerJSON("/auth", "getoauthinfo", ns::Value(ns::Dictionary{{"enable", true}}));
  auto result = std::make_shared<PXDGetOAuthRequest>()->sendRequestNativeSyncResult();
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["enable"], ns::Value(true));
}

TEST_F(OAuthInfo, AMainThreadCallerOfASilentServerIsReleasedByTheTimeOut) {
  auto hold = korp().hold("/auth", "getoauthinfo");
  // Cleared by the main thread once its call has returned; the ticker's loops watch it to know
  // when to stop.
  std::atomic<bool> waiting{true};
  std::atomic<bool> neededTheBound{false};
  std::thread ticker([&] {
    // The task's time-out runs from before the call reached the server.
    EXPECT_TRUE(hold.waitUntilHeld(1));
    // The clock is read only after the request is held, so 3.5 seconds from here are surely past a
    // time-out that began earlier. At 0.25 a step that takes 14 steps.
    const double held = ns::Clock::now();
    // Past the three-second time-out, short of the wait's own bound.
    while (waiting.load() && ns::Clock::now() < held + 3.5) ns::Clock::advance(0.25);
    // The test clock now stands still and real time runs, for ten seconds at most. A release in
    // this span can only come from the time-out already passed. If none comes, the flag is set and
    // the clock moves on, so the test fails but does not hang.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waiting.load() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    // Still waiting: only the bound can release it now.
    if (waiting.load()) neededTheBound.store(true);
    while (waiting.load()) ns::Clock::advance(0.25);
  });
  auto result = std::make_shared<PXDGetOAuthRequest>()->sendRequestNativeSyncResult();
  // Must come before the join, since the ticker's last loop ends only when this is cleared.
  waiting.store(false);
  ticker.join();
  EXPECT_FALSE(result);
  EXPECT_FALSE(neededTheBound.load());
  ns::RunLoop::main().drain();
  EXPECT_TRUE(performer_->calls.empty());
}

}  // namespace
