#include "oldgen/request/KMPingRequest.h"

std::shared_ptr<KMPingRequest> KMPingRequest::initWithPort_withType(std::uint64_t port, std::string type) {
  return std::make_shared<KMPingRequest>(port, std::move(type));
}

ns::Array KMPingRequest::beforeSend() const {
  const std::string path = type_ == "vlspformat" ? std::string("ping") : openapiVersion() + "/ping";
  return ns::Array{
      ns::Value(requestStringWithRequestMethod_port_params(path, static_cast<std::int64_t>(port_), std::nullopt))};
}

std::optional<ns::URLRequest> KMPingRequest::sendRequestNativeSync() {
  ns::URLRequest request =
      requestWithRequestString_isPOST_headFields_body(beforeSend().at(0).stringValue(), 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}
