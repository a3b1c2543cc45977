// Tells the server that a remote wipe has been carried out: POST "/device"
// method "onerasesuc" with {"udid": the device's vendor identifier}, 3
// seconds. The caller runs the built request with the plain runner and
// hands a failure to the checker.
#pragma once

#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDDeviceOperationRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 3;

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDDeviceOperationRequest"; }

  // The request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
