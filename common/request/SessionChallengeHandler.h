// The delegate of every session the runners and the probes of both
// generations make: it answers each authentication challenge exactly once. A server's certificate is
// believed only when the platform's standard evaluation passes for the host
// it was reached by (the trusted roots and the certificates the application
// imported); every other kind of challenge gets default handling.
#pragma once

#include <memory>

#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLSession.h"

class SessionChallengeHandler : public ns::URLSessionDataDelegate {
 public:
  // One handler serves every session; it keeps no state.
  static std::shared_ptr<SessionChallengeHandler> sharedHandler();

  void URLSession_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                        const ns::URLAuthenticationChallenge& challenge,
                                                        ns::ChallengeCompletionHandler completionHandler) override;
  void URLSession_task_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>& session,
                                                             const ns::URLSessionTaskPtr& task,
                                                             const ns::URLAuthenticationChallenge& challenge,
                                                             ns::ChallengeCompletionHandler completionHandler) override;

  // The answer to one challenge, the same at both levels.
  static void answerChallenge(const ns::URLAuthenticationChallenge& challenge,
                              const ns::ChallengeCompletionHandler& completionHandler);

  // ---- the same decision for the older URL connection's delegates
  static bool isServerTrust(const ns::URLProtectionSpace& space);
  // From the main queue, through the challenge's sender: a credential for a
  // trust that passes, a cancel for one that does not, default handling for
  // any other kind.
  static void answerConnectionChallengeOnMainQueue(const ns::URLAuthenticationChallenge& challenge);
};

// The trust answers of an older URL connection's delegate: stored
// credentials are never used, only server-trust challenges are taken, and
// they get the handler's decision from the main queue.
class ConnectionTrustAnswers : public virtual ns::URLConnectionDelegate {
 public:
  bool connectionShouldUseCredentialStorage(const ns::URLConnectionPtr& connection) override;
  bool connection_canAuthenticateAgainstProtectionSpace(const ns::URLConnectionPtr& connection,
                                                        const ns::URLProtectionSpace& protectionSpace) override;
  void connection_didReceiveAuthenticationChallenge(const ns::URLConnectionPtr& connection,
                                                    const ns::URLAuthenticationChallenge& challenge) override;
};
