/*
 * Turns a finished user-record exchange into a reading and, on success, copies the user's name and
 * account into the store. userRecordReading has the judge row decide first, then parses the data
 * itself and passes a dictionary to keepNameAndAccount.
 */
#include "common/request/UserRecordAnswer.h"

#include "common/request/AfterSend.h"
#include "common/store/DataStoreCore.h"

// The test is for the key, not its value: a record with a null "name" still writes, and so clears
// the stored name. A record without "name" leaves both stored values as they were.
bool keepNameAndAccount(DataStoreCore& store, const ns::Dictionary& record) {
  if (!record.contains("name")) return false;
  const ns::Value& name = record.get("name");
  const ns::Value& account = record.get("account");
  store.setSPName(name.isNilOrNull() ? std::nullopt : std::optional(name.stringValue()));
  store.setSPAccount(account.isNilOrNull() ? std::nullopt : std::optional(account.stringValue()));
  return true;
}

TransferAnswers::Reading userRecordReading(BaseRequestCore& request, const TransferAnswers::Table& judge,
                                           const RequestOutcome& outcome, DataStoreCore& store,
                                           UserRecordReporting reporting) {
  TransferAnswers::Reading reading = TransferAnswers::read(
      judge.row(TransferAnswers::kUserRecord), outcome,
      [&request](const RequestOutcome& failed) {
        request.checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      },
      {.checksFailures = reporting.failures, .checksErrcodeUnder200 = reporting.errcodeUnder200});
  // The parsing step below takes the request off the live list, but this path returns before it,
  // so it has to do so itself.
  if (!reading.succeeded()) {
    request.leaveLiveList();
    return reading;
  }
  // The record as afterSend: reads it: the request leaves the live list.
  std::optional<ns::Value> answer = readAnswerOrRaiseProductionError(request, outcome.data);
  // Replaces whatever object the judge read. An answer that is not a dictionary leaves the reading
  // succeeded but without an object, so callers must test the object too.
  reading.object = answer && answer->isDictionary() ? std::optional(answer->dictionary()) : std::nullopt;
  if (reading.object) keepNameAndAccount(store, *reading.object);
  return reading;
}
