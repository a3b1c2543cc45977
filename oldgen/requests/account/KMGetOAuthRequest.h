// The old server's OAuth information (the settings of sign-in through an
// outside party): POST "/auth" method "getoauthinfo", no user id, no token,
// no body, 3 seconds. Sent on a URL session of its own while the caller
// waits; not a live request. A failed answer is logged with its status and
// goes to the class's check, which tells nobody of a connection failure.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMGetOAuthRequest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMGetOAuthRequest> init() { return std::make_shared<KMGetOAuthRequest>(); }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetOAuthRequest"; }

  // [URL text].
  ns::Array beforeSend();
  // The built request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Sends and waits: the parsed answer of a 200 without an error, "errcode"
  // and all; nothing otherwise, after the check has run. On the main thread
  // the wait lasts at most the time-out plus kMainQueueWaitMargin.
  std::optional<ns::Value> sendRequestNativeSyncResult();

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
