// The server's clock: a body-less POST of "/auth" method "servertime" on
// the access-control service, 7 seconds, run by the checking runner. The
// answer's "time" (microseconds since 1970) is read. So far the form the
// document lists' online play sends; the error check is the base one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDServerTimeRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  static std::shared_ptr<PXDServerTimeRequest> init() { return std::make_shared<PXDServerTimeRequest>(); }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDServerTimeRequest"; }

  // Registers the request as live; [URL text].
  ns::Array beforeSend();
  // The request, 7 seconds; nothing is sent (both builders).
  std::optional<ns::URLRequest> creatURLRequestWithFlag(const std::optional<std::string>& flag) override;
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return creatURLRequestWithFlag(std::nullopt); }
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
