#include "newgen/requests/metadata/PXDServerTimeRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"

kit::ClassTokenPtr PXDServerTimeRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDServerTimeRequest>("PXDServerTimeRequest");
  return token;
}

ns::Array PXDServerTimeRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  return ns::Array{ns::Value(PXDFileServiceCall::urlString(*this, "/auth", "servertime", manager->sPortKORP()))};
}

std::optional<ns::URLRequest> PXDServerTimeRequest::creatURLRequestWithFlag(const std::optional<std::string>&) {
  ns::Array built = beforeSend();
  ns::URLRequest request =
      PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt, std::nullopt);
  request.setTimeoutInterval(kTimeout);
  return request;
}

void PXDServerTimeRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                     const ns::URLResponsePtr& response,
                                                                     const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, ErrorTables::base(), data, response, error);
}
