// The frame of the server time and the document watermark configuration
// requests: a body-less POST to the access-control service with a 7-second
// time-out, built (not sent) for the runners, whose failures go to the
// common check. A member names its URL; both builders give the same request
// whatever the flag and list the request once more.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDCommonCheckedKorpRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  // Registers the request as live (again at every call); [URL text].
  ns::Array beforeSend();
  std::optional<ns::URLRequest> creatURLRequestWithFlag(const std::optional<std::string>& flag) override;
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The common check.
  static std::shared_ptr<const ErrorTable> errorTable();

 protected:
  virtual std::string urlString() const = 0;
};
