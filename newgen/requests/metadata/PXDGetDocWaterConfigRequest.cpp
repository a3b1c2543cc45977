#include "newgen/requests/metadata/PXDGetDocWaterConfigRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDGetDocWaterConfigRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetDocWaterConfigRequest>("PXDGetDocWaterConfigRequest");
  return token;
}

ns::Array PXDGetDocWaterConfigRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return ns::Array{
      ns::Value(PXDKorpCall::urlString(*this, "/config", ns::Dictionary{{"method", "getdocwatermarkconfig"}}))};
}

std::optional<ns::URLRequest> PXDGetDocWaterConfigRequest::creatURLRequestWithFlag(const std::optional<std::string>&) {
  return PXDFileServiceCall::bodilessPost(beforeSend().at(0).stringValue(), kTimeout);
}

std::optional<ns::URLRequest> PXDGetDocWaterConfigRequest::sendRequestNativeSync() {
  return creatURLRequestWithFlag(std::nullopt);
}

std::shared_ptr<const ErrorTable> PXDGetDocWaterConfigRequest::errorTable() {
  return PXDMetadataCheckTables::commonCheck();
}

void PXDGetDocWaterConfigRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                            const ns::URLResponsePtr& response,
                                                                            const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
