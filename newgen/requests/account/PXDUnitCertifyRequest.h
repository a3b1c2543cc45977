// Signs a user in with a ticket an outside authentication system handed
// over: POST "/auth1" method "getbythirdparty" with the outside system's id
// ("thirdpartyid") and the ticket, unchanged. The answer carries the new
// session's "userid" and "tokenid".
//
// Two bodies: {"thirdpartyid", "params": ticket, "deviceinfo"}, and for the
// Hexmoor and Nordvale editions' hosts, unless the server is known to be
// 5.0.12-20170413-5571 or later, {"thirdpartyid", "params": {"ostype": 1,
// "ticket": ticket}}. The body holds the ticket and is never logged.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "common/request/TicketSignInBody.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDUnitCertifyRequest : public PXDBaseRequest {
 public:
  // Servers from this version on take the device record from the edition
  // hosts too.
  static constexpr const char* kDeviceRecordVersion = TicketSignInBody::kDeviceRecordVersion;

  // Keeps all three: the server version chooses the body.
  static std::shared_ptr<PXDUnitCertifyRequest> initWithTicket_withCertifyType_serverVersion(
      std::optional<ns::Dictionary> ticket, std::optional<std::string> certifyType,
      std::optional<std::string> serverVersion);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDUnitCertifyRequest"; }

  std::optional<ns::Dictionary> ticket() const;
  void setTicket(std::optional<ns::Dictionary> ticket);
  std::optional<std::string> certifyType() const;
  void setCertifyType(std::optional<std::string> type);
  std::optional<std::string> serverVersion() const;
  void setServerVersion(std::optional<std::string> version);

  // [URL text, body dictionary] for the session's server (the two-key body
  // also needs the session to come from another app's hand-over). Nothing
  // when the ticket or the outside system's id is missing: no body can be
  // built, and nothing is sent.
  std::optional<ns::Array> beforeSend();
  // Sends to the session's server with "X-Request-MAC" and waits: the
  // parsed answer of a 200 (nothing when it is not a JSON object), or
  // nothing after the class's check has run. On the main thread the wait
  // lasts at most the time-out plus kMainQueueWaitMargin. (The base's
  // sendRequestNativeSync names a built request, so this answering form has
  // its own name.)
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  // The request for a server given by a hand-over, unsent and without
  // header fields; nothing when the ticket or the id is missing.
  std::optional<ns::URLRequest> getMutableURLRequtestIp_port_useHttps(const std::string& ip, std::int64_t port,
                                                                      bool useHttps);
  // The parsed answer; nothing without data or for a body that is not
  // JSON. The request leaves the live list. An answer with "errcode" throws
  // KMRequestProductionException named "yvRequestProductionException", its
  // "causemsg" as reason and {"errorCode": errcode}.
  std::optional<ns::Value> afterSend(const std::optional<ns::Data>& data);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The class's rows on the account requests' check.
  static std::shared_ptr<const ErrorTable> table();

  // Whether the two-key body goes to this host (the session's road also
  // asks that the session came from another app's hand-over).
  bool sendsTicketOnlyBodyTo(const std::optional<std::string>& host, bool askCertify) const;

 private:
  std::optional<ns::Dictionary> bodyFor(const std::optional<std::string>& host, bool askCertify) const;

  mutable std::mutex fieldsMutex_;
  std::optional<ns::Dictionary> ticket_;
  std::optional<std::string> certifyType_;
  std::optional<std::string> serverVersion_;
};
