#include "newgen/requests/entry/PXDEntryPlacementRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"

PXDEntryPlacementRequest::PXDEntryPlacementRequest(std::string gns, std::string destparent)
    : gns_(std::move(gns)), destparent_(std::move(destparent)) {}

std::string PXDEntryPlacementRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDEntryPlacementRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string PXDEntryPlacementRequest::destparent() const {
  std::lock_guard lock(fieldsMutex_);
  return destparent_;
}

void PXDEntryPlacementRequest::setDestparent(std::string destparent) {
  std::lock_guard lock(fieldsMutex_);
  destparent_ = std::move(destparent);
}

ns::Array PXDEntryPlacementRequest::beforeSendWithOndup(const std::string& ondup) {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  std::string url = PXDFileServiceCall::urlString(*this, "/dir", placementMethod());
  ns::Dictionary body{{"docid", gns()}, {"destparent", destparent()}, {"ondup", ondup}};
  return ns::Array{ns::Value(url), ns::Value(body)};
}

ns::URLRequest PXDEntryPlacementRequest::sendRequestNativeSyncWithOndup(const std::string& ondup) {
  ns::Array built = beforeSendWithOndup(ondup);
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(timeoutForOndup(ondup));
  return request;
}

ErrorDecision PXDEntryPlacementRequest::checkDataException_withResponse_withError_withName(const std::optional<ns::Data>& data,
                                                                                  const ns::URLResponsePtr& response,
                                                                                  const ns::ErrorPtr& error,
                                                                                  const std::string& name) {
  // The steps keep the request, and read its delegate only when they run.
  auto self = std::static_pointer_cast<PXDEntryPlacementRequest>(shared_from_this());
  auto steps = std::make_shared<BatchDelegateSteps>([self] { return self->delegateCalls(); });
  return PXDRequestTableCheck::check(*this, checkTable(), data, response, error,
                                     PXDEntryCheck::batchContext(data, gns(), name, lockCodes(), std::move(steps)));
}

ns::Value PXDEntryPlacementRequest::afterSend(ns::Value object) {
  PXDRequestManager::sharedManager()->removeRequest(this);
  return object;
}
