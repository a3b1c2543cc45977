// A request class's own response check: its table of differences on the one
// mapping engine, carried out through its generation's data store. The
// request's errorMessage and strDeviceMsg follow the decision, and the
// request leaves the generation's live list on every way out (for the tables
// that say so). Nothing leaves a check: what a performer throws is logged
// and ends it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

class BaseRequestCore;
class RequestManagerCore;

// The performer a generation's checks use: its store's own unless one is
// put in its place (tests of the mapping; nothing restores the store's).
class PerformerSlot {
 public:
  explicit PerformerSlot(std::function<std::shared_ptr<ErrorDecisionPerformer>()> storeOwn)
      : storeOwn_(std::move(storeOwn)) {}
  std::shared_ptr<ErrorDecisionPerformer> get() const;
  void set(std::shared_ptr<ErrorDecisionPerformer> performer);

 private:
  std::function<std::shared_ptr<ErrorDecisionPerformer>()> storeOwn_;
  mutable std::mutex mutex_;
  std::shared_ptr<ErrorDecisionPerformer> installed_;
};

class RequestTableCheck {
 public:
  // What the check needs of the request beyond the answer.
  struct Context {
    ns::Dictionary arguments;
    bool isFolder = false;
    // Carries this check's decision out in place of the generation's.
    std::shared_ptr<ErrorDecisionPerformer> performer;
    // Takes the decision's batch steps (a batch request's delegate).
    std::shared_ptr<ErrorBatchDelegate> batchDelegate;
    // Answers with one of these "errcode"s set the store's IP-disabled flag
    // before anything of their clause.
    std::vector<std::int64_t> marksIPDisabled;

    static Context markingIPDisabled(std::vector<std::int64_t> codes) {
      Context context;
      context.marksIPDisabled = std::move(codes);
      return context;
    }
  };

  // What differs by generation.
  struct Generation {
    StoreGeneration store = StoreGeneration::New;
    // The kind every request of the generation is ("PXDBaseRequest").
    std::string baseKind;
    std::shared_ptr<ErrorDecisionPerformer> performer;
    RequestManagerCore* liveList = nullptr;
    // Sets the store's IP-disabled flag.
    std::function<void()> markIPDisabled;
  };

  static ErrorDecision check(BaseRequestCore& request, const Generation& generation,
                             std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                             const ns::URLResponsePtr& response, const ns::ErrorPtr& error, const Context& context);

  // The answer's "errcode" when the body is a JSON object that has one.
  static std::optional<std::int64_t> errcodeOf(const std::optional<ns::Data>& data);
  // True when the answer's "errcode" is one of the codes.
  static bool hasErrcodeIn(const std::optional<ns::Data>& data, const std::vector<std::int64_t>& codes);
};
