// The old generation's base mapping tables: the shared ones
// (common/errors/ErrorTables.h) with the rows in which the old request base
// differs. In all three a time-out (-1001) reads "您的请求已超时" over Wi-Fi
// as well. Every alert of the old generation goes to SingleAlertView (its
// performer's choice, not a row's).
#pragma once

#include <memory>

#include "common/errors/ErrorMapping.h"

class KMErrorTables {
 public:
  // sendSynchronousRequest: 401001 signs out and raises whether or not a
  // user is signed in; 401004 raises without a device sign-out; 400003 is
  // silent for the old sign-out request; the status and production classes
  // have no reactions of their own.
  static std::shared_ptr<const ErrorTable> base();
  // checkDataUploadException:withError: 401001 as in base(); the status,
  // production and client-refused classes take the unknown-error alert.
  static std::shared_ptr<const ErrorTable> upload();
  // The ping's checkDataException:withResponse:withError: the probe's table
  // with base()'s 401001 and 401004.
  static std::shared_ptr<const ErrorTable> probe();
};
