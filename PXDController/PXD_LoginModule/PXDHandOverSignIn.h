// The requests of a sign-in handed over by another app, shared by the
// hand-over view and the hand-over screen: the configuration of the named
// server, the check of a handed-over token, the outside-party sign-in with a
// ticket, and the hand-over of the finished session to the data store. The
// named server serves only this attempt: nothing is stored before the data
// store's sign-in takes it over. Completions run once, on the data store's
// request queue; failures are reported by each request's own check.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/signin/HandOverLook.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"

class PXDHandOverSignIn {
 public:
  static constexpr double kButtonTop = handover::kButtonTop;
  static constexpr double kButtonHeight = handover::kButtonHeight;
  static constexpr double kPadButtonWidth = handover::kPadButtonWidth;
  static constexpr double kPhoneButtonInset = handover::kPhoneButtonInset;

  // "%@登录" with the application's name.
  static std::string titleText();
  // The "授权登录" button in the main colour, placed for this device; the
  // caller adds its action.
  static std::shared_ptr<ui::Button> makeLoginButton();

  // The data store's HTTPS choice for the parameters' two ports.
  static bool useHttpsFor(const ns::Dictionary& params);

  // The configuration answer of the parameters' server ("ip", "korpport"),
  // with its body for the version; nothing after a failure (an answer with
  // "errcode" included) or for an answer that is no JSON object.
  using ConfigurationDone = std::function<void(std::optional<ns::Dictionary> config, std::optional<ns::Data> body)>;
  static void fetchConfiguration(const ns::Dictionary& params, bool useHttps, ConfigurationDone done);

  // YES once the session has gone to the data store's sign-in.
  using SignInDone = std::function<void(bool handedOver)>;
  // The handed-over "userid" and "tokenid" refreshed on their server; a
  // refresh with an answer signs in with the parameters. The server's
  // version, when its configuration was read already.
  static void checkTokenAndSignIn(const ns::Dictionary& params, bool useHttps, std::optional<std::string> serverVersion,
                                  SignInDone done);
  // The server's outside-party sign-in ("thirdauth" "id" of the config)
  // with the ticket; its "userid" and "tokenid" complete the parameters,
  // which then sign in. The answer is never logged.
  static void signInWithTicket(const ns::Dictionary& config, const ns::Dictionary& params, const ns::Dictionary& ticket,
                               bool useHttps, SignInDone done);

  // The user record of the new ids, fetched from the parameters' server,
  // gives the account name (none without a record); then the data store's
  // sign-in with the certified flag. Off the main queue. The record's query
  // goes by the server's version: the one given, or else the one its
  // configuration answer names, asked for first.
  static void storeSession(const ns::Dictionary& params, bool useHttps, std::optional<std::string> serverVersion);
};
