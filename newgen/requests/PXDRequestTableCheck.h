// A request class's own response check: its table of differences on the one
// mapping engine, carried out through the new data store. The request's
// errorMessage and strDeviceMsg follow the decision, and the request leaves
// the live list on every way out (for the tables that say so). Nothing
// leaves a check: what a performer throws is logged and ends it.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>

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
};
