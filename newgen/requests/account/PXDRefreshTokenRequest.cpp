#include "newgen/requests/account/PXDRefreshTokenRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDUnwaitedSend.h"

kit::ClassTokenPtr PXDRefreshTokenRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDRefreshTokenRequest>("PXDRefreshTokenRequest");
  return token;
}

std::optional<ns::URLRequest> PXDRefreshTokenRequest::sendRequestNativeSync() {
  auto manager = PXDRequestManager::sharedManager();
  ns::Dictionary body{{"userid", manager->userID().value_or("")},
                      {"tokenid", manager->tokenID().value_or("")},
                      {"expirestype", 2}};
  sendWithoutWaiting(shared_from_this(), korpJSONPost(*this, "/auth1", "refreshtoken", body, kDefaultTimeout));
  return std::nullopt;
}

void PXDRefreshTokenRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  mapFailure(Checker::BaseMapping, data, response, error);
}
