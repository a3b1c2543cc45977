#include "oldgen/requests/account/KMChangeLoginPasswordRequest.h"

#include "common/helpers/OstrandRSA.h"
#include "common/request/PasswordChangeSignature.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"

KMChangeLoginPasswordRequest::KMChangeLoginPasswordRequest(ns::Dictionary acountMsgDic)
    : acountMsgDic_(std::move(acountMsgDic)), rsa_(OstrandRSA::init()) {}

std::shared_ptr<KMChangeLoginPasswordRequest> KMChangeLoginPasswordRequest::initWithAccountMessage(
    ns::Dictionary acountMsgDic) {
  return std::make_shared<KMChangeLoginPasswordRequest>(std::move(acountMsgDic));
}

kit::ClassTokenPtr KMChangeLoginPasswordRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMChangeLoginPasswordRequest>("KMChangeLoginPasswordRequest");
  return token;
}

ns::Dictionary KMChangeLoginPasswordRequest::acountMsgDic() const { return acountMsgDic_; }

void KMChangeLoginPasswordRequest::setAcountMsgDic(ns::Dictionary message) { acountMsgDic_ = std::move(message); }

std::optional<ns::Array> KMChangeLoginPasswordRequest::beforeSend() {
  signedBody_.reset();
  auto signed_ = PasswordChangeSignature::sign(acountMsgDic_, rsa_.get());
  if (!signed_) return std::nullopt;
  const std::string url = requestStringWithRequestMethod_port_params(
      openapiVersion() + "/auth1", static_cast<std::int64_t>(KMRequestManager::sharedManager()->sPortKORP()),
      ns::Dictionary{{"method", "modifypassword"}, {"sign", signed_->sign}});
  signedBody_ = std::move(signed_->bytes);
  return ns::Array{ns::Value(url), ns::Value(std::move(signed_->body))};
}

std::optional<ns::URLRequest> KMChangeLoginPasswordRequest::sendRequestNativeSync() {
  auto pair = beforeSend();
  if (!pair || !signedBody_) return std::nullopt;
  return requestWithRequestString_isPOST_headFields_body((*pair)[0].stringValue(), 0, std::nullopt, signedBody_);
}

std::string KMChangeLoginPasswordRequest::md5(std::string_view text) { return PasswordChangeSignature::md5(text); }

void KMChangeLoginPasswordRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                            const ns::URLResponsePtr& response,
                                                                            const ns::ErrorPtr& error) {
  KMAccountChecks::check(AccountMember::ChangeLoginPassword, *this, data, response, error);
}
