#include "newgen/requests/sharing/PXDSharingRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/store/PXDData.h"

ns::Array PXDSharingRequest::beforeSend() { return beforeSendOf(call()); }

std::optional<ns::URLRequest> PXDSharingRequest::sendRequestNativeSync() {
  if (!canBuild()) return std::nullopt;
  return postOf(beforeSend());
}

ns::Array PXDSharingRequest::beforeSendOf(Call c) {
  std::string url = liveURLString(c.resource, c.method, c.port);
  if (!c.body) return ns::Array{ns::Value(url)};
  return ns::Array{ns::Value(url), ns::Value(std::move(*c.body))};
}

ns::URLRequest PXDSharingRequest::postOf(const ns::Array& built) const {
  if (built.size() < 2) return PXDFileServiceCall::bodilessPost(built.at(0).stringValue(), timeout());
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(timeout());
  return request;
}

void PXDSharingRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                  const ns::URLResponsePtr& response,
                                                                  const ns::ErrorPtr& error) {
  afterCheck(PXDRequestTableCheck::check(*this, errorTable(), data, response, error, checkContext()));
}

std::string PXDSharingRequest::permissionResource() {
  return PXDData::compareVersionIsBiggerFirstNumBer_SecondNumber(PXDData::sharedInstance()->serverVersion(),
                                                                 std::string(kPerm2Version))
             ? "/perm2"
             : "/perm1";
}

std::uint64_t PXDSharingRequest::accessControlPort() { return PXDRequestManager::sharedManager()->sPortKORP(); }

std::uint64_t PXDSharingRequest::fileServicePort() { return PXDRequestManager::sharedManager()->sPortVLSPFORMAT(); }

std::string PXDSharingRequest::liveURLString(const std::string& resource, const std::string& method,
                                             std::uint64_t port) {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return PXDFileServiceCall::urlString(*this, resource, method, port);
}
