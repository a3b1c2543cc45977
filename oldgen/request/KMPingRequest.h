// The old generation's probe of one service port of the configured server:
// it only builds the request; the caller sends it on the session road or a
// session of its own, and may hand a failed outcome to its check, which
// keeps the old store's network flag and tells the user (the old probe
// table).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMPingRequest : public KMBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  // type: "vlspformat" for the file service; any other (as "korp") for the
  // access-control service.
  KMPingRequest(std::uint64_t port, std::string type) : port_(port), type_(std::move(type)) {}
  static std::shared_ptr<KMPingRequest> initWithPort_withType(std::uint64_t port, std::string type);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMPingRequest"; }

  std::uint64_t port() const { return port_; }
  const std::string& type() const { return type_; }
  // Probes this address and scheme in place of the session's (a server the
  // user has typed but not yet taken on).
  void setServer(std::string ip, bool useHttps);

  // One element: the URL text, "openapi_version" + "/ping" on the port (the
  // file service's is the bare "ping"), without a query. The ping does not
  // join the live list.
  ns::Array beforeSend() const;
  // POST, no header fields, no body, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // A POST to the server's root ("http[s]://" address "/"), 15 seconds; not sent.
  ns::URLRequest sendRequestNativeSyncCheckNetWork() const;
  // The network flag becomes YES, then the old probe table: a time-out
  // while the device is online sets it NO again.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // Probes the old store's KORP port on a session of its own; nobody waits
  // for it, its outcome sets the old store's network flag.
  static void probeKORPPort();

 private:
  struct Server {
    std::string ip;
    bool useHttps = false;
  };
  std::uint64_t port_;
  std::string type_;
  std::optional<Server> server_;
};
