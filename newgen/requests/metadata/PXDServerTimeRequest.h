// The server's clock: a body-less POST of "/auth" method "servertime" on the
// KORP port with the session's ids, 7 seconds. Its answer's "time" is the
// server's time in microseconds since 1970. Built here for the checking
// runner (where 200 and 201 are success); its failures go to the common
// check.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDServerTimeRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  static std::shared_ptr<PXDServerTimeRequest> init() { return std::make_shared<PXDServerTimeRequest>(); }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDServerTimeRequest"; }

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
