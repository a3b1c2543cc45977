// The old server's top-level entries of one kind: a POST of "/entrydoc"
// method "getbytype" on the access-control service with {"doctype"} as
// given, the builder's 3 seconds. Building it first cancels the running
// folder and top-level listings. Three sends: build-only, the connection
// road and the synchronous send through the old base mapping. Two checks
// on the kind listing's shared tables; neither touches the live list.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/request/ListingCalls.h"
#include "oldgen/requests/KMTableCheckedRequest.h"

class KMGetEntryTypeDataRequest : public KMTableCheckedRequest {
 public:
  // A request made without a kind asks for kind 0.
  KMGetEntryTypeDataRequest() = default;
  explicit KMGetEntryTypeDataRequest(std::int64_t doctype) : doctype_(doctype) {}
  static std::shared_ptr<KMGetEntryTypeDataRequest> initWithDocType(std::int64_t doctype);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetEntryTypeDataRequest"; }
  // A listing: an answer without one is no empty listing.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Object; }

  std::int64_t doctype() const { return doctype_.load(); }
  void setDoctype(std::int64_t doctype) { doctype_.store(doctype); }

  // The request, with the builder's 3 seconds; nothing is sent.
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
  void joinLiveList() override;
  RequestTableCheck::Context checkContext() const override;

 private:
  std::atomic<std::int64_t> doctype_{0};
};
