// One page of a full-text search: a POST of "/search" method "search" on the
// file service, 15 seconds, whose query keeps "userid" on every server
// version. Built here and run by the search screen, whose runs first cancel
// the live searches of this class (the newest search wins); a failed answer
// goes to the class's check, which tells a cancelled search nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/request/SearchCall.h"
#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDSearchRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;
  static constexpr int kPageSize = SearchCall::kPageSize;

  PXDSearchRequest() = default;
  // The key goes on the wire with every space written "%20" and nothing else
  // escaped (none: the empty text); `arrarRange` holds one pattern per
  // folder subtree searched (none: everywhere); `indexCategory` is only kept.
  PXDSearchRequest(std::optional<std::string> searchKey, std::optional<std::vector<std::string>> labelArray,
                   std::int64_t startPosition, std::vector<std::string> arrarRange, std::int64_t indexCategory);
  static std::shared_ptr<PXDSearchRequest> initWithSearchKey_labelArray_startPosition_arrarRange_indexCategory(
      std::optional<std::string> searchKey, std::optional<std::vector<std::string>> labelArray,
      std::int64_t startPosition, std::vector<std::string> arrarRange, std::int64_t indexCategory);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDSearchRequest"; }
  // A page of hits: an answer without one is no page without hits.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Rows; }

  const std::string& searchKey() const { return searchKey_; }
  const std::vector<std::string>& labelArray() const { return labelArray_; }
  std::int64_t startPosition() const { return startPosition_; }
  std::vector<std::string> arrayRange() const;
  void setArrayRange(std::vector<std::string> range);
  std::int64_t indexCategory() const { return indexCategory_; }

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  const std::string searchKey_;
  const std::vector<std::string> labelArray_{};
  const std::int64_t startPosition_ = 0;
  const std::int64_t indexCategory_ = 0;
  mutable std::mutex fieldsMutex_;
  std::vector<std::string> arrayRange_;
};
