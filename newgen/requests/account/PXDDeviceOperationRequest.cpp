#include "newgen/requests/account/PXDDeviceOperationRequest.h"

#include "newgen/requests/account/PXDUnwaitedSend.h"
#include "platform/uikit/Device.h"

kit::ClassTokenPtr PXDDeviceOperationRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDDeviceOperationRequest>("PXDDeviceOperationRequest");
  return token;
}

std::optional<ns::URLRequest> PXDDeviceOperationRequest::sendRequestNativeSync() {
  ns::Dictionary body{{"udid", ui::Device::currentDevice().identifierForVendor()}};
  return korpJSONPost(*this, "/device", "onerasesuc", body, kTimeout);
}

void PXDDeviceOperationRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                          const ns::URLResponsePtr& response,
                                                                          const ns::ErrorPtr& error) {
  mapFailure(Checker::BaseMapping, data, response, error);
}
