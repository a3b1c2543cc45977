#include "newgen/requests/entry/PXDGetDocTypeRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "common/request/PathLookupCalls.h"

PXDGetDocTypeRequest::PXDGetDocTypeRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<PXDGetDocTypeRequest> PXDGetDocTypeRequest::initWithGNS(std::string gns) {
  return std::make_shared<PXDGetDocTypeRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDGetDocTypeRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetDocTypeRequest>("PXDGetDocTypeRequest");
  return token;
}

std::string PXDGetDocTypeRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDGetDocTypeRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

ns::Array PXDGetDocTypeRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  auto call = PathLookupCalls::docType(gns(), manager->sPortKORP());
  std::string url = PXDFileServiceCall::urlString(*this, call.resource, call.method, call.port);
  return ns::Array{ns::Value(url), ns::Value(*call.body)};
}

std::optional<ns::URLRequest> PXDGetDocTypeRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(kTimeout);
  return request;
}
