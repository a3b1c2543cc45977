#include "newgen/requests/account/PXDGetServerConfigRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/KMRequestExceptions.h"
#include "newgen/request/PXDRequestManager.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/transfer/PXDTransferAnswers.h"

namespace {

const ns::Dictionary& configParams() {
  static const ns::Dictionary params{{"method", "getconfig"}};
  return params;
}

std::string configPath() { return PXDBaseRequest::openapiVersion() + "/auth1"; }

}  // namespace

std::shared_ptr<PXDGetServerConfigRequest> PXDGetServerConfigRequest::initWithPort(std::uint64_t port) {
  auto request = std::make_shared<PXDGetServerConfigRequest>();
  request->port_ = port;
  return request;
}

kit::ClassTokenPtr PXDGetServerConfigRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetServerConfigRequest>("PXDGetServerConfigRequest");
  return token;
}

void PXDGetServerConfigRequest::setServer(std::string ip, std::int64_t korpPort, bool useHttps) {
  server_ = Server{std::move(ip), korpPort, useHttps};
}

ns::Array PXDGetServerConfigRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  std::string url;
  if (server_) {
    url = requestStringWithRequestMethod_port_params_ip_useHttps_isNew(configPath(), server_->korpPort, configParams(),
                                                                       server_->ip, server_->useHttps, true);
  } else {
    const std::uint64_t port = port_ != 0 ? port_ : manager->sPortKORP();
    url = requestStringWithRequestMethod_port_params_isNew(configPath(), static_cast<std::int64_t>(port),
                                                           configParams(), true);
  }
  return ns::Array{ns::Value(url)};
}

ns::URLRequest PXDGetServerConfigRequest::buildRequest(double timeout) {
  ns::Array built = beforeSend();
  ns::URLRequest request =
      requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(timeout);
  return request;
}

std::optional<ns::URLRequest> PXDGetServerConfigRequest::sendRequestNativeSync() { return buildRequest(kTimeout); }

std::optional<ns::URLRequest> PXDGetServerConfigRequest::creatURLRequestWithFlag(const std::optional<std::string>& flag) {
  (void)flag;
  return buildRequest(kTimeout);
}

ns::URLRequest PXDGetServerConfigRequest::getMutableURLRequtestIp_port_useHttps(const std::string& ip,
                                                                                std::int64_t port, bool useHttps) {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  std::string url =
      requestStringWithRequestMethod_port_params_ip_useHttps_isNew(configPath(), port, configParams(), ip, useHttps, true);
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}

std::optional<ns::Dictionary> PXDGetServerConfigRequest::sendRequestNativeSyncNew() {
  return readConfiguration().object;
}

bool PXDGetServerConfigRequest::isSuccessfulAnswer(const PXDRequestOutcome& outcome) {
  // The configuration's row: its object, or a 200 with nothing to read (no
  // option offered); never the server's refusal nor a failed exchange.
  switch (TransferAnswers::judge(PXDTransferAnswers::table(), TransferAnswers::kServerConfig, outcome)) {
    case TransferAnswers::Verdict::Success: return true;
    case TransferAnswers::Verdict::Unproven: return !outcome.error;
    case TransferAnswers::Verdict::Refused:
    case TransferAnswers::Verdict::NoAnswer: return false;
  }
  return false;
}

std::optional<ns::Dictionary> PXDGetServerConfigRequest::configurationFromOutcome(const PXDRequestOutcome& outcome) {
  return readingOf(outcome).object;
}

std::optional<ns::Dictionary> PXDGetServerConfigRequest::configurationToldFromOutcome(
    const PXDRequestOutcome& outcome) {
  const TransferAnswers::Row& row = PXDTransferAnswers::table().row(TransferAnswers::kServerConfig);
  TransferAnswers::ReadingRules rules = TransferAnswers::rulesOf(row);
  rules.checksUnproven = true;
  return TransferAnswers::read(
             row, outcome,
             [this](const RequestOutcome& failed) {
               checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
             },
             rules)
      .object;
}

TransferAnswers::Reading PXDGetServerConfigRequest::readConfiguration() {
  return readingOf(sendRequestAndWait(buildRequest(kWaitingTimeout)));
}

TransferAnswers::Reading PXDGetServerConfigRequest::readingOf(const PXDRequestOutcome& outcome) {
  // A 200 that is no configuration tells nothing here: its caller knows
  // what it waited for.
  return TransferAnswers::read(
      PXDTransferAnswers::table().row(TransferAnswers::kServerConfig), outcome,
      [this](const RequestOutcome& failed) {
        checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
}

std::optional<ns::Value> PXDGetServerConfigRequest::afterSend(const std::optional<ns::Data>& data) {
  std::optional<ns::Value> parsed = RequestAnswer::parse(data ? data : std::optional<ns::Data>(receivedData()));
  PXDRequestManager::sharedManager()->removeRequest(this);
  if (parsed && parsed->isDictionary() && parsed->dictionary().contains("errcode")) {
    const ns::Dictionary& answer = parsed->dictionary();
    raiseErrorException(ErrorClass::KMRequestProductionException, "yvRequestProductionException",
                        answer.get("causemsg").stringValue(),
                        ns::Dictionary{{"errorCode", answer.get("errcode").integerValue()}});
  }
  return parsed;
}

void PXDGetServerConfigRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, table(), data, response, error);
}

// The family check; before sign-in the server is reached, so the network
// flag is set first, and a time-out marks it unavailable again.
std::shared_ptr<const ErrorTable> PXDGetServerConfigRequest::table() {
  static const std::shared_ptr<const ErrorTable> made = [] {
    ErrorTable t = ErrorTables::account()->named("getServerConfig");
    t.networkAvailableFirst = true;
    t.timeoutMarksNetworkDown = true;
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return made;
}
