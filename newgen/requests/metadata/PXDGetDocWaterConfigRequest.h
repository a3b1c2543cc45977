// The server's document watermark configuration: a body-less POST of
// "/config" method "getdocwatermarkconfig" on the KORP port, with neither the
// user's nor the token's id (it asks about the server, not a session), 7
// seconds. Built here for the runners; its failures go to the common check.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDGetDocWaterConfigRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  static std::shared_ptr<PXDGetDocWaterConfigRequest> init() { return std::make_shared<PXDGetDocWaterConfigRequest>(); }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetDocWaterConfigRequest"; }

  // Registers the request as live (again at every call); [URL text].
  ns::Array beforeSend();
  // The request, whatever the flag; nothing is sent.
  std::optional<ns::URLRequest> creatURLRequestWithFlag(const std::optional<std::string>& flag) override;
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  static std::shared_ptr<const ErrorTable> errorTable();
};
