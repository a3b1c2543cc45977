/*
 * Answers a session's authentication challenges: server trust is evaluated here, and other methods
 * are left to the platform. The session-level and task-level callbacks share answerChallenge, so
 * both decide alike. A handler that is present is called exactly once on each path, which the URL
 * loading system needs to go on with the connection.
 */
#include "newgen/request/PXDSessionChallengeHandler.h"

#include "platform/security/Trust.h"

std::shared_ptr<PXDSessionChallengeHandler> PXDSessionChallengeHandler::sharedHandler() {
  static const auto handler = std::make_shared<PXDSessionChallengeHandler>();
  return handler;
}

void PXDSessionChallengeHandler::answerChallenge(const ns::URLAuthenticationChallenge& challenge,
                                                 const ns::ChallengeCompletionHandler& completionHandler) {
  if (!completionHandler) return;
  const ns::URLProtectionSpace& space = challenge.protectionSpace();
  // A client certificate or password challenge, for instance, ends here without a credential.
  if (space.authenticationMethod() != ns::NSURLAuthenticationMethodServerTrust) {
    completionHandler(ns::NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
    return;
  }
  const auto& trust = space.serverTrust();
  // The null test comes first: a challenge without a trust object is cancelled below, just like
  // one whose evaluation does not allow proceeding.
  if (trust && trust->evaluate().proceed()) {
    completionHandler(ns::NSURLSessionAuthChallengeUseCredential, ns::URLCredential::credentialForTrust(trust));
    return;
  }
  // Cancelling, rather than default handling, keeps the platform from deciding again on a trust
  // refused here.
  completionHandler(ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
}

void PXDSessionChallengeHandler::URLSession_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  answerChallenge(challenge, completionHandler);
}

void PXDSessionChallengeHandler::URLSession_task_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr&, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  answerChallenge(challenge, completionHandler);
}
