#include "oldgen/requests/account/KMGetOAuthRequest.h"

#include "common/request/OwnSessionSend.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Log.h"

kit::ClassTokenPtr KMGetOAuthRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetOAuthRequest>("KMGetOAuthRequest");
  return token;
}

ns::Array KMGetOAuthRequest::beforeSend() {
  return ns::Array{ns::Value(requestStringWithRequestMethod_port_params(
      openapiVersion() + "/auth", static_cast<std::int64_t>(KMRequestManager::sharedManager()->sPortKORP()),
      ns::Dictionary{{"method", "getoauthinfo"}}))};
}

std::optional<ns::URLRequest> KMGetOAuthRequest::sendRequestNativeSync() {
  return requestWithRequestString_isPOST_headFields_body(beforeSend().at(0).stringValue(), 0, std::nullopt,
                                                        std::nullopt);
}

std::optional<ns::Value> KMGetOAuthRequest::sendRequestNativeSyncResult() {
  // No delegate: the server's certificate meets the platform's standard
  // evaluation.
  return sendOnOwnSessionForAnswer(shared_from_this(), *sendRequestNativeSync(), nullptr,
                                   KMTransferAnswers::table().row(TransferAnswers::kOAuthInfo), [](const RequestOutcome& outcome) {
                                     const std::string body =
                                         outcome.data ? std::string(outcome.data->begin(), outcome.data->end()) : "";
                                     ns::Log(std::to_string(outcome.statusCode()) + "+++++" + body);
                                   });
}

void KMGetOAuthRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                  const ns::URLResponsePtr& response,
                                                                  const ns::ErrorPtr& error) {
  checkWithTable(KMAccountChecks::silentConnection(), data, response, error, false);
}
