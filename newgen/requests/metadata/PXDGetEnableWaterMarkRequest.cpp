#include "newgen/requests/metadata/PXDGetEnableWaterMarkRequest.h"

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
        PXDRequestOutcome outcome{data, response, error};
        std::optional<ns::Value> answer;
        if (outcome.isSuccess()) {
          PXDRequestManager::sharedManager()->removeRequest(self.get());
          answer = RequestAnswer::parse(data);
          if (answer && !answer->isDictionary()) answer.reset();
        } else {
          self->checkDataException_withResponse_withError(data, response, error);
        }
        if (completion) completion(std::move(answer));
      });
}

void PXDGetEnableWaterMarkRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                             const ns::URLResponsePtr& response,
                                                                             const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::enableWaterMarkCheck(), data, response, error);
}
