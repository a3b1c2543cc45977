/*
 * Turns a class's call into a POST and runs its answer check, leaving the URL, list and table
 * details to virtual methods. Building goes from call through liveURLString, which joins the live
 * list, to postOf; checking goes through checkWith, which stores the decision before the class's
 * follow-ups run.
 */
#include "common/request/TableCheckedCall.h"

ns::Array TableCheckedCall::beforeSend() { return beforeSendOf(call()); }

ns::Array TableCheckedCall::beforeSendOf(Call c) {
  ns::Array built{ns::Value(liveURLString(c.resource, c.method, c.port))};
  if (c.body) built.push_back(ns::Value(std::move(*c.body)));
  return built;
}

std::optional<ns::URLRequest> TableCheckedCall::buildURLRequestWithTimeout(double seconds) {
  // Tested before beforeSend, so a request that lacks a value does not join the live list.
  if (!canBuild()) return std::nullopt;
  return postOf(beforeSend(), seconds);
}

void TableCheckedCall::checkWithOwnTable(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                         const ns::ErrorPtr& error) {
  if (auto table = errorTable()) checkWith(std::move(table), data, response, error, checkContext());
}

void TableCheckedCall::checkWith(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                                 const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                 const RequestTableCheck::Context& context) {
  ErrorDecision decision = runTableCheck(std::move(table), data, response, error, context);
  {
    std::lock_guard lock(decisionMutex_);
    lastCheckDecision_ = decision;
  }
  // Runs outside the lock, so a follow-up can call lastCheckDecision, which takes the same
  // non-recursive mutex.
  afterCheck(decision);
}

std::optional<ErrorDecision> TableCheckedCall::lastCheckDecision() const {
  std::lock_guard lock(decisionMutex_);
  return lastCheckDecision_;
}

std::string TableCheckedCall::liveURLString(const std::string& resource, const std::string& method,
                                            std::uint64_t port) {
  joinLiveList();
  return callURLString(resource, method, port);
}
