// The top level of the recycle bin (the libraries that have one): a
// body-less POST of "/managedoc" method "get" on the access-control service,
// 15 seconds. Building one cancels the running ones and registers it, in one
// step. Two checks: the first-load check is silent about transfer failures
// (the screen shows them in its empty list), the refresh check shows them.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/PXDTableCheckedRequest.h"

class PXDRecycleEntryRequest : public PXDTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  PXDRecycleEntryRequest() = default;
  explicit PXDRecycleEntryRequest(std::optional<std::string> gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<PXDRecycleEntryRequest> initWithGNS(std::optional<std::string> gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDRecycleEntryRequest"; }

  // Kept, never sent.
  std::optional<std::string> gns() const;
  void setGns(std::optional<std::string> gns);

  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> getURLRequest() override { return buildURLRequest(); }
  // checkDataException_withResponse_withError is the first-load check.
  void refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                        const ns::URLResponsePtr& response, const ns::ErrorPtr& error);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
  void joinLiveList() override;

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> gns_;
};
