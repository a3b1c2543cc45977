// The whole road: sign in with account and password to the local server,
// take the user id and token from the answer, and keep the token alive.
#include <gtest/gtest.h>

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDLoginRequest.h"
#include "newgen/requests/account/PXDRefreshTokenRequest.h"
#include "newgen/store/PXDData.h"
#include "tests/newgen/signin/SignInFixture.h"

namespace {

using corvane::test::Organisation;

class SignInRoadTest : public SignInFixture {
 protected:
  void SetUp() override {
    SignInFixture::SetUp();
    addSessionResources(server());
  }
};

TEST_F(SignInRoadTest, SignInThenRefreshTheToken) {
  auto request = accountSignIn("alice", Organisation::kDefaultTestPassword);
  LoginResult out;
  // The sign-in screen sends from a global queue.
  ns::DispatchQueue::global(ns::QueuePriority::High)->async([&] { request->sendAsyncRequestWithCompletion(out.completion()); });
  waitFor([&] { return out.calls > 0; });
  ASSERT_TRUE(out.result);
  const std::string userId = (*out.result)["userid"].stringValue();
  const std::string tokenId = (*out.result)["tokenid"].stringValue();
  auto user = server().organisation().userForToken(tokenId);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->account, "alice");
  EXPECT_EQ(user->id, userId);

  store().setSUserId(userId);
  store().setSTokenId(tokenId);
  store().setSFlagIsLogin(true);
  auto refresh = std::make_shared<PXDRefreshTokenRequest>();
  std::weak_ptr<PXDRefreshTokenRequest> running = refresh;
  refresh->sendRequestNativeSync();
  refresh.reset();
  // The run holds the request until its completion has run.
  waitFor([&] { return korp().requestsFor("/auth1", "refreshtoken").size() == 1 && running.expired(); });
  ns::RunLoop::main().drain();

  auto refreshes = korp().requestsFor("/auth1", "refreshtoken");
  ASSERT_EQ(refreshes.size(), 1u);
  EXPECT_EQ(refreshes[0].json["tokenid"].stringValue(), tokenId);
  EXPECT_EQ(refreshes[0].json["expirestype"], ns::Value(2));
  EXPECT_FALSE(refreshes[0].hasQuery("tokenid"));
  // The server took the token: no failure reached the user.
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(alertMessage(), "");
  EXPECT_TRUE(server().organisation().userForToken(tokenId));
  store().setSFlagIsLogin(false);
}

}  // namespace
