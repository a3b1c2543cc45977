// The server's configuration ("server_version", "https", the share,
// watermark and spreadsheet switches): a body-less POST of "/auth1" with
// "method" "getconfig" on the session's KORP port, or on a server given for
// this request (a sign-in hand-over's, before the session takes it over).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDGetServerConfigRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetServerConfigRequest"; }

  // Sends to this address, port and scheme in place of the session's.
  void setServer(std::string ip, std::int64_t korpPort, bool useHttps);

  // The URL text; registers the request as live.
  ns::Array beforeSend();
  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Shows the user the failure's message.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  struct Server {
    std::string ip;
    std::int64_t korpPort = 0;
    bool useHttps = false;
  };
  std::optional<Server> server_;
};
