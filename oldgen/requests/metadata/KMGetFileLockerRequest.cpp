#include "oldgen/requests/metadata/KMGetFileLockerRequest.h"

#include "common/request/AnswerReading.h"

kit::ClassTokenPtr KMGetFileLockerRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetFileLockerRequest>("KMGetFileLockerRequest");
  return token;
}

std::optional<ns::Dictionary> KMGetFileLockerRequest::sendRequestNativeSyncResult() {
  RequestOutcome outcome = sendRequestAndWait(*buildURLRequest());
  // Only the status decides.
  if (outcome.statusCode() != 200) {
    checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return std::nullopt;
  }
  return RequestAnswer::dictionary(outcome.data);
}
