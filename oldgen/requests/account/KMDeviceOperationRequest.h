// The old generation's remote-erase acknowledgement: POST "/device" with
// "method" "onerasesuc" and the request manager's user id and token id in
// the query, the body {"udid": vendor identifier}, 3 seconds. Built, not
// sent: the erase sign-out sends it on the session road.
#pragma once

#include <memory>
#include <optional>

#include "oldgen/request/KMBaseRequest.h"

class KMDeviceOperationRequest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMDeviceOperationRequest> init() { return std::make_shared<KMDeviceOperationRequest>(); }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMDeviceOperationRequest"; }

  // [URL text, body dictionary]; registers the request as live.
  ns::Array beforeSend();
  // The built request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
