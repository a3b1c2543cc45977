#include "oldgen/requests/account/KMAgreeUserAgreementRequest.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"

kit::ClassTokenPtr KMAgreeUserAgreementRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMAgreeUserAgreementRequest>("KMAgreeUserAgreementRequest");
  return token;
}

ns::Array KMAgreeUserAgreementRequest::beforeSend() {
  joinLiveList();
  auto manager = KMRequestManager::sharedManager();
  const ns::Dictionary query{{"method", "agreedtotermsofuse"},
                             {"userid", manager->userID().value_or("")},
                             {"tokenid", manager->tokenID().value_or("")}};
  return ns::Array{ns::Value(requestStringWithRequestMethod_port_params(
      openapiVersion() + "/user", static_cast<std::int64_t>(manager->sPortKORP()), query))};
}

std::optional<ns::URLRequest> KMAgreeUserAgreementRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt, std::nullopt);
}

void KMAgreeUserAgreementRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                            const ns::URLResponsePtr& response,
                                                                            const ns::ErrorPtr& error) {
  KMAccountChecks::check(AccountMember::AgreeUserAgreement, *this, data, response, error);
}
