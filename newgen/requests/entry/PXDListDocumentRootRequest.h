// The listing of the signed-in user's top-level entries (the libraries): a
// body-less POST of "/entrydoc" method "get" on the access-control service,
// 15 seconds. Building one first cancels every running folder listing and
// top-level listing. Two checks: the plain one, and the one for a pull-down
// refresh (and the top level of the folder screen).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/request/ListingCalls.h"
#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDListDocumentRootRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = ListingCalls::kListingTimeout;

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDListDocumentRootRequest"; }
  // A listing: an answer without one is no empty listing.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Rows; }

  // Cancels the running listings, registers the request as live; [URL text].
  ns::Array beforeSend();
  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // A transport failure shows nothing (the caller adds its own notice).
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // A transport failure is a notice.
  void refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                        const ns::URLResponsePtr& response,
                                                        const ns::ErrorPtr& error);

  static std::shared_ptr<const ErrorTable> errorTable();
  static std::shared_ptr<const ErrorTable> refreshErrorTable();
};
