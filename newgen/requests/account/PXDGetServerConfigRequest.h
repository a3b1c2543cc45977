// The server's configuration ("server_version", "https", the share,
// watermark and spreadsheet switches): a body-less POST of "/auth1" with
// "method" "getconfig" on the session's KORP port.
#pragma once

#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDGetServerConfigRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetServerConfigRequest"; }

  // The URL text; registers the request as live.
  ns::Array beforeSend();
  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Shows the user the failure's message.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
