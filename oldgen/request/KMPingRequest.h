// The old generation's probe of one service port of the configured server:
// it only builds the request; the caller sends it on a session of its own.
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

  std::uint64_t port() const { return port_; }
  const std::string& type() const { return type_; }

  // One element: the URL text, "openapi_version" + "/ping" on the port (the
  // file service's is the bare "ping"), without a query.
  ns::Array beforeSend() const;
  // POST, no header fields, no body, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

 private:
  std::uint64_t port_;
  std::string type_;
};
