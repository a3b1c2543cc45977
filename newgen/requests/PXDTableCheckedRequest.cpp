#include "newgen/requests/PXDTableCheckedRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"

ns::Array PXDTableCheckedRequest::beforeSend() { return beforeSendOf(call()); }

ns::Array PXDTableCheckedRequest::beforeSendOf(Call c) {
  ns::Array built{ns::Value(liveURLString(c.resource, c.method, c.port))};
  if (c.body) built.push_back(ns::Value(std::move(*c.body)));
  return built;
}

std::optional<ns::URLRequest> PXDTableCheckedRequest::buildURLRequestWithTimeout(double seconds) {
  if (!canBuild()) return std::nullopt;
  return postOf(beforeSend(), seconds);
}

ns::URLRequest PXDTableCheckedRequest::postOf(const ns::Array& built, double seconds) {
  if (built.size() < 2) return PXDFileServiceCall::bodilessPost(built.at(0).stringValue(), seconds);
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(seconds);
  return request;
}

void PXDTableCheckedRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  if (auto table = errorTable()) checkWith(std::move(table), data, response, error, checkContext());
}

void PXDTableCheckedRequest::checkWith(std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                                       const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                       const PXDRequestTableCheck::Context& context) {
  ErrorDecision decision = PXDRequestTableCheck::check(*this, std::move(table), data, response, error, context);
  {
    std::lock_guard lock(decisionMutex_);
    lastCheckDecision_ = decision;
  }
  afterCheck(decision);
}

std::optional<ErrorDecision> PXDTableCheckedRequest::lastCheckDecision() const {
  std::lock_guard lock(decisionMutex_);
  return lastCheckDecision_;
}

std::uint64_t PXDTableCheckedRequest::accessControlPort() { return PXDRequestManager::sharedManager()->sPortKORP(); }

std::uint64_t PXDTableCheckedRequest::fileServicePort() {
  return PXDRequestManager::sharedManager()->sPortVLSPFORMAT();
}

void PXDTableCheckedRequest::joinLiveList() { PXDRequestManager::sharedManager()->addRequest(shared_from_this()); }

std::string PXDTableCheckedRequest::liveURLString(const std::string& resource, const std::string& method,
                                                  std::uint64_t port) {
  joinLiveList();
  return PXDFileServiceCall::urlString(*this, resource, method, port);
}
