#include "oldgen/requests/account/KMUnitCertifyRequest.h"

#include "common/request/AfterSend.h"
#include "common/request/DeviceInfo.h"
#include "common/request/TicketSignInBody.h"
#include "common/request/WaitedAnswer.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Log.h"

namespace {

ns::Dictionary signInQuery() { return ns::Dictionary{{"method", "getbythirdparty"}}; }

std::string signInPath() { return KMBaseRequest::openapiVersion() + "/auth1"; }

}  // namespace

std::shared_ptr<KMUnitCertifyRequest> KMUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(
    std::optional<ns::Dictionary> ticket, std::optional<std::string> certifyType,
    std::optional<std::string> serverVersion) {
  auto request = std::make_shared<KMUnitCertifyRequest>();
  request->setTicket(std::move(ticket));
  request->setCertifyType(std::move(certifyType));
  request->setServerVersion(std::move(serverVersion));
  return request;
}

kit::ClassTokenPtr KMUnitCertifyRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMUnitCertifyRequest>("KMUnitCertifyRequest");
  return token;
}

std::optional<ns::Dictionary> KMUnitCertifyRequest::ticket() const {
  std::lock_guard lock(fieldsMutex_);
  return ticket_;
}
void KMUnitCertifyRequest::setTicket(std::optional<ns::Dictionary> ticket) {
  std::lock_guard lock(fieldsMutex_);
  ticket_ = std::move(ticket);
}
std::optional<std::string> KMUnitCertifyRequest::certifyType() const {
  std::lock_guard lock(fieldsMutex_);
  return certifyType_;
}
void KMUnitCertifyRequest::setCertifyType(std::optional<std::string> type) {
  std::lock_guard lock(fieldsMutex_);
  certifyType_ = std::move(type);
}
std::optional<std::string> KMUnitCertifyRequest::serverVersion() const {
  std::lock_guard lock(fieldsMutex_);
  return serverVersion_;
}
void KMUnitCertifyRequest::setServerVersion(std::optional<std::string> version) {
  std::lock_guard lock(fieldsMutex_);
  serverVersion_ = std::move(version);
}

std::optional<ns::Array> KMUnitCertifyRequest::beforeSend() {
  auto manager = KMRequestManager::sharedManager();
  const bool ticketOnly = KMData::sharedInstance()->isCertify() &&
                          TicketSignInBody::isTicketOnlyFor(manager->ipAddress(), serverVersion());
  auto body = TicketSignInBody::body(ticket(), certifyType(), ticketOnly);
  if (!body) return std::nullopt;
  return ns::Array{ns::Value(requestStringWithRequestMethod_port_params(
                       signInPath(), static_cast<std::int64_t>(manager->sPortKORP()), signInQuery())),
                   ns::Value(*body)};
}

std::optional<ns::Dictionary> KMUnitCertifyRequest::sendRequestNativeSyncResult() {
  auto built = beforeSend();
  if (!built) {
    ns::Log("getbythirdparty: no ticket or outside system id, nothing sent");
    return std::nullopt;
  }
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(
      built->at(0).stringValue(), 0, ns::Dictionary{{"X-Request-MAC", RequestDeviceInfo::vendorIdentifier()}},
      bodyDataWithJsonParams(built->at(1).dictionary()));
  return WaitedAnswer::sendAndRead(*this, request, KMTransferAnswers::table().row(TransferAnswers::kOutsidePartySignIn));
}

std::optional<ns::URLRequest> KMUnitCertifyRequest::getMutableURLRequtestIp_port_useHttps(const std::string& ip,
                                                                                          std::int64_t port,
                                                                                          bool useHttps) {
  auto body = TicketSignInBody::body(ticket(), certifyType(), TicketSignInBody::isTicketOnlyFor(ip, serverVersion()));
  if (!body) {
    ns::Log("getbythirdparty: no ticket or outside system id, nothing built");
    return std::nullopt;
  }
  return requestWithRequestString_isPOST_headFields_body(
      requestStringWithRequestMethod_port_params_ip_useHttps(signInPath(), port, signInQuery(), ip, useHttps), 0,
      std::nullopt, bodyDataWithJsonParams(*body));
}

std::optional<ns::Value> KMUnitCertifyRequest::afterSend(const std::optional<ns::Data>& data) {
  return readAnswerOrRaiseProductionError(*this, data);
}

void KMUnitCertifyRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                     const ns::URLResponsePtr& response,
                                                                     const ns::ErrorPtr& error) {
  KMAccountChecks::check(AccountMember::UnitCertify, *this, data, response, error);
}
