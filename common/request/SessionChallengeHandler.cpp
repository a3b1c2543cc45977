/*
 * Decides authentication challenges in one static function, answerChallenge, which both URLSession
 * callbacks and the older connection path go through. It reports a disposition to a completion
 * handler; the connection path supplies a handler that translates the disposition into a call on
 * the challenge's sender. No state is shared between challenges.
 */
#include "common/request/SessionChallengeHandler.h"

#include "platform/foundation/Dispatch.h"
#include "platform/security/Trust.h"

std::shared_ptr<SessionChallengeHandler> SessionChallengeHandler::sharedHandler() {
  static const auto handler = std::make_shared<SessionChallengeHandler>();
  return handler;
}

void SessionChallengeHandler::answerChallenge(const ns::URLAuthenticationChallenge& challenge,
                                                 const ns::ChallengeCompletionHandler& completionHandler) {
  // Without a handler there is nobody to tell the outcome, so the trust is not evaluated either.
  // Past this point each path calls the handler once and ends.
  if (!completionHandler) return;
  const ns::URLProtectionSpace& space = challenge.protectionSpace();
  if (space.authenticationMethod() != ns::NSURLAuthenticationMethodServerTrust) {
    completionHandler(ns::NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
    return;
  }
  const auto& trust = space.serverTrust();
  // A missing trust object is treated like a failed evaluation: it falls through to the cancel,
  // not to default handling.
  if (trust && trust->evaluate().proceed()) {
    completionHandler(ns::NSURLSessionAuthChallengeUseCredential, ns::URLCredential::credentialForTrust(trust));
    return;
  }
  completionHandler(ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
}

bool SessionChallengeHandler::isServerTrust(const ns::URLProtectionSpace& space) {
  return space.authenticationMethod() == ns::NSURLAuthenticationMethodServerTrust;
}

void SessionChallengeHandler::answerConnectionChallengeOnMainQueue(const ns::URLAuthenticationChallenge& challenge) {
  // The challenge is captured by value because the block runs after this method has returned. The
  // trust evaluation happens inside the block too, so it also runs on the main queue.
  ns::DispatchQueue::main()->async([challenge] {
    auto sender = challenge.sender();
    if (!sender) return;
    // Capturing by reference works only because answerChallenge calls its handler before it
    // returns. If it ever answered later, sender and challenge would have to be captured by value.
    answerChallenge(challenge, [&sender, &challenge](ns::URLSessionAuthChallengeDisposition disposition,
                                                     ns::URLCredentialPtr credential) {
      switch (disposition) {
        case ns::NSURLSessionAuthChallengeUseCredential:
          sender->useCredential_forAuthenticationChallenge(std::move(credential), challenge);
          break;
        case ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge:
          sender->cancelAuthenticationChallenge(challenge);
          break;
        // Takes the default-handling disposition, which answerChallenge gives for kinds other than
        // server trust.
        default:
          sender->performDefaultHandlingForAuthenticationChallenge(challenge);
          break;
      }
    });
  });
}

void SessionChallengeHandler::URLSession_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  answerChallenge(challenge, completionHandler);
}

void SessionChallengeHandler::URLSession_task_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr&, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  answerChallenge(challenge, completionHandler);
}

bool ConnectionTrustAnswers::connectionShouldUseCredentialStorage(const ns::URLConnectionPtr&) { return false; }

bool ConnectionTrustAnswers::connection_canAuthenticateAgainstProtectionSpace(
    const ns::URLConnectionPtr&, const ns::URLProtectionSpace& protectionSpace) {
  // Uses the same method comparison as answerChallenge, so a space accepted here reaches its trust
  // evaluation.
  return SessionChallengeHandler::isServerTrust(protectionSpace);
}

void ConnectionTrustAnswers::connection_didReceiveAuthenticationChallenge(
    const ns::URLConnectionPtr&, const ns::URLAuthenticationChallenge& challenge) {
  SessionChallengeHandler::answerConnectionChallengeOnMainQueue(challenge);
}
