// The old token revocation on the session road: it returns before its
// answer, revokes the token the manager held when it was called, and while
// the store marks the network unavailable it sends nothing and tells only
// the run's own "无法连接服务器".
#include <gtest/gtest.h>

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAuthRemoveRequest.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

class OldTokenRevocationRoad : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    auto user = corvane().organisation().addUser("old.revoke", "Old Revoke", "Secret-42");
    token_ = corvane().organisation().signIn(user.id);
    store().setSUserId(user.id);
    store().setSTokenId(token_);
    // The server forgets the token it is told to revoke.
    auto& org = corvane().organisation();
    korp().on("/auth1", "revoketoken", [&org](const ServerRequest& in, ServerResponse& out) {
      org.signOut(in.json["tokenid"].stringValue());
      out.json(ns::Value(ns::Dictionary{}));
    });
  }
  std::string token_;
};

TEST_F(OldTokenRevocationRoad, ReturnsAtOnceAndRevokesTheTokenHeldAtTheCall) {
  auto hold = korp().hold("/auth1", "revoketoken");
  EXPECT_FALSE(KMAuthRemoveRequest::init()->sendRequestNativeSync());
  // The sender's clean-up right after the call.
  store().setSTokenId(std::nullopt);
  EXPECT_EQ(KMRequestManager::sharedManager()->requests().size(), 1u) << "live while it runs";
  urltest::pollUntil([&] { return korp().requestsFor("/auth1", "revoketoken").size() == 1; });
  hold.release();
  urltest::pollUntil([&] { return KMRequestManager::sharedManager()->requests().empty(); });
  ns::RunLoop::main().drain();
  auto sent = korp().requestsFor("/auth1", "revoketoken");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json, ns::Value(ns::Dictionary{{"tokenid", token_}}));
  EXPECT_EQ(sent[0].queryValue("method"), "revoketoken");
  EXPECT_FALSE(sent[0].hasQuery("userid"));
  EXPECT_FALSE(corvane().organisation().userForToken(token_));
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldTokenRevocationRoad, OfflineNothingIsSentAndOnlyTheRunsNoticeShows) {
  store().setSIsAvailableNetwork(false);
  EXPECT_FALSE(KMAuthRemoveRequest::init()->sendRequestNativeSync());
  ns::RunLoop::main().drain();
  EXPECT_EQ(notices(), std::vector<std::string>{"无法连接服务器|哭脸"});
  EXPECT_TRUE(korp().requestsFor("/auth1", "revoketoken").empty());
  EXPECT_TRUE(performer().recorded().empty()) << "the check tells nothing more";
}

}  // namespace
