#include "oldgen/requests/metadata/KMDeleteCommentRequest.h"

#include "common/request/MetadataCalls.h"
#include "oldgen/requests/metadata/KMMetadataCheckTables.h"

kit::ClassTokenPtr KMDeleteCommentRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMDeleteCommentRequest>("KMDeleteCommentRequest");
  return token;
}

std::string KMDeleteCommentRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMDeleteCommentRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string KMDeleteCommentRequest::commentId() const {
  std::lock_guard lock(fieldsMutex_);
  return commentId_;
}

void KMDeleteCommentRequest::setCommentId(std::string commentId) {
  std::lock_guard lock(fieldsMutex_);
  commentId_ = std::move(commentId);
}

KMDeleteCommentRequest::Call KMDeleteCommentRequest::call() const {
  return MetadataCalls::commentDelete(gns(), commentId(), fileServicePort());
}

std::shared_ptr<const ErrorTable> KMDeleteCommentRequest::errorTable() const {
  return KMMetadataCheckTables::commentDeleteCheck();
}
