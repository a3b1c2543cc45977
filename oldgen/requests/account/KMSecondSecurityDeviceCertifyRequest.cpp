#include "oldgen/requests/account/KMSecondSecurityDeviceCertifyRequest.h"

#include "common/request/WaitedAnswer.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/transfer/KMTransferAnswers.h"

std::shared_ptr<KMSecondSecurityDeviceCertifyRequest>
KMSecondSecurityDeviceCertifyRequest::initWithParamsDic_withCertifyType(ns::Dictionary paramsDic,
                                                                       std::string certifyType) {
  auto request = std::make_shared<KMSecondSecurityDeviceCertifyRequest>();
  request->setParamsDic(std::move(paramsDic));
  request->setCertifyType(std::move(certifyType));
  return request;
}

kit::ClassTokenPtr KMSecondSecurityDeviceCertifyRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMSecondSecurityDeviceCertifyRequest>("KMSecondSecurityDeviceCertifyRequest");
  return token;
}

ns::Dictionary KMSecondSecurityDeviceCertifyRequest::paramsDic() const {
  std::lock_guard lock(fieldsMutex_);
  return paramsDic_;
}

void KMSecondSecurityDeviceCertifyRequest::setParamsDic(ns::Dictionary params) {
  std::lock_guard lock(fieldsMutex_);
  paramsDic_ = std::move(params);
}

std::string KMSecondSecurityDeviceCertifyRequest::certifyType() const {
  std::lock_guard lock(fieldsMutex_);
  return certifyType_;
}

void KMSecondSecurityDeviceCertifyRequest::setCertifyType(std::string type) {
  std::lock_guard lock(fieldsMutex_);
  certifyType_ = std::move(type);
}

ns::Array KMSecondSecurityDeviceCertifyRequest::beforeSend() {
  std::string url = requestStringWithRequestMethod_port_params(
      openapiVersion() + "/auth1", static_cast<std::int64_t>(KMRequestManager::sharedManager()->sPortKORP()),
      ns::Dictionary{{"method", "validatesecuritydevice"}});
  return ns::Array{ns::Value(std::move(url)),
                   ns::Value(ns::Dictionary{{"thirdpartyid", certifyType()}, {"params", paramsDic()}})};
}

std::optional<ns::Dictionary> KMSecondSecurityDeviceCertifyRequest::sendRequestNativeSyncResult() {
  ns::Array built = beforeSend();
  return WaitedAnswer::sendAndRead(
      *this, requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt,
                                                            bodyDataWithJsonParams(built.at(1).dictionary())),
      KMTransferAnswers::table().row(TransferAnswers::kSecurityDevice));
}

void KMSecondSecurityDeviceCertifyRequest::checkDataException_withResponse_withError(
    const std::optional<ns::Data>& data, const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  KMAccountChecks::check(AccountMember::SecondSecurityDeviceCertify, *this, data, response, error);
}
