#include "newgen/requests/account/PXDUnitCertifyRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "common/request/AfterSend.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "common/request/WaitedAnswer.h"
#include "common/request/DeviceInfo.h"
#include "common/request/TicketSignInBody.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/Log.h"

namespace {

ns::Dictionary signInQuery() { return ns::Dictionary{{"method", "getbythirdparty"}}; }

}  // namespace

std::shared_ptr<PXDUnitCertifyRequest> PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(
    std::optional<ns::Dictionary> ticket, std::optional<std::string> certifyType,
    std::optional<std::string> serverVersion) {
  auto request = std::make_shared<PXDUnitCertifyRequest>();
  request->setTicket(std::move(ticket));
  request->setCertifyType(std::move(certifyType));
  request->setServerVersion(std::move(serverVersion));
  return request;
}

kit::ClassTokenPtr PXDUnitCertifyRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDUnitCertifyRequest>("PXDUnitCertifyRequest");
  return token;
}

std::optional<ns::Dictionary> PXDUnitCertifyRequest::ticket() const {
  std::lock_guard lock(fieldsMutex_);
  return ticket_;
}
void PXDUnitCertifyRequest::setTicket(std::optional<ns::Dictionary> ticket) {
  std::lock_guard lock(fieldsMutex_);
  ticket_ = std::move(ticket);
}
std::optional<std::string> PXDUnitCertifyRequest::certifyType() const {
  std::lock_guard lock(fieldsMutex_);
  return certifyType_;
}
void PXDUnitCertifyRequest::setCertifyType(std::optional<std::string> type) {
  std::lock_guard lock(fieldsMutex_);
  certifyType_ = std::move(type);
}
std::optional<std::string> PXDUnitCertifyRequest::serverVersion() const {
  std::lock_guard lock(fieldsMutex_);
  return serverVersion_;
}
void PXDUnitCertifyRequest::setServerVersion(std::optional<std::string> version) {
  std::lock_guard lock(fieldsMutex_);
  serverVersion_ = std::move(version);
}

bool PXDUnitCertifyRequest::sendsTicketOnlyBodyTo(const std::optional<std::string>& host, bool askCertify) const {
  if (askCertify && !PXDData::sharedInstance()->isCertify()) return false;
  return TicketSignInBody::isTicketOnlyFor(host, serverVersion());
}

std::optional<ns::Dictionary> PXDUnitCertifyRequest::bodyFor(const std::optional<std::string>& host,
                                                              bool askCertify) const {
  return TicketSignInBody::body(ticket(), certifyType(), sendsTicketOnlyBodyTo(host, askCertify));
}

std::optional<ns::Array> PXDUnitCertifyRequest::beforeSend() {
  auto body = bodyFor(PXDRequestManager::sharedManager()->ipAddress(), true);
  if (!body) return std::nullopt;
  return PXDKorpCall::pair(PXDKorpCall::urlString(*this, "/auth1", signInQuery()), *body);
}

std::optional<ns::Dictionary> PXDUnitCertifyRequest::sendRequestNativeSyncResult() {
  auto built = beforeSend();
  if (!built) {
    ns::Log("getbythirdparty: no ticket or outside system id, nothing sent");
    return std::nullopt;
  }
  return WaitedAnswer::sendAndRead(
      *this, PXDKorpCall::post(built->at(0).stringValue(), built->at(1).dictionary(),
                               ns::Dictionary{{"X-Request-MAC", RequestDeviceInfo::vendorIdentifier()}}, kDefaultTimeout),
      PXDTransferAnswers::table().row(TransferAnswers::kOutsidePartySignIn));
}

std::optional<ns::URLRequest> PXDUnitCertifyRequest::getMutableURLRequtestIp_port_useHttps(const std::string& ip,
                                                                                           std::int64_t port,
                                                                                           bool useHttps) {
  auto body = bodyFor(ip, false);
  if (!body) {
    ns::Log("getbythirdparty: no ticket or outside system id, nothing built");
    return std::nullopt;
  }
  std::string url = requestStringWithRequestMethod_port_params_ip_useHttps_isNew(
      openapiVersion() + "/auth1", port, signInQuery(), ip, useHttps, true);
  return requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt, bodyDataWithJsonParams(*body));
}

std::optional<ns::Value> PXDUnitCertifyRequest::afterSend(const std::optional<ns::Data>& data) {
  return readAnswerOrRaiseProductionError(*this, data);
}

void PXDUnitCertifyRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                      const ns::URLResponsePtr& response,
                                                                      const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, table(), data, response, error);
}

// The server's own text for 500001; every other row as the template has it.
std::shared_ptr<const ErrorTable> PXDUnitCertifyRequest::table() {
  static const auto made = std::make_shared<const ErrorTable>(
      ErrorTables::account()
          ->withRows({ErrorTables::row({500001}, ErrorClass::KMRequestServerInternalErrorException)})
          .named("unitCertify"));
  return made;
}
