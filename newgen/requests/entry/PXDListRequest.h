// The listing of one folder: a POST of "/dir" method "list" with "docid"
// and "attr" true, 15 seconds. Building a listing first cancels every
// running folder listing and top-level listing. Two checks: the plain one,
// and the one for a listing the user started by pulling the list down.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/ListingCalls.h"
#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDListRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = ListingCalls::kListingTimeout;
  // The id sent for a listing made without one.
  static constexpr const char* kPlaceholderDocid = ListingCalls::kPlaceholderDocid;

  explicit PXDListRequest(std::optional<std::string> gns);
  static std::shared_ptr<PXDListRequest> initWithGNS(std::optional<std::string> gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDListRequest"; }
  // A listing, or a 200 without a body, which each of its readers judges.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Listing; }

  std::optional<std::string> gns() const;
  void setGns(std::optional<std::string> gns);

  // Cancels the running listings, registers the request as live; [URL text,
  // body dictionary].
  ns::Array beforeSend();
  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // The plain check: a transport failure shows nothing (the caller adds its
  // own notice).
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // The check of a pull-down refresh: a transport failure is a notice.
  void secRefreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                           const ns::URLResponsePtr& response,
                                                           const ns::ErrorPtr& error);

  static std::shared_ptr<const ErrorTable> errorTable();
  static std::shared_ptr<const ErrorTable> refreshErrorTable();

  // What building any listing does first: the running folder and top-level
  // listings are cancelled and the new one joins the live list, as one step.
  static void cancelListingsAndRegister(const std::shared_ptr<PXDBaseRequest>& listing);

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> gns_;
};
