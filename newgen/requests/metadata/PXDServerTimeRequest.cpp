#include "newgen/requests/metadata/PXDServerTimeRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDServerTimeRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDServerTimeRequest>("PXDServerTimeRequest");
  return token;
}

ns::Array PXDServerTimeRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return ns::Array{ns::Value(
      PXDFileServiceCall::urlString(*this, "/auth", "servertime", PXDRequestManager::sharedManager()->sPortKORP()))};
}

std::optional<ns::URLRequest> PXDServerTimeRequest::creatURLRequestWithFlag(const std::optional<std::string>&) {
  return PXDFileServiceCall::bodilessPost(beforeSend().at(0).stringValue(), kTimeout);
}

std::optional<ns::URLRequest> PXDServerTimeRequest::sendRequestNativeSync() { return creatURLRequestWithFlag(std::nullopt); }

std::shared_ptr<const ErrorTable> PXDServerTimeRequest::errorTable() { return PXDMetadataCheckTables::commonCheck(); }

void PXDServerTimeRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                     const ns::URLResponsePtr& response,
                                                                     const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
