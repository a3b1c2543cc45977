/*
 * Fetches the watermark settings of a file or folder and lets the caller ask afterwards whether
 * the answer really holds them. The order is fixed: sending hands answered_ to the call, the
 * completion runs, and only then can answerIsTheSettings judge the answer. Both failure paths end
 * in the same check table. The entry's id and kind sit behind one mutex, taken anew for each read.
 */
#include "newgen/requests/metadata/PXDGetWaterMarkRequest.h"
#include "common/transfer/TransferAnswers.h"
#include "newgen/transfer/PXDTransferAnswers.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDGetWaterMarkRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetWaterMarkRequest>("PXDGetWaterMarkRequest");
  return token;
}

std::string PXDGetWaterMarkRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDGetWaterMarkRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

bool PXDGetWaterMarkRequest::isFolder() const {
  std::lock_guard lock(fieldsMutex_);
  return isFolder_;
}

void PXDGetWaterMarkRequest::setIsFolder(bool isFolder) {
  std::lock_guard lock(fieldsMutex_);
  isFolder_ = isFolder;
}

ns::Array PXDGetWaterMarkRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  // The kind picks the service path: a folder goes to "/dir", anything else to "/file", both with
  // the same method and body. The two fields are read one after the other under separate locks, so
  // set both before sending.
  return PXDKorpCall::pair(PXDFileServiceCall::urlString(*this, isFolder() ? "/dir" : "/file", "getwatermarkconfig"),
                           ns::Dictionary{{"docid", gns()}});
}

void PXDGetWaterMarkRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  // The object passes a shared pointer to itself along, so it must be owned by one. The answer
  // kind named here has to match the row used in answerIsTheSettings.
  PXDKorpCall::sendForAnswer(shared_from_this(), PXDFileServiceCall::postPair(beforeSend(), kTimeout), false,
                             TransferAnswers::kWatermarkSettings, answered_, std::move(completion));
}

bool PXDGetWaterMarkRequest::answerIsTheSettings() {
  return answered_.proves(PXDTransferAnswers::table().row(TransferAnswers::kWatermarkSettings),
                          [this](const RequestOutcome& failed) {
                            // An error object that arrived as an answer takes the same route as a
                            // failed request, so both are told from one table.
                            checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
                          });
}

void PXDGetWaterMarkRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::getWaterMarkCheck(), data, response, error);
}
