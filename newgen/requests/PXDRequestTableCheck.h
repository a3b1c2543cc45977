// A request class's own response check: its table of differences on the one
// mapping engine, carried out through the new data store. The request's
// errorMessage and strDeviceMsg follow the decision, and the request leaves
// the live list on every way out (for the tables that say so). Nothing
// leaves a check: what a performer throws is logged and ends it.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "common/errors/ErrorMapping.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDRequestTableCheck {
 public:
  // What the check needs of the request beyond the answer.
  struct Context {
    ns::Dictionary arguments;
    bool isFolder = false;
    // Carries this check's decision out in place of performer().
    std::shared_ptr<ErrorDecisionPerformer> performer;
    // Takes the decision's batch steps (a batch request's delegate).
    std::shared_ptr<ErrorBatchDelegate> batchDelegate;
    // Answers with one of these "errcode"s set the store's IP-disabled flag
    // before anything of their clause (markIPDisabledFor).
    std::vector<std::int64_t> marksIPDisabled;

    static Context markingIPDisabled(std::vector<std::int64_t> codes) {
      Context context;
      context.marksIPDisabled = std::move(codes);
      return context;
    }
  };

  static ErrorDecision check(PXDBaseRequest& request, std::shared_ptr<const ErrorTable> table,
                             const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                             const ns::ErrorPtr& error, const Context& context);
  static ErrorDecision check(PXDBaseRequest& request, std::shared_ptr<const ErrorTable> table,
                             const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                             const ns::ErrorPtr& error) {
    return check(request, std::move(table), data, response, error, Context{});
  }

  // The performer the checks use: the new store's unless one is set (nothing
  // restores the store's).
  static std::shared_ptr<ErrorDecisionPerformer> performer();
  static void setPerformer(std::shared_ptr<ErrorDecisionPerformer> performer);

  // The answer's "errcode" when the body is a JSON object that has one.
  static std::optional<std::int64_t> errcodeOf(const std::optional<ns::Data>& data);
  // For checks that set the store's IP flag themselves for some codes, before
  // the sign-out their rows start.
  static void markIPDisabledFor(const std::optional<ns::Data>& data, std::initializer_list<std::int64_t> codes);
  static void markIPDisabledFor(const std::optional<ns::Data>& data, const std::vector<std::int64_t>& codes);
};
