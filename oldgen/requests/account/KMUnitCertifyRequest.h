// The old generation's sign-in with a ticket an outside authentication
// system handed over: POST "/auth1" with only "method" "getbythirdparty" in
// the query (no user, no token), the body of common/request/TicketSignInBody.h.
// Two ways: sent to the session's server with "X-Request-MAC" and waited for
// (the two-key body only while the store's isCertify is set), or built for a
// given server without header fields and sent by its caller. 3 seconds
// either way. The answer carries "userid" and "tokenid". The request never
// joins the live list.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMUnitCertifyRequest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMUnitCertifyRequest> initWithTicket_withCertifyType_serverVersion(
      std::optional<ns::Dictionary> ticket, std::optional<std::string> certifyType,
      std::optional<std::string> serverVersion);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMUnitCertifyRequest"; }

  std::optional<ns::Dictionary> ticket() const;
  void setTicket(std::optional<ns::Dictionary> ticket);
  std::optional<std::string> certifyType() const;
  void setCertifyType(std::optional<std::string> type);
  std::optional<std::string> serverVersion() const;
  void setServerVersion(std::optional<std::string> version);

  // [URL text, body dictionary] for the session's server; nothing when the
  // ticket or the outside system's id is missing (nothing can be sent).
  std::optional<ns::Array> beforeSend();
  // Sends to the session's server and waits: the parsed answer of a 200
  // (nothing when it is not a JSON object; an "errcode" in it is not looked
  // at), or nothing after the class's check has run.
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  // The request for this server, unsent, without header fields; nothing
  // when the ticket or the id is missing.
  std::optional<ns::URLRequest> getMutableURLRequtestIp_port_useHttps(const std::string& ip, std::int64_t port,
                                                                      bool useHttps);
  // The parsed answer; the request leaves the live list. Raises
  // KMRequestProductionException for an answer with "errcode".
  std::optional<ns::Value> afterSend(const std::optional<ns::Data>& data);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<ns::Dictionary> ticket_;
  std::optional<std::string> certifyType_;
  std::optional<std::string> serverVersion_;
};
