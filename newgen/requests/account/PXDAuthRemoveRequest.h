// Revokes the current token: POST "/auth1" method "revoketoken" with
// {"tokenid"}, sent without waiting; the request joins the live list while
// it runs, and a failed answer goes to the class's own check on the request
// queue.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDAuthRemoveRequest : public PXDBaseRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDAuthRemoveRequest"; }

  // Joins the live list; the URL text and the body.
  ns::Array beforeSend();
  // Sends the revocation and returns nothing at once.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The class's rows on the account requests' check.
  static std::shared_ptr<const ErrorTable> table();
};
