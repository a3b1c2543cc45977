// The probe: a body-less POST to a service's "ping" that tells whether the
// configured server answers. While the data store marks the server
// unreachable, a probe is what brings the client back: its outcome alone sets
// the network flag, and it never reports to the user.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDPingRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  // type: "korp" for the access-control service, "vlspformat" for the file
  // service.
  PXDPingRequest(std::uint64_t port, std::string type);
  static std::shared_ptr<PXDPingRequest> initWithPort_withType(std::uint64_t port, std::string type);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDPingRequest"; }

  std::uint64_t port() const { return port_; }
  const std::string& type() const { return type_; }
  // Probes this address and scheme in place of the session's (a server the
  // user has typed but not yet taken on).
  void setServer(std::string ip, bool useHttps);

  // One element: the URL text, "openapi_version" + "/ping" on the port (the
  // file service's is the bare "ping"), without a query.
  ns::Array beforeSend();
  // POST, no header fields, no body, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // For a screen that runs a probe itself and gets a status other than
  // 200: the server answered, so the network flag becomes YES; then the
  // probe's own mapping.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // Probes the data store's KORP port on a session of its own (no delegate
  // queue); nobody waits for it.
  static void probeKORPPort();
  // A probe's outcome: NO only for the listed transport failures while the
  // device has a connection; YES in every other case (then the next request
  // finds out for itself).
  static void probeCompletion(const ns::ErrorPtr& error);

 private:
  struct Server {
    std::string ip;
    bool useHttps = false;
  };
  std::uint64_t port_;
  std::string type_;
  std::optional<Server> server_;
};
