// The converter base keeps what it is given, and the challenge handler
// answers challenges that are not about server trust once, by default.
#include <gtest/gtest.h>

#include "newgen/request/PXDBaseRequestConverter.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "platform/foundation/URLAuthentication.h"

namespace {

// A converter of one request kind: its fixed conversion, no assignment.
class CountConverter : public PXDBaseRequestConverter {
 public:
  Conversion completion() const override {
    return [](const std::optional<ns::Data>& data) { return ns::Value(static_cast<long long>(data ? data->size() : 0)); };
  }
};

TEST(Converter, TheAssignedConversionOutlivesItsMakerAndAFixedOneNeedsNone) {
  PXDBaseRequestConverter base;
  EXPECT_FALSE(base.completion());
  {
    // Nobody but the converter holds this conversion once the scope ends.
    auto owned = std::make_shared<std::string>("converted");
    base.setCompletion([owned](const std::optional<ns::Data>&) { return ns::Value(*owned); });
  }
  auto conversion = base.completion();
  ASSERT_TRUE(conversion);
  EXPECT_EQ(conversion(std::nullopt)->stringValue(), "converted");

  CountConverter fixed;
  EXPECT_EQ(fixed.completion()(ns::Data{1, 2, 3})->integerValue(), 3);
}

TEST(ChallengeHandler, ChallengesOtherThanServerTrustGetDefaultHandlingOnce) {
  auto handler = PXDSessionChallengeHandler::sharedHandler();
  EXPECT_EQ(PXDSessionChallengeHandler::sharedHandler(), handler);
  for (const char* method : {ns::NSURLAuthenticationMethodHTTPBasic, ns::NSURLAuthenticationMethodHTTPDigest}) {
    SCOPED_TRACE(method);
    auto space = std::make_shared<ns::URLProtectionSpace>("127.0.0.1", 443, "https", "realm", method);
    ns::URLAuthenticationChallenge challenge(space, 0, nullptr);
    std::vector<ns::URLSessionAuthChallengeDisposition> answers;
    auto record = [&](ns::URLSessionAuthChallengeDisposition d, ns::URLCredentialPtr credential) {
      answers.push_back(d);
      EXPECT_FALSE(credential);
    };
    handler->URLSession_didReceiveChallenge_completionHandler(nullptr, challenge, record);
    handler->URLSession_task_didReceiveChallenge_completionHandler(nullptr, nullptr, challenge, record);
    EXPECT_EQ(answers, (std::vector<ns::URLSessionAuthChallengeDisposition>{
                           ns::NSURLSessionAuthChallengePerformDefaultHandling,
                           ns::NSURLSessionAuthChallengePerformDefaultHandling}));
  }
  // A server-trust challenge without a trust object is refused.
  auto bare = std::make_shared<ns::URLProtectionSpace>("127.0.0.1", 443, "https", "", ns::NSURLAuthenticationMethodServerTrust);
  std::vector<ns::URLSessionAuthChallengeDisposition> answers;
  handler->answerChallenge(ns::URLAuthenticationChallenge(bare, 0, nullptr),
                           [&](ns::URLSessionAuthChallengeDisposition d, ns::URLCredentialPtr) { answers.push_back(d); });
  EXPECT_EQ(answers, (std::vector<ns::URLSessionAuthChallengeDisposition>{
                         ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge}));
}

}  // namespace
