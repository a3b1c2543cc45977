#include "oldgen/requests/entries/KMGetDocTypeRequest.h"

#include "common/request/PathLookupCalls.h"

KMGetDocTypeRequest::KMGetDocTypeRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<KMGetDocTypeRequest> KMGetDocTypeRequest::initWithGNS(std::string gns) {
  return std::make_shared<KMGetDocTypeRequest>(std::move(gns));
}

kit::ClassTokenPtr KMGetDocTypeRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetDocTypeRequest>("KMGetDocTypeRequest");
  return token;
}

std::string KMGetDocTypeRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMGetDocTypeRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

TableCheckedCall::Call KMGetDocTypeRequest::call() const {
  return PathLookupCalls::docType(gns(), accessControlPort());
}
