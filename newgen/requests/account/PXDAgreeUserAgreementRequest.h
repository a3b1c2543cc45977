// Tells the server that the user signing in accepts its terms of use: a
// body-less POST of "/user" method "agreedtotermsofuse" with the session's
// "userid" (left out for servers from 6.0.7 on) and "tokenid". A 200 answer
// whose "result" is exactly "ok" accepts.
#pragma once

#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDAgreeUserAgreementRequest : public PXDBaseRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDAgreeUserAgreementRequest"; }

  // Registers the request as live; [URL text].
  ns::Array beforeSend();
  // The request, 3 seconds, no body; nothing is sent. The caller runs it
  // with the plain runner and hands a failure to the class's check.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // A 200 answer's body accepts: a JSON object whose "result" is the text
  // "ok", exactly.
  static bool isAccepted(const std::optional<ns::Data>& data);

  // Leaves the live list on every way out.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
