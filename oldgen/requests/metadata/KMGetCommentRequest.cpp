#include "oldgen/requests/metadata/KMGetCommentRequest.h"

#include "common/request/MetadataCalls.h"
#include "oldgen/requests/metadata/KMMetadataCheckTables.h"

kit::ClassTokenPtr KMGetCommentRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetCommentRequest>("KMGetCommentRequest");
  return token;
}

std::string KMGetCommentRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMGetCommentRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

KMGetCommentRequest::Call KMGetCommentRequest::call() const {
  return MetadataCalls::commentList(gns(), fileServicePort());
}

std::shared_ptr<const ErrorTable> KMGetCommentRequest::errorTable() const {
  return KMMetadataCheckTables::commentListCheck();
}
