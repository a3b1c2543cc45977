// The delegate of every session the runners and the probes make: it answers
// each authentication challenge exactly once. A server's certificate is
// believed only when the platform's standard evaluation passes for the host
// it was reached by (the trusted roots and the certificates the application
// imported); every other kind of challenge gets default handling.
#pragma once

#include <memory>

#include "platform/foundation/URLSession.h"

class PXDSessionChallengeHandler : public ns::URLSessionDataDelegate {
 public:
  // One handler serves every session; it keeps no state.
  static std::shared_ptr<PXDSessionChallengeHandler> sharedHandler();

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
};
