#include "oldgen/requests/KMTableCheckedRequest.h"

#include "oldgen/request/KMRequestManager.h"

void KMTableCheckedRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                      const ns::URLResponsePtr& response,
                                                                      const ns::ErrorPtr& error) {
  checkWithOwnTable(data, response, error);
}

std::uint64_t KMTableCheckedRequest::accessControlPort() { return KMRequestManager::sharedManager()->sPortKORP(); }

std::uint64_t KMTableCheckedRequest::fileServicePort() {
  return KMRequestManager::sharedManager()->sPortVLSPFORMAT();
}

bool KMTableCheckedRequest::hasSessionToBuild() {
  auto manager = KMRequestManager::sharedManager();
  auto filled = [](const std::optional<std::string>& v) { return v && !v->empty(); };
  return filled(manager->userID()) && filled(manager->tokenID()) && !openapiVersion().empty();
}

void KMTableCheckedRequest::joinLiveList() { KMRequestManager::sharedManager()->addRequest(shared_from_this()); }

void KMTableCheckedRequest::startOnConnection() {
  ns::Array built = beforeSend();
  std::optional<ns::Dictionary> body;
  if (built.size() > 1) body = built.at(1).dictionary();
  sendRequest_jsonParams_isPOST(built.at(0).stringValue(), body, 0);
}

std::optional<ns::Data> KMTableCheckedRequest::sendOnConnectionAndWait() {
  startOnConnection();
  return waitForConnectionAnswer();
}

std::optional<ns::Value> KMTableCheckedRequest::sendSynchronouslyWithCompletion(const Conversion& completion) {
  std::optional<ns::Data> result;
  if (auto built = buildURLRequest()) result = sendSynchronousRequest(*built);
  if (completion) return completion(result);
  if (!result) return std::nullopt;
  return ns::Value(std::move(*result));
}

RequestOutcome KMTableCheckedRequest::sendUncheckedAndWait() {
  RequestOutcome outcome;
  if (auto built = buildURLRequest()) {
    ns::URLResponsePtr response;
    ns::ErrorPtr error;
    outcome.data = ns::URLConnection::sendSynchronousRequest_returningResponse_error(*built, &response, &error);
    outcome.response = response;
    outcome.error = error;
  }
  return outcome;
}

std::string KMTableCheckedRequest::callURLString(const std::string& resource, const std::string& method,
                                                 std::uint64_t port) const {
  return FileServiceCall::urlString(
      *KMRequestManager::sharedManager(),
      [this](std::string_view path, std::int64_t p, const ns::Dictionary& query) {
        return requestStringWithRequestMethod_port_params(path, p, query);
      },
      resource, method, port);
}

ErrorDecision KMTableCheckedRequest::runTableCheck(std::shared_ptr<const ErrorTable> table,
                                                   const std::optional<ns::Data>& data,
                                                   const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                                   const RequestTableCheck::Context& context) {
  return checkWithTable(std::move(table), data, response, error, true, context);
}
