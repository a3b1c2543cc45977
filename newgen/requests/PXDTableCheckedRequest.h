// The new generation's frame of the request classes that only build their
// call (common/request/TableCheckedCall.h) on the new request base: the URL
// by the new base's rules, the check through the new store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "common/request/TableCheckedCall.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/requests/PXDRequestTableCheck.h"

class PXDTableCheckedRequest : public PXDBaseRequest, public TableCheckedCall {
 public:
  // Tells the user what went wrong through the class's table.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  static std::uint64_t accessControlPort();
  static std::uint64_t fileServicePort();

 protected:
  using Call = TableCheckedCall::Call;
  // The default: added once more at every call.
  void joinLiveList() override;

  std::string callURLString(const std::string& resource, const std::string& method,
                            std::uint64_t port) const override;
  ErrorDecision runTableCheck(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                              const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                              const RequestTableCheck::Context& context) override;
};
