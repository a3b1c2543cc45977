// Tags that begin with what the user typed: "/search" method "tagsuggest" on
// the file service with {"prefix", "count": 500}, "userid" in the query on
// every server version, the builder's 3 seconds. Built here (not listed: the
// runner lists it when it starts, cancelling the suggestion in flight, whose
// run then ends without a word); the caller reads "suggestions".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDSearchTagSuggestRequest : public PXDBaseRequest {
 public:
  static constexpr int kCount = 500;

  PXDSearchTagSuggestRequest() = default;
  explicit PXDSearchTagSuggestRequest(std::optional<std::string> labelKey) : LabelKey_(std::move(labelKey)) {}
  static std::shared_ptr<PXDSearchTagSuggestRequest> initWithSearchLabelKey(std::optional<std::string> labelKey) {
    return std::make_shared<PXDSearchTagSuggestRequest>(std::move(labelKey));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDSearchTagSuggestRequest"; }

  // The typed text, sent as "prefix"; set once.
  const std::optional<std::string>& LabelKey() const { return LabelKey_; }

  // [URL text, body]; lists nothing.
  ns::Array beforeSend() const;
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  const std::optional<std::string> LabelKey_;
};
