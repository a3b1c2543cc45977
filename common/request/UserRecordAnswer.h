// How both generations' user-record requests take a finished exchange: a
// failure goes to the request's own check (when it is reported) and gives no
// record; a 200 is read as afterSend: reads it (the request leaves the live
// list), and one that carries "errcode" is a failure too; a record with
// "name" writes "name" and "account" into the store.
#pragma once

#include <optional>

#include "common/request/BaseRequestCore.h"

class DataStoreCore;

struct UserRecordReporting {
  // A failed exchange goes to the request's check.
  bool failures = true;
  // So does a 200 that carries "errcode".
  bool errcodeUnder200 = true;
};

// A record with "name" writes "name" and "account" (none when missing) into
// the store; NO for a record without one.
bool keepNameAndAccount(DataStoreCore& store, const ns::Dictionary& record);

std::optional<ns::Dictionary> userRecordOf(BaseRequestCore& request, const RequestOutcome& outcome,
                                           DataStoreCore& store, UserRecordReporting reporting);
