#include "newgen/requests/account/PXDGetServerConfigRequest.h"

#include "newgen/request/PXDRequestManager.h"

kit::ClassTokenPtr PXDGetServerConfigRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetServerConfigRequest>("PXDGetServerConfigRequest");
  return token;
}

void PXDGetServerConfigRequest::setServer(std::string ip, std::int64_t korpPort, bool useHttps) {
  server_ = Server{std::move(ip), korpPort, useHttps};
}

ns::Array PXDGetServerConfigRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  ns::Dictionary params{{"method", "getconfig"}};
  const std::string path = openapiVersion() + "/auth1";
  std::string url = server_ ? requestStringWithRequestMethod_port_params_ip_useHttps_isNew(
                                  path, server_->korpPort, params, server_->ip, server_->useHttps, true)
                            : requestStringWithRequestMethod_port_params_isNew(
                                  path, static_cast<std::int64_t>(manager->sPortKORP()), params, true);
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
