#include "common/request/UserRecordAnswer.h"

#include "common/errors/KMRequestExceptions.h"
#include "common/request/AfterSend.h"
#include "common/store/DataStoreCore.h"

bool keepNameAndAccount(DataStoreCore& store, const ns::Dictionary& record) {
  if (!record.contains("name")) return false;
  const ns::Value& name = record.get("name");
  const ns::Value& account = record.get("account");
  store.setSPName(name.isNilOrNull() ? std::nullopt : std::optional(name.stringValue()));
  store.setSPAccount(account.isNilOrNull() ? std::nullopt : std::optional(account.stringValue()));
  return true;
}

std::optional<ns::Dictionary> userRecordOf(BaseRequestCore& request, const RequestOutcome& outcome,
                                           DataStoreCore& store, UserRecordReporting reporting) {
  if (!outcome.isSuccess()) {
    if (reporting.failures) request.checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return std::nullopt;
  }
  std::optional<ns::Value> answer;
  try {
    answer = readAnswerOrRaiseProductionError(request, outcome.data);
  } catch (const ns::Exception&) {
    if (reporting.errcodeUnder200) {
      request.checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    }
    return std::nullopt;
  }
  if (!answer || !answer->isDictionary()) return std::nullopt;
  ns::Dictionary record = answer->dictionary();
  keepNameAndAccount(store, record);
  return record;
}
