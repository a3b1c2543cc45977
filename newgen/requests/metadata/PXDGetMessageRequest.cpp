#include "newgen/requests/metadata/PXDGetMessageRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/PXDFileServiceCall.h"

kit::ClassTokenPtr PXDGetMessageRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetMessageRequest>("PXDGetMessageRequest");
  return token;
}

std::optional<ns::URLRequest> PXDGetMessageRequest::sendRequestNativeSync() {
  std::string url =
      PXDFileServiceCall::urlString(*this, "/message", "get", PXDRequestManager::sharedManager()->sPortKORP());
  ns::URLRequest request = PXDFileServiceCall::post(url, ns::Dictionary{{"stamp", static_cast<long long>(stamp_)}});
  request.setTimeoutInterval(kTimeout);
  return request;
}

void PXDGetMessageRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                     const ns::URLResponsePtr& response,
                                                                     const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, ErrorTables::base(), data, response, error);
}
