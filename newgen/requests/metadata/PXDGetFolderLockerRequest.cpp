/*
 * Finds out whether a folder holds anything locked, blocking the caller until the outcome is
 * there. The outcome is read against the folder-lock row, and the reading decides between an
 * answer for the caller and a failure for the folder locker table.
 */
#include "newgen/requests/metadata/PXDGetFolderLockerRequest.h"
#include "common/transfer/TransferAnswers.h"
#include "newgen/transfer/PXDTransferAnswers.h"

#include "common/request/MetadataCalls.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDGetFolderLockerRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetFolderLockerRequest>("PXDGetFolderLockerRequest");
  return token;
}

std::optional<ns::URLRequest> PXDGetFolderLockerRequest::sendRequestNativeSync() {
  return PXDFileServiceCall::postPair(beforeSend());
}

std::optional<ns::Dictionary> PXDGetFolderLockerRequest::sendRequestNativeSyncResult() {
  PXDRequestOutcome outcome = sendRequestAndWait(*sendRequestNativeSync());
  // needsCheck has to stay the only way into the check: the two codes read as "not locked" would
  // otherwise bring up an error for a folder the caller may go on with.
  const MetadataCalls::FolderLockReading reading = MetadataCalls::readFolderLock(PXDTransferAnswers::table().row(TransferAnswers::kFolderLockInfo), outcome);
  // The check is given the outcome kept in the reading, not the local one, so what is reported is
  // what the reader put there.
  if (reading.needsCheck)
    checkDataException_withResponse_withError(reading.forCheck.data, reading.forCheck.response, reading.forCheck.error);
  return reading.answer;
}

void PXDGetFolderLockerRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::folderLockerCheck(), data, response, error);
}
