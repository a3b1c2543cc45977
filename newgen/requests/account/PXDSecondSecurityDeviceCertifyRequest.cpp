#include "newgen/requests/account/PXDSecondSecurityDeviceCertifyRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "common/request/WaitedAnswer.h"
#include "newgen/transfer/PXDTransferAnswers.h"

std::shared_ptr<PXDSecondSecurityDeviceCertifyRequest>
PXDSecondSecurityDeviceCertifyRequest::initWithParamsDic_withCertifyType(ns::Dictionary paramsDic,
                                                                        std::string certifyType) {
  auto request = std::make_shared<PXDSecondSecurityDeviceCertifyRequest>();
  request->setParamsDic(std::move(paramsDic));
  request->setCertifyType(std::move(certifyType));
  return request;
}

kit::ClassTokenPtr PXDSecondSecurityDeviceCertifyRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDSecondSecurityDeviceCertifyRequest>("PXDSecondSecurityDeviceCertifyRequest");
  return token;
}

ns::Dictionary PXDSecondSecurityDeviceCertifyRequest::paramsDic() const {
  std::lock_guard lock(fieldsMutex_);
  return paramsDic_;
}
void PXDSecondSecurityDeviceCertifyRequest::setParamsDic(ns::Dictionary params) {
  std::lock_guard lock(fieldsMutex_);
  paramsDic_ = std::move(params);
}
std::string PXDSecondSecurityDeviceCertifyRequest::certifyType() const {
  std::lock_guard lock(fieldsMutex_);
  return certifyType_;
}
void PXDSecondSecurityDeviceCertifyRequest::setCertifyType(std::string type) {
  std::lock_guard lock(fieldsMutex_);
  certifyType_ = std::move(type);
}

ns::Array PXDSecondSecurityDeviceCertifyRequest::beforeSend() {
  return PXDKorpCall::pair(PXDKorpCall::urlString(*this, "/auth1", ns::Dictionary{{"method", "validatesecuritydevice"}}),
                           ns::Dictionary{{"thirdpartyid", certifyType()}, {"params", paramsDic()}});
}

std::optional<ns::Dictionary> PXDSecondSecurityDeviceCertifyRequest::sendRequestNativeSyncResult() {
  ns::Array built = beforeSend();
  return WaitedAnswer::sendAndRead(
      *this, PXDKorpCall::post(built.at(0).stringValue(), built.at(1).dictionary(), std::nullopt, kDefaultTimeout),
      PXDTransferAnswers::table().row(TransferAnswers::kSecurityDevice));
}

bool PXDSecondSecurityDeviceCertifyRequest::accepts(const std::optional<ns::Dictionary>& answer) {
  return answer && answer->get("result").boolValue();
}

void PXDSecondSecurityDeviceCertifyRequest::checkDataException_withResponse_withError(
    const std::optional<ns::Data>& data, const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, ErrorTables::account(), data, response, error);
}
