// The response checks of the old sign-in, account and configuration
// requests: the old synchronous base rows (ErrorTables::oldSynchronous) with
// the rows and reactions in which each member differs. None of them lets an
// error of the family out; only the branding section's check takes the
// request off the live list.
#pragma once

#include <memory>

#include "common/errors/ErrorMapping.h"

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
};
