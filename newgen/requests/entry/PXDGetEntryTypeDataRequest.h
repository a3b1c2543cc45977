// The top-level entries of one kind: a POST of "/entrydoc" method
// "getbytype" on the access-control service with {"doctype"}, the builder's
// 3 seconds. Building one first cancels every running folder listing and
// top-level listing (a running request of this class goes on). Two checks,
// the plain one and the one for a pull-down refresh; neither touches the
// live list.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/request/ListingCalls.h"
#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDGetEntryTypeDataRequest : public PXDBaseRequest {
 public:
  // A request made without a kind asks for kind 0.
  PXDGetEntryTypeDataRequest() = default;
  explicit PXDGetEntryTypeDataRequest(std::int64_t doctype);
  static std::shared_ptr<PXDGetEntryTypeDataRequest> initWithDocType(std::int64_t doctype);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetEntryTypeDataRequest"; }
  // A listing: an answer without one is no empty listing.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Object; }

  std::int64_t doctype() const { return doctype_.load(); }
  void setDoctype(std::int64_t doctype) { doctype_.store(doctype); }

  // Cancels the running listings, registers the request (again, when built
  // again); [URL text, body dictionary].
  ns::Array beforeSend();
  // The request, with the builder's 3 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // A transport failure shows nothing.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // A transport failure is a notice.
  void refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                        const ns::URLResponsePtr& response,
                                                        const ns::ErrorPtr& error);

  // Where the two checks differ (common/request/ListingCalls.h).
  using CheckVariant = ListingCalls::EntryTypeCheck;
  static CheckVariant plainVariant();
  static CheckVariant refreshVariant();
  static ErrorTable tableFor(const CheckVariant& variant);
  static std::shared_ptr<const ErrorTable> errorTable();
  static std::shared_ptr<const ErrorTable> refreshErrorTable();

 private:
  void checkWith(const CheckVariant& variant, const std::shared_ptr<const ErrorTable>& table,
                 const std::optional<ns::Data>& data, const ns::URLResponsePtr& response, const ns::ErrorPtr& error);

  std::atomic<std::int64_t> doctype_{0};
};
