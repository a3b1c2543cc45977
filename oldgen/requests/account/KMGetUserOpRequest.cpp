#include "oldgen/requests/account/KMGetUserOpRequest.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/transfer/KMTransferAnswers.h"

kit::ClassTokenPtr KMGetUserOpRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetUserOpRequest>("KMGetUserOpRequest");
  return token;
}

ns::Array KMGetUserOpRequest::beforeSend() { return ns::Array{ns::Value(CloudTeamQuery::address())}; }

std::optional<ns::URLRequest> KMGetUserOpRequest::sendRequestNativeSync() {
  auto manager = KMRequestManager::sharedManager();
  const std::string form = CloudTeamQuery::formBody(manager->userID().value_or(""), manager->tokenID().value_or(""));
  return requestWithRequestString_isPOST_headFields_body(beforeSend().at(0).stringValue(), 0, std::nullopt,
                                                        ns::Data(form.begin(), form.end()));
}

std::optional<ns::Value> KMGetUserOpRequest::sendRequestNativeSyncResult() {
  return CloudTeamQuery::sendAndWait(*sendRequestNativeSync(),
                                     std::static_pointer_cast<KMGetUserOpRequest>(shared_from_this()),
                                     StoreGeneration::Old, KMTransferAnswers::table().row(TransferAnswers::kTeamQuery));
}
