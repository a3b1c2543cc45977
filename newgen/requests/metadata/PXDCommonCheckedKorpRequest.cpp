#include "newgen/requests/metadata/PXDCommonCheckedKorpRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

ns::Array PXDCommonCheckedKorpRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return ns::Array{ns::Value(urlString())};
}

std::optional<ns::URLRequest> PXDCommonCheckedKorpRequest::creatURLRequestWithFlag(const std::optional<std::string>&) {
  return PXDFileServiceCall::bodilessPost(beforeSend().at(0).stringValue(), kTimeout);
}

std::optional<ns::URLRequest> PXDCommonCheckedKorpRequest::sendRequestNativeSync() {
  return creatURLRequestWithFlag(std::nullopt);
}

std::shared_ptr<const ErrorTable> PXDCommonCheckedKorpRequest::errorTable() {
  return PXDMetadataCheckTables::commonCheck();
}

void PXDCommonCheckedKorpRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                            const ns::URLResponsePtr& response,
                                                                            const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
