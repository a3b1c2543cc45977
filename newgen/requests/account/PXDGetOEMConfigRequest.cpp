#include "newgen/requests/account/PXDGetOEMConfigRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "common/store/ServerSwitches.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/transfer/PXDTransferAnswers.h"

namespace {

// The common mapping with this class's file, comment and link codes, the
// frozen-account and internal-error codes left to the default, its own
// file-not-found text and the one-second notice box for connection failures.
std::shared_ptr<const ErrorTable> oemConfigTable() { return ErrorTables::permissionAndLinkWithNoticeBox(); }

}  // namespace

kit::ClassTokenPtr PXDGetOEMConfigRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetOEMConfigRequest>("PXDGetOEMConfigRequest");
  return token;
}

ns::Array PXDGetOEMConfigRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  ns::Dictionary query{{"method", "getoemconfigbysection"},
                       {"userid", manager->userID().value_or("")},
                       {"tokenid", manager->tokenID().value_or("")}};
  ns::Dictionary body{{"section", "corvane"}};
  std::string url = requestStringWithRequestMethod_port_params_isNew(
      openapiVersion() + "/config", static_cast<std::int64_t>(manager->sPortKORP()), query, true);
  return ns::Array{ns::Value(url), ns::Value(body)};
}

std::optional<ns::URLRequest> PXDGetOEMConfigRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt,
                                                         bodyDataWithJsonParams(built.at(1).dictionary()));
}

void PXDGetOEMConfigRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, oemConfigTable(), data, response, error);
}

PXDGetOEMConfigRequest::Agreement PXDGetOEMConfigRequest::agreementAfterAnswer(const std::optional<ns::Data>& data,
                                                                               const ns::URLResponsePtr& response,
                                                                               const ns::ErrorPtr& error) {
  Agreement next;
  const TransferAnswers::Row& row = PXDTransferAnswers::table().row(TransferAnswers::kBranding);
  const TransferAnswers::Reading reading = TransferAnswers::read(
      row, PXDRequestOutcome{data, response, error},
      [this, &next, &row](const RequestOutcome& failed) {
        // A refusal of a server that does not offer the branding lets the
        // sign-in go on; any other failure is told and stops it.
        if (!ServerSwitches::offersRequest(row, failed)) return;
        checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
        next.step = Agreement::Step::Stop;
      });
  if (next.step == Agreement::Step::Stop || !reading.answered()) return next;
  const std::optional<ns::Dictionary>& answer = reading.object;
  if (!answer || !answer->get("autoPopUserAgreement").boolValue()) return next;
  next.step = Agreement::Step::Show;
  const ns::Value& text = answer->get("agreementText");
  if (!text.isNilOrNull()) next.text = text.stringValue();
  return next;
}

void PXDGetOEMConfigRequest::sendWithCompletion(std::function<void(Agreement)> completion) {
  auto built = sendRequestNativeSync();
  auto self = std::static_pointer_cast<PXDGetOEMConfigRequest>(shared_from_this());
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, completion = std::move(completion)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                 ns::ErrorPtr error) {
        Agreement next = self->agreementAfterAnswer(data, response, error);
        if (completion) completion(std::move(next));
      });
}
