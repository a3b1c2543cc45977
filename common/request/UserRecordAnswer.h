// How both generations' user-record requests take a finished exchange, read
// by their generation's judge row of the record: a refusal (also a 200 that
// carries "errcode") or a missing answer goes to the request's own check
// where the reporting says so and gives no record; a 200 that is no record
// gives none and tells nothing; a record is read as afterSend: reads it (the
// request leaves the live list), and one with "name" writes "name" and
// "account" into the store.
#pragma once

#include <optional>

#include "common/request/BaseRequestCore.h"
#include "common/transfer/JudgedReading.h"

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

TransferAnswers::Reading userRecordReading(BaseRequestCore& request, const TransferAnswers::Table& judge,
                                           const RequestOutcome& outcome, DataStoreCore& store,
                                           UserRecordReporting reporting);
inline std::optional<ns::Dictionary> userRecordOf(BaseRequestCore& request, const TransferAnswers::Table& judge,
                                                  const RequestOutcome& outcome, DataStoreCore& store,
                                                  UserRecordReporting reporting) {
  return userRecordReading(request, judge, outcome, store, reporting).object;
}
