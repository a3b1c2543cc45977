#include "oldgen/requests/account/KMGetOEMConfigRequest.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"

kit::ClassTokenPtr KMGetOEMConfigRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetOEMConfigRequest>("KMGetOEMConfigRequest");
  return token;
}

ns::Array KMGetOEMConfigRequest::beforeSend() {
  joinLiveList();
  auto manager = KMRequestManager::sharedManager();
  const ns::Dictionary query{{"method", "getoemconfigbysection"},
                             {"userid", manager->userID().value_or("")},
                             {"tokenid", manager->tokenID().value_or("")}};
  std::string url = requestStringWithRequestMethod_port_params(openapiVersion() + "/config",
                                                               static_cast<std::int64_t>(manager->sPortKORP()), query);
  return ns::Array{ns::Value(std::move(url)), ns::Value(ns::Dictionary{{"section", "corvane"}})};
}

std::optional<ns::URLRequest> KMGetOEMConfigRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt,
                                                        bodyDataWithJsonParams(built.at(1).dictionary()));
}

void KMGetOEMConfigRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                      const ns::URLResponsePtr& response,
                                                                      const ns::ErrorPtr& error) {
  checkWithTable(KMAccountChecks::oemConfig(), data, response, error, true);
}
