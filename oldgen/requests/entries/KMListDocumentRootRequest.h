// The old server's listing of the signed-in user's top-level entries (the
// libraries): a body-less POST of "/entrydoc" method "get" on the
// access-control service, 15 seconds as built. Building it first cancels
// the running folder and top-level listings. Three sends: build-only, the
// connection road (the builder's 3 seconds) and the synchronous send
// through the old base mapping. Two checks on the top-level listing's
// shared tables, the plain one and the one for a pull-down refresh.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/request/ListingCalls.h"
#include "oldgen/requests/KMTableCheckedRequest.h"

class KMListDocumentRootRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = ListingCalls::kListingTimeout;

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMListDocumentRootRequest"; }
  // A listing: an answer without one is no empty listing.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Rows; }

  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  // The connection road: offline it throws KMConnectionFailedException
  // before sending; a failed connection throws the failure it kept;
  // otherwise the answer.
  std::optional<ns::Value> sendRequest() override;
  // Built as sendRequestNativeSync builds it, sent by sendSynchronousRequest.
  std::optional<ns::Value> sendRequestNativeSyncWithCompletion(const Conversion& completion) override {
    return sendSynchronouslyWithCompletion(completion);
  }
  // The plain check: a transport failure shows nothing.
  std::shared_ptr<const ErrorTable> errorTable() const override { return checkTable(); }
  // The refresh check: a transport failure is a notice.
  void refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                        const ns::URLResponsePtr& response,
                                                        const ns::ErrorPtr& error);

  static std::shared_ptr<const ErrorTable> checkTable();
  static std::shared_ptr<const ErrorTable> refreshCheckTable();

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
  void joinLiveList() override;
};
