#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"

std::shared_ptr<KMGetUserAccountMessageRequest> KMGetUserAccountMessageRequest::initWithIsNeedNotice(
    bool isNeedNotice) {
  auto request = std::make_shared<KMGetUserAccountMessageRequest>();
  request->isNeedNotice_ = isNeedNotice;
  return request;
}

kit::ClassTokenPtr KMGetUserAccountMessageRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMGetUserAccountMessageRequest>("KMGetUserAccountMessageRequest");
  return token;
}

ns::URLRequest KMGetUserAccountMessageRequest::getMutableURLRequtest() {
  auto manager = KMRequestManager::sharedManager();
  const ns::Dictionary query{{"method", "get"},
                             {"userid", manager->userID().value_or("")},
                             {"tokenid", manager->tokenID().value_or("")}};
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(
      requestStringWithRequestMethod_port_params(openapiVersion() + "/user",
                                                 static_cast<std::int64_t>(manager->sPortKORP()), query),
      0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}

void KMGetUserAccountMessageRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                               const ns::URLResponsePtr& response,
                                                                               const ns::ErrorPtr& error) {
  checkWithTable(KMAccountChecks::account(), data, response, error, false);
}
