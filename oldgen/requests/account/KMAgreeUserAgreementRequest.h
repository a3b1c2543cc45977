// The old server is told that the user signing in accepts its terms of use:
// a body-less POST of "/user" method "agreedtotermsofuse" with the request
// manager's "userid" and "tokenid", 3 seconds. Built, not sent: the sign-in
// screen sends it and hands a failed answer to the class's check, which
// takes the request off the live list on every way out. A 200 answer whose
// "result" is "ok" accepts.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMAgreeUserAgreementRequest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMAgreeUserAgreementRequest> init() { return std::make_shared<KMAgreeUserAgreementRequest>(); }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMAgreeUserAgreementRequest"; }

  // [URL text]; the request joins the live list.
  ns::Array beforeSend();
  // The built request, no body; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
