#include "oldgen/requests/account/KMAuthRemoveRequest.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/transfer/KMTransferAnswers.h"

kit::ClassTokenPtr KMAuthRemoveRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMAuthRemoveRequest>("KMAuthRemoveRequest");
  return token;
}

ns::Array KMAuthRemoveRequest::beforeSend() {
  joinLiveList();
  auto manager = KMRequestManager::sharedManager();
  const std::string url = requestStringWithRequestMethod_port_params(
      openapiVersion() + "/auth1", static_cast<std::int64_t>(manager->sPortKORP()),
      ns::Dictionary{{"method", "revoketoken"}});
  return ns::Array{ns::Value(url), ns::Value(ns::Dictionary{{"tokenid", manager->tokenID().value_or("")}})};
}

std::optional<ns::URLRequest> KMAuthRemoveRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  auto self = std::static_pointer_cast<KMAuthRemoveRequest>(shared_from_this());
  // Offline the run tells "无法连接服务器" itself and answers without a body,
  // which the check then leaves untold.
  useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt,
                                                      bodyDataWithJsonParams(built.at(1).dictionary())),
      std::nullopt, std::nullopt, [self](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Nothing of a 200 is read.
        TransferAnswers::read(KMTransferAnswers::table().row(TransferAnswers::kTokenRevocation),
                              {data, response, error}, [&self](const RequestOutcome& failed) {
                                self->checkDataException_withResponse_withError(failed.data, failed.response,
                                                                                failed.error);
                              });
      });
  return std::nullopt;
}

void KMAuthRemoveRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                    const ns::URLResponsePtr& response,
                                                                    const ns::ErrorPtr& error) {
  KMAccountChecks::check(AccountMember::AuthRemove, *this, data, response, error);
}
