/*
 * Posts a change of watermark settings and sorts the reply into a value for the completion or a
 * failure for the check. The fields, shared under fieldsMutex_, give beforeSend its URL and body;
 * the send posts them and judges the reply by the kWatermarkSave row. An answered outcome is kept
 * in answered_, and answerSaves later judges it by the same row, so it belongs in or after the
 * completion. Failures found on either path end in checkDataException_withResponse_withError.
 */
#include "newgen/requests/metadata/PXDSetWaterMarkRequest.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/transfer/PXDTransferAnswers.h"

#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDSetWaterMarkRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDSetWaterMarkRequest>("PXDSetWaterMarkRequest");
  return token;
}

std::string PXDSetWaterMarkRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDSetWaterMarkRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

bool PXDSetWaterMarkRequest::isFolder() const {
  std::lock_guard lock(fieldsMutex_);
  return isFolder_;
}

void PXDSetWaterMarkRequest::setIsFolder(bool isFolder) {
  std::lock_guard lock(fieldsMutex_);
  isFolder_ = isFolder;
}

// Returned by value while the lock is held, so no reference to the guarded field gets out.
ns::Dictionary PXDSetWaterMarkRequest::watermarkconfig() const {
  std::lock_guard lock(fieldsMutex_);
  return watermarkconfig_;
}

void PXDSetWaterMarkRequest::setWatermarkconfig(ns::Dictionary watermarkconfig) {
  std::lock_guard lock(fieldsMutex_);
  watermarkconfig_ = std::move(watermarkconfig);
}

// The getters each take and release fieldsMutex_, which is not recursive: holding it here would
// deadlock. Three separate lockings are no single snapshot, so finish the setters before sending.
ns::Array PXDSetWaterMarkRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  // Only the path depends on the kind: a folder goes to "/dir", a file to "/file", with the same
  // method and body keys.
  return PXDKorpCall::pair(PXDFileServiceCall::urlString(*this, isFolder() ? "/dir" : "/file", "setwatermarkconfig"),
                           ns::Dictionary{{"docid", gns()}, {"watermarkconfig", ns::Value(watermarkconfig())}});
}

void PXDSetWaterMarkRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  // The callback holds self, so the request lives until its answer is handled even if the caller
  // drops it. shared_from_this needs an object owned by a shared_ptr, as the factory makes it.
  auto self = std::static_pointer_cast<PXDSetWaterMarkRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      PXDFileServiceCall::postPair(beforeSend(), kTimeout), std::nullopt, std::nullopt,
      [self, completion = std::move(completion)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                 ns::ErrorPtr error) {
        std::optional<ns::Value> result;
        const PXDRequestOutcome outcome{data, response, error};
        const TransferAnswers::Row& row = PXDTransferAnswers::table().row(TransferAnswers::kWatermarkSave);
        // Only the row's success status is read; any other is the check's.
        if (error || !TransferAnswers::isSuccessStatusOf(row, outcome.statusCode())) {
          self->checkDataException_withResponse_withError(data, response, error);
          if (completion) completion(std::nullopt);
          return;
        }
        // The failure lambda borrows self by reference, so it must not outlive this callback.
        const TransferAnswers::Reading reading = TransferAnswers::read(
            row, outcome,
            [&self](const RequestOutcome& failed) {
              self->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        // Kept before the completion runs, so that answerSaves can already be called from inside
        // it.
        if (reading.answered()) self->answered_.keep(outcome);
        if (reading.handedOn) {
          // An object handed on also arrives as a present result; answerSaves tells it from a real
          // save.
          result = ns::Value(*reading.object);
        } else if (reading.succeeded() && data) {
          // The server may answer a save with an empty body.
          result = RequestAnswer::parse(data);
          // A 200 with zero bytes gives {"value": "success"}. With no data at all the branch is
          // skipped and the result stays empty.
          if (!result) result = ns::Value(ns::Dictionary{{"value", "success"}});
        }
        if (completion) completion(std::move(result));
      });
}

// Sends nothing: it judges the outcome the last answered send left in answered_.
bool PXDSetWaterMarkRequest::answerSaves() {
  return answered_.proves(PXDTransferAnswers::table().row(TransferAnswers::kWatermarkSave),
                          [this](const RequestOutcome& failed) {
                            checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
                          });
}

void PXDSetWaterMarkRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::setWaterMarkChecker(), data, response, error);
}
