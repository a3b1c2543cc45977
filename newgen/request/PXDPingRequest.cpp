/*
 * Builds the URL request that asks a service whether it answers, and turns the outcome into the
 * data store's network flag. beforeSend picks path and address, and sendRequestNativeSync wraps
 * its one URL into a request with the short timeout. A server given through setServer must be set
 * before either runs, because the address is read when the URL is built.
 */
#include "newgen/request/PXDPingRequest.h"

#include "newgen/store/PXDData.h"

PXDPingRequest::PXDPingRequest(std::uint64_t port, std::string type) : port_(port), type_(std::move(type)) {}

std::shared_ptr<PXDPingRequest> PXDPingRequest::initWithPort_withType(std::uint64_t port, std::string type) {
  return std::make_shared<PXDPingRequest>(port, std::move(type));
}

kit::ClassTokenPtr PXDPingRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDPingRequest>("PXDPingRequest");
  return token;
}

void PXDPingRequest::setServer(std::string ip, bool useHttps) { server_ = Server{std::move(ip), useHttps}; }

ns::Array PXDPingRequest::beforeSend() {
  // With type "vlspformat" the path is "ping"; any other type, "korp" included, gets the version
  // in front, so a version of "v1" gives "v1/ping".
  std::string path = type_ == "vlspformat" ? std::string("ping") : openapiVersion() + "/ping";
  const auto port = static_cast<std::int64_t>(port_);
  if (server_)
    return ns::Array{ns::Value(requestStringWithRequestMethod_port_params_ip_useHttps_isNew(
        path, port, std::nullopt, server_->ip, server_->useHttps, true))};
  return ns::Array{ns::Value(requestStringWithRequestMethod_port_params_isNew(path, port, std::nullopt, true))};
}

std::optional<ns::URLRequest> PXDPingRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  // at(0) relies on beforeSend returning exactly one element on both of its paths.
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt,
                                                                           std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}

void PXDPingRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                               const ns::URLResponsePtr& response,
                                                               const ns::ErrorPtr& error) {
  // Set before the mapping runs, so that whatever mapFailure does already sees the network as
  // available.
  PXDData::sharedInstance()->setSIsAvailableNetwork(true);
  mapFailure(Checker::Probe, data, response, error);
}

void PXDPingRequest::probeCompletion(const ns::ErrorPtr& error) {
  updateNetworkFlagFromProbe(*PXDData::sharedInstance(), error);
}

void PXDPingRequest::probeKORPPort() {
  auto probe = initWithPort_withType(static_cast<std::uint64_t>(PXDData::sharedInstance()->sPortKORP()), "korp");
  // The dereference needs no check, since sendRequestNativeSync here always returns a request. No
  // server was set on this probe, so it goes to the session's address.
  sendProbe(PXDData::sharedInstance(), *probe->sendRequestNativeSync());
}
