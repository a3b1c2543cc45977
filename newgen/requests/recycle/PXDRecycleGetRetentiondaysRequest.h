// How many days the recycle bin keeps deleted entries ("days", -1 for
// ever): a POST of "/recycle" method "getretentiondays" on the file service
// with {"docid"}. Never on the live list. getURLRequest builds it with 15
// seconds for the screens' runner; the waiting send keeps the builder's 3
// seconds. Two checks, as the recycle listing's: first load and refresh.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/requests/recycle/PXDRecycleDocidRequest.h"

class PXDRecycleGetRetentiondaysRequest : public PXDRecycleDocidRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit PXDRecycleGetRetentiondaysRequest(std::optional<std::string> gns) : PXDRecycleDocidRequest(std::move(gns)) {}
  static std::shared_ptr<PXDRecycleGetRetentiondaysRequest> initWithGNS(std::optional<std::string> gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDRecycleGetRetentiondaysRequest"; }

  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> getURLRequest() override { return buildURLRequest(); }
  // Sends with 3 seconds and waits, read by the keeping's judge row: the
  // answer object of a 200; nothing otherwise (a failure the row tells, the
  // server's error object too, has been through the first-load check).
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  // checkDataException_withResponse_withError is the first-load check.
  void refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                        const ns::URLResponsePtr& response, const ns::ErrorPtr& error);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  const char* recycleMethod() const override { return "getretentiondays"; }
  double timeout() const override { return kTimeout; }
  PXDRequestTableCheck::Context checkContext() const override;
};
