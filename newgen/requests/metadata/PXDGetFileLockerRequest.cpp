#include "newgen/requests/metadata/PXDGetFileLockerRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDWaitedAnswer.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

PXDGetFileLockerRequest::PXDGetFileLockerRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<PXDGetFileLockerRequest> PXDGetFileLockerRequest::initWithGNS(std::string gns) {
  return std::make_shared<PXDGetFileLockerRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDGetFileLockerRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetFileLockerRequest>("PXDGetFileLockerRequest");
  return token;
}

std::string PXDGetFileLockerRequest::gns() const {
  std::lock_guard lock(gnsMutex_);
  return gns_;
}

std::optional<ns::URLRequest> PXDGetFileLockerRequest::sendRequestNativeSync() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  const std::string url = PXDFileServiceCall::urlString(*this, "/autolock", "getlockinfo",
                                                        PXDRequestManager::sharedManager()->sPortKORP());
  return PXDFileServiceCall::post(url, ns::Dictionary{{"docid", gns()}});
}

std::optional<ns::Dictionary> PXDGetFileLockerRequest::sendRequestNativeSyncResult() {
  return PXDWaitedAnswer::sendAndRead(*this, *sendRequestNativeSync());
}

void PXDGetFileLockerRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::fileLockerChecker(), data, response, error);
}

std::optional<std::string> PXDGetFileLockerRequest::lockerNameOf(const std::string& gns) {
  auto answer = initWithGNS(gns)->sendRequestNativeSyncResult();
  if (!answer) return std::nullopt;
  const ns::Value& name = answer->get("lockername");
  if (name.isNilOrNull()) return std::nullopt;
  return name.stringValue();
}
