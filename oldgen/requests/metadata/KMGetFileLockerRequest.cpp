#include "oldgen/requests/metadata/KMGetFileLockerRequest.h"

#include "common/request/MetadataCalls.h"
#include "common/transfer/TransferAnswers.h"
#include "oldgen/transfer/KMTransferAnswers.h"

kit::ClassTokenPtr KMGetFileLockerRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetFileLockerRequest>("KMGetFileLockerRequest");
  return token;
}

std::optional<ns::Dictionary> KMGetFileLockerRequest::sendRequestNativeSyncResult() {
  RequestOutcome outcome = sendRequestAndWait(*buildURLRequest());
  MetadataCalls::FolderLockReading reading =
      MetadataCalls::readLockHolder(KMTransferAnswers::table().row(TransferAnswers::kLockHolder), outcome);
  if (reading.needsCheck) checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  return reading.answer;
}
