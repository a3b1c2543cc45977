#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/PXDFileServiceCall.h"

kit::ClassTokenPtr PXDGetUserAccountMessageRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetUserAccountMessageRequest>("PXDGetUserAccountMessageRequest");
  return token;
}

std::optional<ns::URLRequest> PXDGetUserAccountMessageRequest::getMutableURLRequtest() {
  std::string url =
      PXDFileServiceCall::urlString(*this, "/user", "get", PXDRequestManager::sharedManager()->sPortKORP());
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}

void PXDGetUserAccountMessageRequest::checkDataException_withResponse_withError(
    const std::optional<ns::Data>& data, const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, ErrorTables::base(), data, response, error);
}
