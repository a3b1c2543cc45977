/*
 * Sends the unlock and turns its reply into either an answer or an empty error dictionary. The
 * inherited beforeSend gives the URL and body, the kUnlock row sorts the outcome, and an answered
 * one is kept in answered_ before the completion hears of it. answerUnlocks judges that kept
 * outcome by the same row, so call it in the completion or later.
 */
#include "newgen/requests/metadata/PXDUnlockRequest.h"

#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/transfer/PXDTransferAnswers.h"

kit::ClassTokenPtr PXDUnlockRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDUnlockRequest>("PXDUnlockRequest");
  return token;
}

void PXDUnlockRequest::sendAsyncRequestWithCompletion(UnlockCompletion completion) {
  // Held by the callback, so the request outlives a caller that drops it before the answer comes.
  auto self = std::static_pointer_cast<PXDUnlockRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      PXDFileServiceCall::postPair(beforeSend(), kTimeout), std::nullopt, std::nullopt,
      [self, completion = std::move(completion)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                 ns::ErrorPtr error) {
        // Every 200 the row takes or hands on is the unlock's answer, kept for
        // answerUnlocks; a failure has been told by the check.
        const PXDRequestOutcome outcome{data, response, error};
        const TransferAnswers::Reading reading =
            TransferAnswers::read(PXDTransferAnswers::table().row(TransferAnswers::kUnlock), outcome,
                                  [&self](const RequestOutcome& failed) {
                                    self->checkDataException_withResponse_withError(failed.data, failed.response,
                                                                                    failed.error);
                                  });
        if (reading.answered()) {
          self->answered_.keep(outcome);
          // The parsed body can be nothing even here, so (nothing, nothing) is still a success:
          // test the error, not the answer.
          if (completion) completion(RequestAnswer::parse(data), std::nullopt);
          return;
        }
        // The empty dictionary is the failure mark: the optional has a value although the
        // dictionary holds no entry.
        if (completion) completion(std::nullopt, ns::Dictionary{});
      });
}

void PXDUnlockRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  // Naming UnlockCompletion selects the other overload, so this one does not call itself. With the
  // error dropped, a failure and a 200 whose body does not parse both arrive as nothing.
  sendAsyncRequestWithCompletion(UnlockCompletion(
      [completion = std::move(completion)](std::optional<ns::Value> answer, std::optional<ns::Dictionary>) {
        if (completion) completion(std::move(answer));
      }));
}

bool PXDUnlockRequest::answerUnlocks() {
  return answered_.proves(PXDTransferAnswers::table().row(TransferAnswers::kUnlock), [this](const RequestOutcome& failed) {
    checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
  });
}

void PXDUnlockRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                 const ns::URLResponsePtr& response,
                                                                 const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::unlockChecker(), data, response, error);
}
