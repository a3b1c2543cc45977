// The requests of a sign-in handed over by another app, as the old
// hand-over view and screen send them: the configuration of the named
// server, the check of a handed-over token, the outside-party sign-in with a
// ticket, and the finished session handed to the old store. The named server
// serves only this attempt: nothing is stored before the store's sign-in
// takes it over. Completions run once, on the request session's queue;
// failures are reported by each request's own check, and an answer carrying
// "errcode" fails whatever its status.
#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/Value.h"

class KMHandOverSignIn {
 public:
  // The old store's HTTPS choice for the parameters' two ports.
  static bool useHttpsFor(const ns::Dictionary& params);

  // The configuration answer of the parameters' server ("ip", "korpport"),
  // with its body for the version; nothing after a failure or for an answer
  // that is no JSON object.
  using ConfigurationDone = std::function<void(std::optional<ns::Dictionary> config, std::optional<ns::Data> body)>;
  static void fetchConfiguration(const ns::Dictionary& params, bool useHttps, ConfigurationDone done);

  // YES once the session has gone to the store's sign-in.
  using SignInDone = std::function<void(bool handedOver)>;
  // The handed-over "userid" and "tokenid" refreshed on their server; a
  // refresh with an answer signs in with the parameters.
  static void checkTokenAndSignIn(const ns::Dictionary& params, bool useHttps, SignInDone done);
  // The server's outside-party sign-in ("thirdauth" "id" of the config)
  // with the ticket; its "userid" and "tokenid" complete the parameters,
  // which then sign in. The answer is never logged.
  static void signInWithTicket(const ns::Dictionary& config, const ns::Dictionary& params, const ns::Dictionary& ticket,
                               bool useHttps, SignInDone done);

  // The user record of the new ids, asked of the parameters' server, gives
  // the account name (none without a record); then the store's sign-in with
  // the certified flag. Off the main queue.
  static void storeSession(const ns::Dictionary& params, bool useHttps);
};
