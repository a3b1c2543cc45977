// Whether the user may set a custom watermark: the server configuration
// ("/auth1" method "getconfig", body-less POST on the KORP port, 7 seconds),
// of which the caller reads "enable_user_custom_watermark".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDGetEnableWaterMarkRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  static std::shared_ptr<PXDGetEnableWaterMarkRequest> init() { return std::make_shared<PXDGetEnableWaterMarkRequest>(); }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetEnableWaterMarkRequest"; }

  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Sends the request; the completion gets the parsed answer on the request
  // queue, or nothing after the failure was reported (or the answer was no
  // JSON object).
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
