#include "oldgen/requests/account/KMGetServerConfigRequest.h"

#include "common/request/AnswerReading.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/transfer/KMTransferAnswers.h"

namespace {

const ns::Dictionary& configParams() {
  static const ns::Dictionary params{{"method", "getconfig"}};
  return params;
}

std::string configPath() { return KMBaseRequest::openapiVersion() + "/auth1"; }

}  // namespace

std::shared_ptr<KMGetServerConfigRequest> KMGetServerConfigRequest::initWithPort(std::int64_t port) {
  auto request = std::make_shared<KMGetServerConfigRequest>();
  request->port_ = port;
  return request;
}

kit::ClassTokenPtr KMGetServerConfigRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetServerConfigRequest>("KMGetServerConfigRequest");
  return token;
}

ns::Array KMGetServerConfigRequest::beforeSend() {
  joinLiveList();
  const std::int64_t port =
      port_ != 0 ? port_ : static_cast<std::int64_t>(KMRequestManager::sharedManager()->sPortKORP());
  return ns::Array{ns::Value(requestStringWithRequestMethod_port_params(configPath(), port, configParams()))};
}

ns::URLRequest KMGetServerConfigRequest::buildRequest(double timeout) {
  ns::Array built = beforeSend();
  ns::URLRequest request =
      requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(timeout);
  return request;
}

std::optional<ns::URLRequest> KMGetServerConfigRequest::sendRequestNativeSync() { return buildRequest(kTimeout); }

ns::URLRequest KMGetServerConfigRequest::getMutableURLRequtestIp_port_useHttps(const std::string& ip, std::int64_t port,
                                                                               bool useHttps) {
  joinLiveList();
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(
      requestStringWithRequestMethod_port_params_ip_useHttps(configPath(), port, configParams(), ip, useHttps), 0,
      std::nullopt, std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}

std::optional<ns::Dictionary> KMGetServerConfigRequest::sendRequestNativeSyncNew() { return readConfiguration().object; }

TransferAnswers::Reading KMGetServerConfigRequest::readConfiguration() {
  RequestOutcome outcome = sendRequestAndWait(buildRequest(kWaitingTimeout));
  // A 200 that is no configuration tells nothing here: its caller knows
  // what it waited for.
  return TransferAnswers::read(
      KMTransferAnswers::table().row(TransferAnswers::kServerConfig), outcome,
      [this](const RequestOutcome& failed) {
        checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
}

void KMGetServerConfigRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  checkWithTable(KMAccountChecks::serverConfig(), data, response, error, false);
}
