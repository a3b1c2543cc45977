// Ends the signed-in session on the server: POST "/auth1" method "logout"
// with "userid" and "tokenid", the body {"ostype": 1} and the device's
// vendor identifier in "X-Request-MAC". The caller sends the built request;
// a failed answer goes to the class's own check (the caller's thread), in
// which errcode 400003 is no error.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDLogoutAccountRequest : public PXDBaseRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDLogoutAccountRequest"; }

  // The URL text and the body; the request does not join the live list.
  ns::Array beforeSend();
  // The built request (3 seconds), not sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The class's rows on the account requests' check.
  static std::shared_ptr<const ErrorTable> table();
};
