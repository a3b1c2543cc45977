// Whether the user may set a custom watermark: the server configuration
// ("/auth1" method "getconfig", body-less POST on the KORP port without the
// session's ids, 7 seconds), of which the caller reads
// "enable_user_custom_watermark". Built on the frame of the common-check
// requests, with a map of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/requests/metadata/PXDCommonCheckedKorpRequest.h"

class PXDGetEnableWaterMarkRequest : public PXDCommonCheckedKorpRequest {
 public:
  static std::shared_ptr<PXDGetEnableWaterMarkRequest> init() { return std::make_shared<PXDGetEnableWaterMarkRequest>(); }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetEnableWaterMarkRequest"; }

  // Sends the request; the completion gets the parsed answer on the request
  // queue (the request already off the live list), or nothing after the
  // failure was reported (or the answer was no JSON object).
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 protected:
  std::string urlString() const override;
};
