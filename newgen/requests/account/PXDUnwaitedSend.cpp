#include "newgen/requests/account/PXDUnwaitedSend.h"

#include "newgen/request/PXDRequestManager.h"

void sendWithoutWaiting(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built) {
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        if (!PXDRequestOutcome{data, response, error}.isSuccess())
          request->checkDataException_withResponse_withError(data, response, error);
      });
}

ns::URLRequest korpJSONPost(const PXDBaseRequest& request, std::string_view resource, std::string_view method,
                            const ns::Dictionary& body, double timeout) {
  auto manager = PXDRequestManager::sharedManager();
  std::string url = request.requestStringWithRequestMethod_port_params_isNew(
      PXDBaseRequest::openapiVersion() + std::string(resource), static_cast<std::int64_t>(manager->sPortKORP()),
      ns::Dictionary{{"method", std::string(method)}}, true);
  ns::URLRequest built =
      PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt, PXDBaseRequest::bodyDataWithJsonParams(body));
  built.setTimeoutInterval(timeout);
  return built;
}
