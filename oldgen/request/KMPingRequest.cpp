#include "oldgen/request/KMPingRequest.h"

#include "oldgen/request/KMErrorTables.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"

std::shared_ptr<KMPingRequest> KMPingRequest::initWithPort_withType(std::uint64_t port, std::string type) {
  return std::make_shared<KMPingRequest>(port, std::move(type));
}

kit::ClassTokenPtr KMPingRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMPingRequest>("KMPingRequest");
  return token;
}

void KMPingRequest::setServer(std::string ip, bool useHttps) { server_ = Server{std::move(ip), useHttps}; }

ns::Array KMPingRequest::beforeSend() const {
  const std::string path = type_ == "vlspformat" ? std::string("ping") : openapiVersion() + "/ping";
  const auto port = static_cast<std::int64_t>(port_);
  if (server_)
    return ns::Array{ns::Value(
        requestStringWithRequestMethod_port_params_ip_useHttps(path, port, std::nullopt, server_->ip, server_->useHttps))};
  return ns::Array{ns::Value(requestStringWithRequestMethod_port_params(path, port, std::nullopt))};
}

std::optional<ns::URLRequest> KMPingRequest::sendRequestNativeSync() {
  ns::URLRequest request =
      requestWithRequestString_isPOST_headFields_body(beforeSend().at(0).stringValue(), 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}

ns::URLRequest KMPingRequest::sendRequestNativeSyncCheckNetWork() const {
  auto manager = KMRequestManager::sharedManager();
  const std::string url = std::string(manager->useHttps() ? "https" : "http") + "://" + manager->ipAddress().value_or("") + "/";
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}

void KMPingRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                              const ns::URLResponsePtr& response,
                                                              const ns::ErrorPtr& error) {
  KMData::sharedInstance()->setSIsAvailableNetwork(true);
  checkWithTable(KMErrorTables::probe(), data, response, error, false);
}

void KMPingRequest::probeKORPPort() {
  auto probe = initWithPort_withType(static_cast<std::uint64_t>(KMData::sharedInstance()->sPortKORP()), "korp");
  sendProbe(KMData::sharedInstance(), *probe->sendRequestNativeSync());
}
