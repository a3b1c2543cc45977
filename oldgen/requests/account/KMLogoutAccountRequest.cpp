#include "oldgen/requests/account/KMLogoutAccountRequest.h"

#include "common/request/DeviceInfo.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"

kit::ClassTokenPtr KMLogoutAccountRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMLogoutAccountRequest>("KMLogoutAccountRequest");
  return token;
}

ns::Array KMLogoutAccountRequest::beforeSend() {
  auto manager = KMRequestManager::sharedManager();
  ns::Dictionary query{{"method", "logout"}};
  // The sign-out is offered only while signed in; a missing id is left out
  // rather than sent as a made-up value.
  if (auto userID = manager->userID()) query.set("userid", *userID);
  if (auto tokenID = manager->tokenID()) query.set("tokenid", *tokenID);
  std::string url = requestStringWithRequestMethod_port_params(openapiVersion() + "/auth1",
                                                               static_cast<std::int64_t>(manager->sPortKORP()), query);
  return ns::Array{ns::Value(std::move(url)), ns::Value(ns::Dictionary{{"ostype", 1}})};
}

std::optional<ns::URLRequest> KMLogoutAccountRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return requestWithRequestString_isPOST_headFields_body(
      built.at(0).stringValue(), 0, ns::Dictionary{{"X-Request-MAC", RequestDeviceInfo::vendorIdentifier()}},
      bodyDataWithJsonParams(built.at(1).dictionary()));
}

void KMLogoutAccountRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  KMAccountChecks::check(AccountMember::LogoutAccount, *this, data, response, error);
}
