#include "oldgen/requests/account/KMAuthRemoveRequest.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/requests/account/KMUnwaitedSend.h"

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
  sendWithoutWaiting(std::static_pointer_cast<KMBaseRequest>(shared_from_this()),
                     requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt,
                                                                    bodyDataWithJsonParams(built.at(1).dictionary())));
  return std::nullopt;
}

void KMAuthRemoveRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                    const ns::URLResponsePtr& response,
                                                                    const ns::ErrorPtr& error) {
  checkWithTable(KMAccountChecks::silentConnection(), data, response, error, false);
}
