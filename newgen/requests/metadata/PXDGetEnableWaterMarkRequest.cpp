#include "newgen/requests/metadata/PXDGetEnableWaterMarkRequest.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/transfer/PXDTransferAnswers.h"

#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDGetEnableWaterMarkRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetEnableWaterMarkRequest>("PXDGetEnableWaterMarkRequest");
  return token;
}

std::string PXDGetEnableWaterMarkRequest::urlString() const {
  return requestStringWithRequestMethod_port_params_isNew(
      openapiVersion() + "/auth1", static_cast<std::int64_t>(PXDRequestManager::sharedManager()->sPortKORP()),
      ns::Dictionary{{"method", "getconfig"}}, true);
}

void PXDGetEnableWaterMarkRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  auto self = std::static_pointer_cast<PXDGetEnableWaterMarkRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *sendRequestNativeSync(), std::nullopt, std::nullopt,
      [self, completion = std::move(completion)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                 ns::ErrorPtr error) {
        const PXDRequestOutcome outcome{data, response, error};
        const TransferAnswers::Reading reading = TransferAnswers::read(
            PXDTransferAnswers::table().row(TransferAnswers::kWatermarkSwitch), outcome,
            [&self](const RequestOutcome& failed) {
              self->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        // The check's last step takes a told failure off the live list; a 200
        // it does not tell (none, no object) leaves it here.
        if (!reading.checked) PXDRequestManager::sharedManager()->removeRequest(self.get());
        if (completion) completion(TransferAnswers::answerOf(reading));
      });
}

void PXDGetEnableWaterMarkRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                             const ns::URLResponsePtr& response,
                                                                             const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::enableWaterMarkCheck(), data, response, error);
}
