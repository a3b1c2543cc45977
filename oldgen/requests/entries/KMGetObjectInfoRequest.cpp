#include "oldgen/requests/entries/KMGetObjectInfoRequest.h"

#include "oldgen/request/KMErrorTables.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"

namespace {
constexpr double kTimeout = 15;
}  // namespace

KMGetObjectInfoRequest::KMGetObjectInfoRequest(std::optional<std::string> gns, std::optional<std::string> requestFlag,
                                               std::optional<std::string> fileName)
    : gns_(std::move(gns)) {
  setRequestFlag(std::move(requestFlag));
  setFileName(std::move(fileName));
}

std::shared_ptr<KMGetObjectInfoRequest> KMGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(
    std::optional<std::string> gns, std::optional<std::string> requestFlag, std::optional<std::string> fileName) {
  return std::make_shared<KMGetObjectInfoRequest>(std::move(gns), std::move(requestFlag), std::move(fileName));
}

kit::ClassTokenPtr KMGetObjectInfoRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetObjectInfoRequest>("KMGetObjectInfoRequest");
  return token;
}

std::optional<std::string> KMGetObjectInfoRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

std::optional<ns::URLRequest> KMGetObjectInfoRequest::sendRequestNativeSync() {
  auto store = KMData::sharedInstance();
  KMRequestManager::sharedManager()->addRequest(shared_from_this());
  const std::string url = requestStringWithRequestMethod_port_params(
      openapiVersion() + "/file", store->sPortVLSPFORMAT(),
      ns::Dictionary{{"method", "metadata"},
                     {"userid", store->sUserId().value_or("")},
                     {"tokenid", store->sTokenId().value_or("")}});
  ns::Dictionary body;
  if (auto id = gns()) body.set("docid", *id);
  ns::URLRequest request =
      requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt, bodyDataWithJsonParams(body));
  request.setTimeoutInterval(kTimeout);
  return request;
}

void KMGetObjectInfoRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  checkWithTable(KMErrorTables::base(), data, response, error, true);
}
