// The new generation's response check (common/request/RequestTableCheck.h):
// a request class's table of differences carried out through the new data
// store.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "common/errors/ErrorMapping.h"
#include "common/request/RequestTableCheck.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDRequestTableCheck {
 public:
  using Context = RequestTableCheck::Context;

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
