#include "newgen/requests/PXDFileServiceCall.h"

#include "newgen/request/PXDRequestManager.h"

namespace PXDFileServiceCall {

std::string urlString(const PXDBaseRequest& request, std::string_view resource, std::string_view method) {
  return urlString(request, resource, method, PXDRequestManager::sharedManager()->sPortVLSPFORMAT());
}

namespace {

std::string fileServiceURL(const PXDBaseRequest& request, std::string_view resource, std::string_view method,
                           std::uint64_t port, bool isNew, const ns::Dictionary& extraQuery) {
  auto manager = PXDRequestManager::sharedManager();
  ns::Dictionary query{{"method", std::string(method)}};
  if (auto user = manager->userID()) query.set("userid", *user);
  if (auto token = manager->tokenID()) query.set("tokenid", *token);
  for (const auto& [key, value] : extraQuery) query.set(key, value);
  return request.requestStringWithRequestMethod_port_params_isNew(
      PXDBaseRequest::openapiVersion() + std::string(resource), static_cast<std::int64_t>(port),
      query, isNew);
}

}  // namespace

std::string urlString(const PXDBaseRequest& request, std::string_view resource, std::string_view method,
                      std::uint64_t port, bool isNew) {
  return fileServiceURL(request, resource, method, port, isNew, {});
}

std::string urlString(const PXDBaseRequest& request, std::string_view resource, std::string_view method,
                      const ns::Dictionary& extraQuery) {
  return fileServiceURL(request, resource, method, PXDRequestManager::sharedManager()->sPortVLSPFORMAT(), true,
                        extraQuery);
}

ns::URLRequest post(const std::string& urlString, const ns::Dictionary& body) {
  return PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(urlString, 0, std::nullopt,
                                                                        PXDBaseRequest::bodyDataWithJsonParams(body));
}

ns::URLRequest postPair(const ns::Array& pair, std::optional<double> timeout) {
  ns::URLRequest request = post(pair.at(0).stringValue(), pair.at(1).dictionary());
  if (timeout) request.setTimeoutInterval(*timeout);
  return request;
}

ns::URLRequest bodilessPost(const std::string& urlString, double timeout) {
  ns::URLRequest request =
      PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(urlString, 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(timeout);
  return request;
}

}  // namespace PXDFileServiceCall
