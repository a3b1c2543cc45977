#include "newgen/requests/sharing/PXDGetShareLinkAuthorityRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/PXDFileServiceCall.h"

kit::ClassTokenPtr PXDGetShareLinkAuthorityRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetShareLinkAuthorityRequest>("PXDGetShareLinkAuthorityRequest");
  return token;
}

std::optional<ns::URLRequest> PXDGetShareLinkAuthorityRequest::sendRequestNativeSync() {
  std::string url = PXDFileServiceCall::urlString(*this, "/perm1", "getsharedocconfig",
                                                  PXDRequestManager::sharedManager()->sPortKORP());
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(url, 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}

void PXDGetShareLinkAuthorityRequest::checkDataException_withResponse_withError(
    const std::optional<ns::Data>& data, const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, ErrorTables::base(), data, response, error);
}
