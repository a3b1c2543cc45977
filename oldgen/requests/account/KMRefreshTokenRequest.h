// The old generation's keep-alive of the session's token: POST "/auth1" with
// only "method" "refreshtoken" in the query and the body {"expirestype": 2,
// "tokenid", "userid"}, 3 seconds. The session form goes on a URL session of
// its own and nobody waits for it; the explicit form is built for a token
// another application handed over, and its sender sends it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMRefreshTokenRequest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMRefreshTokenRequest> init() { return std::make_shared<KMRefreshTokenRequest>(); }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMRefreshTokenRequest"; }

  // [URL text, body dictionary] from the request manager's server, KORP
  // port, user id and token id; registers the request as live.
  ns::Array beforeSend();
  // Sends the refresh and returns nothing at once. Nothing is sent without
  // both a user id and a token id. The request lives until its answer and
  // then leaves the live list.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // The refresh for the given user, token, address, KORP port and scheme,
  // never the session's; registers the request as live. Not sent.
  ns::URLRequest getMutableURLRequtestUserID_tokenID_ip_port_useHttps(const std::string& userID,
                                                                      const std::string& tokenID,
                                                                      const std::string& ip, std::int64_t port,
                                                                      bool useHttps);
  // The refresh's answer as the generation's judge takes it: any 200 but
  // one carrying an "errcode".
  static bool isRefreshed(const RequestOutcome& outcome);
  // The account check; a connection failure is not told.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
