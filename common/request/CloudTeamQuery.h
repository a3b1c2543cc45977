// The cloud account service's team query both generations' user-operation
// requests send: a form POST of "uuid" and "token" to "/user/getuserop" on
// a URL session of its own whose challenges the request answers, while the
// caller waits. The answer's "isBelongTeam" (an object for a team member)
// becomes the user-defaults flag "isBelongTeam".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/store/DataStoreCore.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

namespace TransferAnswers {
struct Row;
}

namespace CloudTeamQuery {

// The user-defaults key of the flag.
inline constexpr const char* kBelongTeamKey = "isBelongTeam";

// "accountService" of the package's cloud server setting (scheme and host,
// no trailing "/").
std::string accountServiceAddress();
// The service address followed by "/user/getuserop".
std::string address();
// "uuid=…&token=…" with both values percent-encoded, so that neither can add
// or change a field.
std::string formBody(std::string_view userID, std::string_view tokenID);
// Sends the built request on a new session (the default configuration with
// the form's "Content-Type" added; the delegate answers its challenges) and
// waits: the parsed answer of a 200, which sets the flag when it names
// "isBelongTeam"; nothing after a failure, which shows one toast with the
// error's text looked up in the generation's store.
// Read through the query's judge row (`row`, the generation's).
std::optional<ns::Value> sendAndWait(const ns::URLRequest& built, std::shared_ptr<ns::URLSessionDelegate> delegate,
                                     StoreGeneration generation, const TransferAnswers::Row& row);

}  // namespace CloudTeamQuery

// The challenge answers of a request that is its own session's delegate:
// the platform's standard evaluation of a server's certificate for the host
// it was reached by, default handling of every other kind.
class OwnSessionTrustAnswers : public ns::URLSessionDataDelegate {
 public:
  void URLSession_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                        const ns::URLAuthenticationChallenge& challenge,
                                                        ns::ChallengeCompletionHandler completionHandler) override;
  void URLSession_task_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                             const ns::URLSessionTaskPtr& task,
                                                             const ns::URLAuthenticationChallenge& challenge,
                                                             ns::ChallengeCompletionHandler completionHandler) override;
};
