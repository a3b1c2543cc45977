// The server's public configuration for the old generation: a body-less POST
// of "/auth1" with only "method" "getconfig" (no user, no token), to the
// session's KORP port, a port given at creation, or a server given for one
// build. Most callers send the built request themselves and hand a failure
// to the check; sendRequestNativeSyncNew sends on the session road and waits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/transfer/JudgedReading.h"
#include "oldgen/request/KMBaseRequest.h"

class KMGetServerConfigRequest : public KMBaseRequest {
 public:
  static constexpr double kTimeout = 15;
  static constexpr double kWaitingTimeout = 7;

  static std::shared_ptr<KMGetServerConfigRequest> init() { return initWithPort(0); }
  // 0 means the request manager's KORP port.
  static std::shared_ptr<KMGetServerConfigRequest> initWithPort(std::int64_t port);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetServerConfigRequest"; }

  std::int64_t port() const { return port_; }

  // [URL text]; registers the request as live.
  ns::Array beforeSend();
  // The request for the session's server, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // The same for this server (the port field takes no part); registers the
  // request as live.
  ns::URLRequest getMutableURLRequtestIp_port_useHttps(const std::string& ip, std::int64_t port, bool useHttps);
  // Sends with 7 seconds on the session road and waits: the configuration,
  // or nothing (a status other than 200 has run the check first; a 200 that
  // is no JSON is nothing, silently). Offline it answers at once.
  std::optional<ns::Dictionary> sendRequestNativeSyncNew();
  // The same, read by the configuration's judge row: a refusal or no
  // answer is checked, a 200 that is no configuration is not.
  TransferAnswers::Reading readConfiguration();

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  ns::URLRequest buildRequest(double timeout);

  std::int64_t port_ = 0;
};
