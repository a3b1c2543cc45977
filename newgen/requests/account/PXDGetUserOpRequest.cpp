/*
 * Gives the cloud team query the form of a request class: address, body and sending come from
 * CloudTeamQuery, while the ids are taken from the request manager. sendRequestNativeSync only
 * builds, and sendRequestNativeSyncResult sends what it built and blocks its caller.
 */
#include "newgen/requests/account/PXDGetUserOpRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/transfer/PXDTransferAnswers.h"

kit::ClassTokenPtr PXDGetUserOpRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetUserOpRequest>("PXDGetUserOpRequest");
  return token;
}

std::string PXDGetUserOpRequest::accountServiceAddress() { return CloudTeamQuery::accountServiceAddress(); }

ns::Array PXDGetUserOpRequest::beforeSend() { return ns::Array{ns::Value(CloudTeamQuery::address())}; }

std::string PXDGetUserOpRequest::formBody(std::string_view userID, std::string_view tokenID) {
  return CloudTeamQuery::formBody(userID, tokenID);
}

std::optional<ns::URLRequest> PXDGetUserOpRequest::sendRequestNativeSync() {
  auto manager = PXDRequestManager::sharedManager();
  // Absent ids become empty fields, "uuid=&token=", so a request is built in any case.
  // sendRequestNativeSyncResult relies on that when it dereferences the result without a test.
  std::string form = formBody(manager->userID().value_or(""), manager->tokenID().value_or(""));
  return requestWithRequestString_isPOST_headFields_body(beforeSend().at(0).stringValue(), 0, std::nullopt,
                                                         ns::Data(form.begin(), form.end()));
}

std::optional<ns::Value> PXDGetUserOpRequest::sendRequestNativeSyncResult() {
  // The request passes itself along to answer the session's challenges, so it must be owned by a
  // shared_ptr.
  return CloudTeamQuery::sendAndWait(*sendRequestNativeSync(),
                                     std::static_pointer_cast<PXDGetUserOpRequest>(shared_from_this()),
                                     StoreGeneration::New, PXDTransferAnswers::table().row(TransferAnswers::kTeamQuery));
}
