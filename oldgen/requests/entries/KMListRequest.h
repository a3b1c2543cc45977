// The old server's listing of one folder: a POST of "/dir" method "list"
// with {"docid", "attr": true} on the file service, 15 seconds as built.
// Building it first cancels the running folder and top-level listings.
// Three sends: build-only, the connection road (the builder's 3 seconds) and
// the synchronous send through the old base mapping. Two checks, the plain
// one and the one for a re-listing of the folder on screen; both take the
// request off the live list.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/ListingCalls.h"
#include "oldgen/requests/KMTableCheckedRequest.h"

class KMListRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = ListingCalls::kListingTimeout;
  // The id sent for a listing made without one.
  static constexpr const char* kPlaceholderDocid = ListingCalls::kPlaceholderDocid;

  explicit KMListRequest(std::optional<std::string> gns);
  static std::shared_ptr<KMListRequest> initWithGNS(std::optional<std::string> gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMListRequest"; }
  // A listing, or a 200 without a body, which each of its readers judges.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Listing; }

  std::optional<std::string> gns() const;
  void setGns(std::optional<std::string> gns);

  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // The connection road: offline it throws KMConnectionFailedException
  // before sending; a failed connection gives nothing; otherwise the answer
  // (whatever its status) goes to the block, whose result is returned, or is
  // returned itself without one.
  std::optional<ns::Value> sendRequestWithCompletion(const Conversion& completion) override;
  // Built as sendRequestNativeSync builds it, sent by sendSynchronousRequest.
  std::optional<ns::Value> sendRequestNativeSyncWithCompletion(const Conversion& completion) override {
    return sendSynchronouslyWithCompletion(completion);
  }
  // The plain check: a transport failure shows nothing (the caller adds its
  // own notice).
  std::shared_ptr<const ErrorTable> errorTable() const override;
  // The check of a re-listing: a transport failure is a notice.
  void secRefreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                           const ns::URLResponsePtr& response,
                                                           const ns::ErrorPtr& error);

  // What building any old listing does first: the running folder and
  // top-level listings are cancelled and the new one joins the live list,
  // as one step.
  static void cancelListingsAndRegister(const std::shared_ptr<KMBaseRequest>& listing);

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
  void joinLiveList() override { cancelListingsAndRegister(shared_from_this()); }
  RequestTableCheck::Context checkContext() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> gns_;
};
