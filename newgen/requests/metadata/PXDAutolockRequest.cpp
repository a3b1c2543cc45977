#include "newgen/requests/metadata/PXDAutolockRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/account/PXDKorpCall.h"

ns::Array PXDAutolockRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  return PXDKorpCall::pair(PXDFileServiceCall::urlString(*this, "/autolock", lockMethod(), manager->sPortKORP()), body());
}

std::string PXDAutolockRequest::docid() const {
  std::lock_guard lock(docidMutex_);
  return docid_;
}

void PXDAutolockRequest::setDocid(std::string docid) {
  std::lock_guard lock(docidMutex_);
  docid_ = std::move(docid);
}
