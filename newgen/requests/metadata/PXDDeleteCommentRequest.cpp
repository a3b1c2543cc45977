#include "newgen/requests/metadata/PXDDeleteCommentRequest.h"

#include "common/request/MetadataCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDDeleteCommentRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDDeleteCommentRequest>("PXDDeleteCommentRequest");
  return token;
}

std::string PXDDeleteCommentRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDDeleteCommentRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string PXDDeleteCommentRequest::commentId() const {
  std::lock_guard lock(fieldsMutex_);
  return commentId_;
}

void PXDDeleteCommentRequest::setCommentId(std::string commentId) {
  std::lock_guard lock(fieldsMutex_);
  commentId_ = std::move(commentId);
}

ns::Array PXDDeleteCommentRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return FileServiceCall::pairOf(
      *PXDRequestManager::sharedManager(), PXDFileServiceCall::writer(*this),
      MetadataCalls::commentDelete(gns(), commentId(), PXDRequestManager::sharedManager()->sPortVLSPFORMAT()));
}

std::optional<ns::URLRequest> PXDDeleteCommentRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
}

std::shared_ptr<const ErrorTable> PXDDeleteCommentRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      PXDMetadataCheckTables::commentCheck("删除失败，您的访问权限不足", "删除失败，评论功能没有正常启用，请联系管理员",
                                           "删除失败，评论功能没有正常启用，请联系管理员", "删除失败，该文件已不存在")
          .named("comment deletion"));
  return table;
}

void PXDDeleteCommentRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                        const ns::URLResponsePtr& response,
                                                                        const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
