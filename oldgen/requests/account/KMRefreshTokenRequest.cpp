#include "oldgen/requests/account/KMRefreshTokenRequest.h"

#include "oldgen/store/KMData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLSession.h"

namespace {
bool present(const std::optional<std::string>& text) { return text && !text->empty(); }
}  // namespace

ns::Array KMRefreshTokenRequest::beforeSend() const {
  auto store = KMData::sharedInstance();
  const std::string url = requestStringWithRequestMethod_port_params(openapiVersion() + "/auth1", store->sPortKORP(),
                                                                     ns::Dictionary{{"method", "refreshtoken"}});
  return ns::Array{ns::Value(url), ns::Value(ns::Dictionary{{"expirestype", 2},
                                                            {"tokenid", store->sTokenId().value_or("")},
                                                            {"userid", store->sUserId().value_or("")}})};
}

std::optional<ns::URLRequest> KMRefreshTokenRequest::sendRequestNativeSync() {
  auto store = KMData::sharedInstance();
  if (!present(store->sUserId()) || !present(store->sTokenId())) {
    ns::Log("no token refresh without a user and a token");
    return std::nullopt;
  }
  ns::Array built = beforeSend();
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(
      built.at(0).stringValue(), 0, std::nullopt, bodyDataWithJsonParams(built.at(1).dictionary()));
  auto self = std::static_pointer_cast<KMRefreshTokenRequest>(shared_from_this());
  // No delegate: the server's certificate meets the platform's standard
  // evaluation.
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), nullptr, nullptr);
  auto task = session->dataTaskWithRequest_completionHandler(
      request, [self](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        auto http = ns::asHTTPURLResponse(response);
        if (error || !http || http->statusCode() != 200)
          self->checkDataException_withResponse_withError(data, response, error);
      });
  task->resume();
  session->finishTasksAndInvalidate();
  return std::nullopt;
}

void KMRefreshTokenRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>&,
                                                                      const ns::URLResponsePtr& response,
                                                                      const ns::ErrorPtr& error) {
  auto http = ns::asHTTPURLResponse(response);
  ns::Log("token refresh failed: status " + std::to_string(http ? http->statusCode() : 0) +
          (error ? ", error " + std::to_string(error->code()) : std::string()));
}
