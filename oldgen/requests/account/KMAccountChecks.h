// The response checks of the old sign-in, account and configuration
// requests: the old synchronous base rows (ErrorTables::oldSynchronous) with
// the rows and reactions in which each member differs, and the account
// requests' own family (AccountMember) on the account template. None of them
// lets an error of the family out; the branding section's check, the
// sign-out's and the terms consent's take the request off the live list.
#pragma once

#include <memory>
#include <optional>

#include "common/errors/ErrorMapping.h"
#include "platform/foundation/URLResponse.h"

class KMBaseRequest;

// The members of the account requests' own family of checks, one per class.
enum class AccountMember {
  UserAccountMessage,           // KMGetUserAccountMessageRequest
  UnitCertify,                  // KMUnitCertifyRequest
  GetVcode,                     // KMGetVcodeRequest
  SecondSecurityDeviceCertify,  // KMSecondSecurityDeviceCertifyRequest
  LogoutAccount,                // KMLogoutAccountRequest
  AgreeUserAgreement,           // KMAgreeUserAgreementRequest
  GetExtAppInfo,                // KMGetExtAppInfoRequest
  ChangeLoginPassword,          // KMChangeLoginPasswordRequest
  AuthRemove,                   // KMAuthRemoveRequest
};

// A member of the family: its rows (the long form, or the short one that
// reads no status and takes a platform error's code as a server's), the
// alert view its table names, and the store its texts are looked up in.
struct AccountMemberCheck {
  std::shared_ptr<const ErrorTable> table;
  StoreGeneration textStore = StoreGeneration::Old;
};

class KMAccountChecks {
 public:
  // The sign-in's: the old rows without the sign-outs of 401001 and 401033,
  // the sign-in's own device text and locked-account text (minutes of
  // "detail"."remainlockTime", else an hour), the three code rows, and the
  // password offers.
  static std::shared_ptr<const ErrorTable> signIn();
  // The form the server-configuration, token-refresh, OAuth and
  // erase-acknowledgement members share: wrong passwords, password notices
  // and missing files end in the general alert.
  static std::shared_ptr<const ErrorTable> account();
  // The configuration's: the network flag set first, a time-out marks it
  // unavailable again.
  static std::shared_ptr<const ErrorTable> serverConfig();
  // The refresh's and the OAuth information's: a connection failure is not
  // told (nobody waits for these answers).
  static std::shared_ptr<const ErrorTable> silentConnection();
  // The erase acknowledgement's: a transport failure without data, 401001
  // (after the IP-disabled sign-out), 401031 and 404027 are not told.
  static std::shared_ptr<const ErrorTable> deviceOperation();
  // The branding section's: the permission, comment and link codes, the
  // one-second notice box for a connection failure; the request leaves the
  // live list on every way out.
  static std::shared_ptr<const ErrorTable> oemConfig();

  // ---- the account requests' family
  // The member's table and text store. The user record's table tells a
  // failed connection and a server failure (500001) only for requestFlag
  // "userMessage", or "userMessageController" while the argument
  // "hasUserMessage" is 0; the sign-out, the terms consent and the password
  // change take the request off the live list on every way out. The
  // revocation tells nobody of most failures, and none without an answer.
  static const AccountMemberCheck& member(AccountMember member);
  // The member's check of a failed exchange, carried out on the request
  // through the old performer (the user record's argument read from the
  // old store).
  static ErrorDecision check(AccountMember member, KMBaseRequest& request, const std::optional<ns::Data>& data,
                             const ns::URLResponsePtr& response, const ns::ErrorPtr& error);
};
