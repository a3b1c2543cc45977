// The old generation's sign-out on the server: POST "/auth1" method "logout"
// with the request manager's "userid" and "tokenid", the body {"ostype": 1}
// and the device's vendor identifier in "X-Request-MAC", 3 seconds. Built,
// not sent: the settings screen sends it and hands a failed answer to the
// class's check, in which 400003, 401031, 404027 and transport failures
// show nothing. Not a live request.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMLogoutAccountRequest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMLogoutAccountRequest> init() { return std::make_shared<KMLogoutAccountRequest>(); }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMLogoutAccountRequest"; }

  // [URL text, body dictionary]; changes nothing.
  ns::Array beforeSend();
  // A new built request on every call; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
