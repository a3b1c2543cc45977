// The old generation's keep-alive of the session's token: POST "/auth1" with
// only "method" "refreshtoken" in the query and the body {"expirestype": 2,
// "tokenid", "userid"} of the old store's session, 3 seconds, on a session
// of its own; nobody waits for it.
#pragma once

#include <memory>
#include <optional>

#include "oldgen/request/KMBaseRequest.h"

class KMRefreshTokenRequest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMRefreshTokenRequest> init() { return std::make_shared<KMRefreshTokenRequest>(); }

  // [URL text, body dictionary] from the old store's server, KORP port,
  // user id and token id.
  ns::Array beforeSend() const;
  // Sends the refresh and returns nothing at once. Nothing is sent without
  // both a user id and a token id. The request lives until its answer.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // A refresh that failed (a transport error or a status other than 200)
  // is logged without its token; it changes nothing.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
