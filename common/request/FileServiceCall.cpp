#include "common/request/FileServiceCall.h"

#include "common/helpers/PXUtility.h"
#include "common/helpers/PackageConfig.h"
#include "common/helpers/RequestQuery.h"
#include "common/request/RequestManagerCore.h"

namespace FileServiceCall {

std::string urlString(const RequestManagerCore& manager, const URLWriter& write, std::string_view resource,
                      std::string_view method, std::uint64_t port, const ns::Dictionary& extraQuery) {
  ns::Dictionary query{{"method", std::string(method)}};
  if (auto user = manager.userID()) query.set("userid", *user);
  if (auto token = manager.tokenID()) query.set("tokenid", *token);
  for (const auto& [key, value] : extraQuery) query.set(key, value);
  return write(packageConfigValue("openapi_version").stringValue() + std::string(resource),
               static_cast<std::int64_t>(port), query);
}

ns::Array pairOf(const RequestManagerCore& manager, const URLWriter& write, Call call) {
  ns::Array built{ns::Value(urlString(manager, write, call.resource, call.method, call.port))};
  if (call.body) built.push_back(ns::Value(std::move(*call.body)));
  return built;
}

ns::URLRequest post(const std::string& urlString, const ns::Dictionary& body) {
  return PXUtility::requestWithTimeout(kBuilderTimeout, urlString, 0, std::nullopt, requestJSONBody(body));
}

ns::URLRequest postPair(const ns::Array& pair, std::optional<double> timeout) {
  // The body is serialised where the pair keeps it: a check of a large
  // folder's entries is many megabytes.
  const ns::Value& body = pair.at(1);
  ns::URLRequest request = PXUtility::requestWithTimeout(
      kBuilderTimeout, pair.at(0).stringValue(), 0, std::nullopt,
      body.isDictionary() ? requestJSONBodyOf(body) : requestJSONBody(ns::Dictionary()));
  if (timeout) request.setTimeoutInterval(*timeout);
  return request;
}

ns::URLRequest bodilessPost(const std::string& urlString, double timeout) {
  ns::URLRequest request = PXUtility::requestWithTimeout(kBuilderTimeout, urlString, 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(timeout);
  return request;
}

ns::URLRequest postOf(const ns::Array& built, double timeout) {
  if (built.size() < 2) return bodilessPost(built.at(0).stringValue(), timeout);
  return postPair(built, timeout);
}

}  // namespace FileServiceCall
