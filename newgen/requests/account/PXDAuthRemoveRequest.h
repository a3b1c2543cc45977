// Revokes the current token: POST "/auth1" method "revoketoken" with
// {"tokenid"}, sent without waiting; a failed answer goes to the class's own
// mapping.
#pragma once

#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDAuthRemoveRequest : public PXDBaseRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDAuthRemoveRequest"; }

  // Sends the revocation and returns nothing at once.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
