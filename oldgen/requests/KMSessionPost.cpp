#include "oldgen/requests/KMSessionPost.h"

#include "oldgen/store/KMData.h"

namespace KMSessionPost {

ns::URLRequest build(KMBaseRequest& request, const std::string& path, std::int64_t port, const std::string& method,
                     const std::optional<ns::Dictionary>& body, double timeout) {
  request.joinLiveList();
  auto store = KMData::sharedInstance();
  const std::string url = request.requestStringWithRequestMethod_port_params(
      KMBaseRequest::openapiVersion() + path, port,
      ns::Dictionary{{"method", method},
                     {"userid", store->sUserId().value_or("")},
                     {"tokenid", store->sTokenId().value_or("")}});
  ns::URLRequest built = KMBaseRequest::requestWithRequestString_isPOST_headFields_body(
      url, 0, std::nullopt, KMBaseRequest::bodyDataWithJsonParams(body));
  built.setTimeoutInterval(timeout);
  return built;
}

}  // namespace KMSessionPost
