#include "oldgen/requests/account/KMRefreshTokenRequest.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/requests/account/KMUnwaitedSend.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Log.h"

namespace {

bool present(const std::optional<std::string>& text) { return text && !text->empty(); }

const ns::Dictionary& refreshParams() {
  static const ns::Dictionary params{{"method", "refreshtoken"}};
  return params;
}

ns::Dictionary refreshBody(const std::string& userID, const std::string& tokenID) {
  return ns::Dictionary{{"expirestype", 2}, {"tokenid", tokenID}, {"userid", userID}};
}

}  // namespace

kit::ClassTokenPtr KMRefreshTokenRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMRefreshTokenRequest>("KMRefreshTokenRequest");
  return token;
}

ns::Array KMRefreshTokenRequest::beforeSend() {
  joinLiveList();
  auto manager = KMRequestManager::sharedManager();
  const std::string url = requestStringWithRequestMethod_port_params(
      openapiVersion() + "/auth1", static_cast<std::int64_t>(manager->sPortKORP()), refreshParams());
  return ns::Array{ns::Value(url),
                   ns::Value(refreshBody(manager->userID().value_or(""), manager->tokenID().value_or("")))};
}

std::optional<ns::URLRequest> KMRefreshTokenRequest::sendRequestNativeSync() {
  auto manager = KMRequestManager::sharedManager();
  if (!present(manager->userID()) || !present(manager->tokenID())) {
    ns::Log("no token refresh without a user and a token");
    return std::nullopt;
  }
  ns::Array built = beforeSend();
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(
      built.at(0).stringValue(), 0, std::nullopt, bodyDataWithJsonParams(built.at(1).dictionary()));
  sendWithoutWaiting(std::static_pointer_cast<KMBaseRequest>(shared_from_this()), request,
                     KMTransferAnswers::table().row(TransferAnswers::kTokenRefresh));
  return std::nullopt;
}

ns::URLRequest KMRefreshTokenRequest::getMutableURLRequtestUserID_tokenID_ip_port_useHttps(
    const std::string& userID, const std::string& tokenID, const std::string& ip, std::int64_t port, bool useHttps) {
  joinLiveList();
  return requestWithRequestString_isPOST_headFields_body(
      requestStringWithRequestMethod_port_params_ip_useHttps(openapiVersion() + "/auth1", port, refreshParams(), ip,
                                                             useHttps),
      0, std::nullopt, bodyDataWithJsonParams(refreshBody(userID, tokenID)));
}

bool KMRefreshTokenRequest::isRefreshed(const RequestOutcome& outcome) {
  return TransferAnswers::judge(KMTransferAnswers::table(), TransferAnswers::kTokenRefresh, outcome) ==
         TransferAnswers::Verdict::Success;
}

void KMRefreshTokenRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                      const ns::URLResponsePtr& response,
                                                                      const ns::ErrorPtr& error) {
  checkWithTable(KMAccountChecks::silentConnection(), data, response, error, false);
}
