#include "newgen/requests/account/PXDGetOAuthRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "common/request/OwnSessionSend.h"
#include "newgen/transfer/PXDTransferAnswers.h"

kit::ClassTokenPtr PXDGetOAuthRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetOAuthRequest>("PXDGetOAuthRequest");
  return token;
}

ns::Array PXDGetOAuthRequest::beforeSend() {
  std::string url = requestStringWithRequestMethod_port_params_isNew(
      openapiVersion() + "/auth", static_cast<std::int64_t>(PXDRequestManager::sharedManager()->sPortKORP()),
      ns::Dictionary{{"method", "getoauthinfo"}}, true);
  return ns::Array{ns::Value(url)};
}

std::optional<ns::URLRequest> PXDGetOAuthRequest::sendRequestNativeSync() {
  return requestWithRequestString_isPOST_headFields_body(beforeSend().at(0).stringValue(), 0, std::nullopt,
                                                         std::nullopt);
}

std::optional<ns::Value> PXDGetOAuthRequest::sendRequestNativeSyncResult() {
  return sendOnOwnSessionForAnswer(shared_from_this(), *sendRequestNativeSync(),
                                   PXDSessionChallengeHandler::sharedHandler(),
                                   PXDTransferAnswers::table().row(TransferAnswers::kOAuthInfo));
}

void PXDGetOAuthRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                   const ns::URLResponsePtr& response,
                                                                   const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, table(), data, response, error);
}

std::shared_ptr<const ErrorTable> PXDGetOAuthRequest::table() {
  // A connection failure shows nothing.
  static const auto made = std::make_shared<const ErrorTable>(
      ErrorTables::account()->withReactions({ErrorTables::nothing(ErrorClass::KMConnectionFailedException)}).named("getoauthinfo"));
  return made;
}
