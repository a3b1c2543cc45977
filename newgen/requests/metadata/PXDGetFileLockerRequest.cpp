/*
 * Asks who holds the lock on one file and turns the reply into a dictionary or a reported failure.
 * Both URL builders start from the pair that beforeSend returns and differ only in whether they
 * hand postPair a time-out. The waiting path sends the shorter request, has the outcome read
 * against the lock-holder row, and passes a failure to the file locker table.
 */
#include "newgen/requests/metadata/PXDGetFileLockerRequest.h"

#include "common/request/MetadataCalls.h"
#include "common/transfer/TransferAnswers.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDGetFileLockerRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetFileLockerRequest>("PXDGetFileLockerRequest");
  return token;
}

std::optional<ns::URLRequest> PXDGetFileLockerRequest::getURLRequest() {
  return PXDFileServiceCall::postPair(beforeSend(), kScreenTimeout);
}

std::optional<ns::URLRequest> PXDGetFileLockerRequest::sendRequestNativeSync() {
  return PXDFileServiceCall::postPair(beforeSend());
}

std::optional<ns::Dictionary> PXDGetFileLockerRequest::sendRequestNativeSyncResult() {
  // Blocks the calling thread until the outcome is there, so the caller must be able to wait out
  // the time-out.
  PXDRequestOutcome outcome = sendRequestAndWait(*sendRequestNativeSync());
  MetadataCalls::FolderLockReading reading =
      MetadataCalls::readLockHolder(PXDTransferAnswers::table().row(TransferAnswers::kLockHolder), outcome);
  // The check runs before the return, so a failure has already been passed on when the caller
  // receives an empty answer.
  if (reading.needsCheck) checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  return reading.answer;
}

void PXDGetFileLockerRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::fileLockerChecker(), data, response, error);
}
