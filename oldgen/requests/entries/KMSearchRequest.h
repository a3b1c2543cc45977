// One page of a full-text search on the old server: a POST of "/search"
// method "search" on the file service, 20 hits from the start position,
// without a tag list. Built here (10 seconds) and run by the search screen,
// which hands a failed page to the class's check; the check never takes
// the request off the live list. Two sends of its own: the connection road
// (the builder's 3 seconds) and the synchronous send through the old base
// mapping (10 seconds).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMSearchRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = 10;
  // The old server's kind of search.
  static constexpr std::int64_t kDoctype = 1;

  // The key goes on the wire with every space written "%20" and nothing else
  // escaped; `arrarRange` holds one pattern per folder subtree searched
  // (none: everywhere).
  KMSearchRequest(std::string searchKey, std::int64_t startPosition, std::vector<std::string> arrarRange);
  static std::shared_ptr<KMSearchRequest> initWithSearchKey_startPosition_arrarRange(
      std::string searchKey, std::int64_t startPosition, std::vector<std::string> arrarRange);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMSearchRequest"; }
  // A page of hits: an answer without one is no page without hits.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Rows; }

  const std::string& searchKey() const { return searchKey_; }
  std::int64_t startPosition() const { return startPosition_; }
  std::vector<std::string> arrayRange() const;
  void setArrayRange(std::vector<std::string> range);

  // The request, 10 seconds; nothing is sent and the request stays live.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  // The connection road: offline it throws KMConnectionFailedException
  // before sending; otherwise the block gets whatever arrived, also after a
  // failed connection or an error answer.
  std::optional<ns::Value> sendRequestWithCompletion(const Conversion& completion) override;
  // The synchronous send: the block gets the answer, or the error answer the
  // old base mapping hands back; nothing without a result, the block uncalled.
  std::optional<ns::Value> sendRequestNativeSyncWithCompletion(const Conversion& completion) override;

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }

 private:
  const std::string searchKey_;
  const std::int64_t startPosition_ = 0;
  mutable std::mutex fieldsMutex_;
  std::vector<std::string> arrayRange_;
};
