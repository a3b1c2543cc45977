#include "oldgen/request/KMBaseRequest.h"

#include "common/PXUtility.h"
#include "common/PackageConfig.h"
#include "common/RequestQuery.h"
#include "oldgen/store/KMData.h"

std::string KMBaseRequest::openapiVersion() { return packageConfigValue("openapi_version").stringValue(); }

std::string KMBaseRequest::requestStringWithRequestMethod_port_params(std::string_view path, std::int64_t port,
                                                                     const std::optional<ns::Dictionary>& params) const {
  auto store = KMData::sharedInstance();
  return requestStringWithRequestMethod_port_params_ip_useHttps(path, port, params, store->sIpAddress().value_or(""),
                                                                store->sUseHttps());
}

std::string KMBaseRequest::requestStringWithRequestMethod_port_params_ip_useHttps(
    std::string_view path, std::int64_t port, const std::optional<ns::Dictionary>& params, std::string_view ip,
    bool useHttps) const {
  std::string url = useHttps ? "https://" : "http://";
  url += ip;
  if (port != -1) url += ":" + std::to_string(port);
  url += "/";
  url += path;
  return url + requestQueryString(params);
}

std::optional<ns::Data> KMBaseRequest::bodyDataWithJsonParams(const std::optional<ns::Dictionary>& params) {
  return requestJSONBody(params);
}

ns::URLRequest KMBaseRequest::requestWithRequestString_isPOST_headFields_body(
    const std::string& urlString, std::int64_t isPOST, const std::optional<ns::Dictionary>& headFields,
    const std::optional<ns::Data>& body) {
  return PXUtility::requestWithTimeout(kDefaultTimeout, urlString, isPOST, headFields, body);
}

void KMBaseRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>&,
                                                              const ns::URLResponsePtr&, const ns::ErrorPtr&) {}
