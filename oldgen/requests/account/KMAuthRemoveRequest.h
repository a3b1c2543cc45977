// The old generation's token revocation: POST "/auth1" with "method"
// "revoketoken" in the query and the body {"tokenid"}, sent on the session
// road without waiting; a failed answer goes to its own check on the run's
// queue, which tells nobody of most failures.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMAuthRemoveRequest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMAuthRemoveRequest> init() { return std::make_shared<KMAuthRemoveRequest>(); }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMAuthRemoveRequest"; }

  // [URL text, body dictionary]; registers the request as live.
  ns::Array beforeSend();
  // Sends the revocation and returns nothing at once.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
