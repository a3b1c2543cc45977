#include "oldgen/requests/metadata/KMGetFolderLockerRequest.h"
#include "common/transfer/TransferAnswers.h"
#include "oldgen/transfer/KMTransferAnswers.h"

#include "common/request/MetadataCalls.h"

kit::ClassTokenPtr KMGetFolderLockerRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetFolderLockerRequest>("KMGetFolderLockerRequest");
  return token;
}

std::optional<ns::Dictionary> KMGetFolderLockerRequest::sendRequestNativeSyncResult() {
  RequestOutcome outcome = sendRequestAndWait(*buildURLRequest());
  const MetadataCalls::FolderLockReading reading = MetadataCalls::readFolderLock(KMTransferAnswers::table().row(TransferAnswers::kFolderLockInfo), outcome);
  if (reading.needsCheck)
    checkDataException_withResponse_withError(reading.forCheck.data, reading.forCheck.response, reading.forCheck.error);
  return reading.answer;
}
