#include "oldgen/requests/account/KMDeviceOperationRequest.h"

#include "common/request/DeviceInfo.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"

kit::ClassTokenPtr KMDeviceOperationRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMDeviceOperationRequest>("KMDeviceOperationRequest");
  return token;
}

ns::Array KMDeviceOperationRequest::beforeSend() {
  joinLiveList();
  auto manager = KMRequestManager::sharedManager();
  const ns::Dictionary query{{"method", "onerasesuc"},
                             {"userid", manager->userID().value_or("")},
                             {"tokenid", manager->tokenID().value_or("")}};
  std::string url = requestStringWithRequestMethod_port_params(openapiVersion() + "/device",
                                                               static_cast<std::int64_t>(manager->sPortKORP()), query);
  return ns::Array{ns::Value(std::move(url)), ns::Value(ns::Dictionary{{"udid", RequestDeviceInfo::vendorIdentifier()}})};
}

std::optional<ns::URLRequest> KMDeviceOperationRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt,
                                                        bodyDataWithJsonParams(built.at(1).dictionary()));
}

void KMDeviceOperationRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  checkWithTable(KMAccountChecks::deviceOperation(), data, response, error, false);
}
