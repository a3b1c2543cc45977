// The server's OAuth information (the settings of sign-in through an
// outside party): POST "/auth" method "getoauthinfo", no user id, no token,
// no body, so it can be asked before anyone signs in. Sent on a session of
// its own (the network flag is not consulted) while the caller waits.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDGetOAuthRequest : public PXDBaseRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetOAuthRequest"; }

  // [URL text]; the request is not listed as live.
  ns::Array beforeSend();
  // The built request, 3 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // The synchronous send (the base's sendRequestNativeSync names the built
  // request): the parsed answer of a 200 without an error, "errcode" and all;
  // nothing otherwise, after the check has run.
  std::optional<ns::Value> sendRequestNativeSyncResult();
  // The account requests' check; a connection failure shows nothing.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The class's rows on the account requests' check.
  static std::shared_ptr<const ErrorTable> table();
};
