// The old session requests against the old local Corvane: the token
// revocation (what it sends, that nobody waits for it, that a refused one
// reaches its own check) and the user-information request.
#include <gtest/gtest.h>

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAuthRemoveRequest.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "platform/foundation/JSON.h"
#include "tests/oldgen/session/OldSignInFixture.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// These tests send two session requests to the fixture's local server and check three things: what
// arrived there, what the organisation still knows about the token, and what the performer
// recorded. The revocation tests sign a user in on the server and copy the id and token into the
// store first, because the request takes its token from there. Nothing is handed back to the
// caller, so they poll before checking. The user-information tests get an outcome back and pass a
// refused one to the request's check themselves.
class OldTokenRevocation : public OldSignInFixture {
 protected:
  void SetUp() override {
    OldSignInFixture::SetUp();
    // The server forgets the token it is told to revoke.
    auto& org = corvane().organisation();
    // Ending the token in the organisation gives the tests an effect to look up: afterwards
    // userForToken finds no user for it.
    korp().on("/auth1", "revoketoken", [&org](const ServerRequest& in, ServerResponse& out) {
      org.signOut(in.json["tokenid"].stringValue());
      out.json(ns::Value(ns::Dictionary{}));
    });
    token_ = corvane().organisation().signIn(user_.id);
    store().setSUserId(user_.id);
    store().setSTokenId(token_);
  }
  void waitUntilAnswered() {
    // Both conditions matter: the server may have logged the request while the manager still holds
    // it, and an empty manager alone could mean that nothing was sent yet.
    urltest::pollUntil([&] { return korp().requestsFor("/auth1", "revoketoken").size() == 1 &&
                                    KMRequestManager::sharedManager()->requests().empty(); });
    // Runs whatever the finished request left on the main queue, so the checks that follow see its
    // result.
    ns::RunLoop::main().drain();
  }
  std::string token_;
};

TEST_F(OldTokenRevocation, TheSessionsTokenEndsOnTheServerAndNothingIsTold) {
  EXPECT_FALSE(KMAuthRemoveRequest::init()->sendRequestNativeSync()) << "nothing comes back";
  waitUntilAnswered();
  auto sent = korp().requestsFor("/auth1", "revoketoken");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json, ns::Value(ns::Dictionary{{"tokenid", token_}}));
  EXPECT_FALSE(sent[0].hasQuery("tokenid"));
  EXPECT_FALSE(corvane().organisation().userForToken(token_));
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldTokenRevocation, ARefusedRevocationGoesToItsOwnCheck) {
  // This answer takes the place of the one from SetUp, so signOut is not reached and the token
  // still has its user at the end.
  korp().answerError("/auth1", "revoketoken", 401, 401001, "token invalid");
  KMAuthRemoveRequest::init()->sendRequestNativeSync();
  waitUntilAnswered();
  urltest::pollUntil([&] { return !performer().recorded().empty(); });
  // Nobody waits for the revocation: the expired session signs out untold.
  EXPECT_EQ(performer().recorded(), (std::vector<std::string>{"IPDisabled"}));
  EXPECT_TRUE(corvane().organisation().userForToken(token_));
}

class OldUserInformation : public OldSignInFixture {
 protected:
  void SetUp() override {
    OldSignInFixture::SetUp();
    corvane().addPermissionAndMessageResources();
    store().setSUserId(user_.id);
  }
};

TEST_F(OldUserInformation, TheRequestIsABodilessPostThatAnswersTheUserRecord) {
  const std::string token = corvane().organisation().signIn(user_.id);
  store().setSTokenId(token);
  auto request = KMGetUserAccountMessageRequest::initWithIsNeedNotice(true);
  EXPECT_TRUE(request->isNeedNotice());
  ns::URLRequest built = request->getMutableURLRequtest();
  EXPECT_EQ(built.HTTPMethod(), "POST");
  // The user id and the token travel in the query instead, as the recorded request shows below.
  EXPECT_FALSE(built.HTTPBody());
  EXPECT_DOUBLE_EQ(built.timeoutInterval(), 15);
  EXPECT_TRUE(korp().requests().empty()) << "building sends nothing";

  RequestOutcome outcome = request->sendRequestAndWait(built);
  ASSERT_TRUE(outcome.isSuccess());
  auto sent = korp().requestsFor("/user", "get");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].queryValue("userid"), user_.id);
  EXPECT_EQ(sent[0].queryValue("tokenid"), token);
  auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*outcome.data, 0);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["account"].stringValue(), kAccount);
  EXPECT_EQ((*answer)["name"].stringValue(), "Old Sign-In");
}

TEST_F(OldUserInformation, ARefusedAnswerGoesThroughTheAccountTable) {
  // The organisation never issued this token, so the server refuses the request although the user
  // id is valid.
  store().setSTokenId(std::string("not-a-token"));
  auto request = KMGetUserAccountMessageRequest::initWithIsNeedNotice(false);
  RequestOutcome outcome = request->sendRequestAndWait(request->getMutableURLRequtest());
  ASSERT_FALSE(outcome.isSuccess());
  ASSERT_EQ(korp().requestsFor("/user", "get").size(), 1u);
  // Waiting only returns the outcome. The alert comes from this check, and the drain lets its
  // main-queue work finish before the record is compared.
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  ns::RunLoop::main().drain();
  // An expired session ends the old way, with the account table's text.
  EXPECT_EQ(performer().recorded(),
            (std::vector<std::string>{"IPDisabled", "alert:提示|账户已失效或过期,请重新登录|好"}));
}

}  // namespace
