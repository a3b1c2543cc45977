#include "newgen/requests/account/PXDGetServerConfigRequest.h"

#include "newgen/request/PXDRequestManager.h"

kit::ClassTokenPtr PXDGetServerConfigRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetServerConfigRequest>("PXDGetServerConfigRequest");
  return token;
}

ns::Array PXDGetServerConfigRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  ns::Dictionary params{{"method", "getconfig"}};
  std::string url = requestStringWithRequestMethod_port_params_isNew(
      openapiVersion() + "/auth1", static_cast<std::int64_t>(manager->sPortKORP()), params, true);
  manager->addRequest(shared_from_this());
  return ns::Array{ns::Value(url)};
}

std::optional<ns::URLRequest> PXDGetServerConfigRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  ns::URLRequest request =
      requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}

void PXDGetServerConfigRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  mapFailure(Checker::BaseMapping, data, response, error);
}
