#include "newgen/requests/account/PXDDeviceOperationRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "common/request/DeviceInfo.h"
#include "newgen/requests/account/PXDKorpCall.h"

namespace {

ErrorTable acknowledgementTable() {
  return ErrorTables::withQuietAcknowledgement(*ErrorTables::account()).named("deviceOperation");
}

std::shared_ptr<const ErrorTable> deviceOperationTable() {
  static const auto made = std::make_shared<const ErrorTable>(acknowledgementTable());
  return made;
}

}  // namespace

kit::ClassTokenPtr PXDDeviceOperationRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDDeviceOperationRequest>("PXDDeviceOperationRequest");
  return token;
}

ns::Array PXDDeviceOperationRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  ns::Dictionary query{{"method", "onerasesuc"},
                       {"userid", manager->userID().value_or("")},
                       {"tokenid", manager->tokenID().value_or("")}};
  // The user id goes to servers of every version.
  std::string url = requestStringWithRequestMethod_port_params_isNew(
      openapiVersion() + "/device", static_cast<std::int64_t>(manager->sPortKORP()), query, false);
  return PXDKorpCall::pair(url, ns::Dictionary{{"udid", RequestDeviceInfo::vendorIdentifier()}});
}

std::optional<ns::URLRequest> PXDDeviceOperationRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return PXDKorpCall::post(built.at(0).stringValue(), built.at(1).dictionary(), std::nullopt, kTimeout);
}

void PXDDeviceOperationRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, deviceOperationTable(), data, response, error);
}
