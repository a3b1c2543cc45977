#include "oldgen/requests/metadata/KMSendCommentRequest.h"

#include "common/request/MetadataCalls.h"
#include "oldgen/requests/metadata/KMMetadataCheckTables.h"

kit::ClassTokenPtr KMSendCommentRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMSendCommentRequest>("KMSendCommentRequest");
  return token;
}

std::string KMSendCommentRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMSendCommentRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string KMSendCommentRequest::comment() const {
  std::lock_guard lock(fieldsMutex_);
  return comment_;
}

void KMSendCommentRequest::setComment(std::string comment) {
  std::lock_guard lock(fieldsMutex_);
  comment_ = std::move(comment);
}

std::string KMSendCommentRequest::answertoId() const {
  std::lock_guard lock(fieldsMutex_);
  return answertoId_;
}

void KMSendCommentRequest::setAnswertoId(std::string answertoId) {
  std::lock_guard lock(fieldsMutex_);
  answertoId_ = std::move(answertoId);
}

KMSendCommentRequest::Call KMSendCommentRequest::call() const {
  return MetadataCalls::commentSubmit(gns(), comment(), answertoId(), fileServicePort());
}

std::shared_ptr<const ErrorTable> KMSendCommentRequest::errorTable() const {
  return KMMetadataCheckTables::commentSubmitCheck();
}
