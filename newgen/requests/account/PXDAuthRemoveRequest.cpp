#include "newgen/requests/account/PXDAuthRemoveRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDUnwaitedSend.h"

kit::ClassTokenPtr PXDAuthRemoveRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDAuthRemoveRequest>("PXDAuthRemoveRequest");
  return token;
}

std::optional<ns::URLRequest> PXDAuthRemoveRequest::sendRequestNativeSync() {
  ns::Dictionary body{{"tokenid", PXDRequestManager::sharedManager()->tokenID().value_or("")}};
  sendWithoutWaiting(shared_from_this(), korpJSONPost(*this, "/auth1", "revoketoken", body, kDefaultTimeout));
  return std::nullopt;
}

void PXDAuthRemoveRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                     const ns::URLResponsePtr& response,
                                                                     const ns::ErrorPtr& error) {
  mapFailure(Checker::BaseMapping, data, response, error);
}
