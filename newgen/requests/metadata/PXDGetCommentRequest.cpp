#include "newgen/requests/metadata/PXDGetCommentRequest.h"

#include "common/request/MetadataCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDGetCommentRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetCommentRequest>("PXDGetCommentRequest");
  return token;
}

std::string PXDGetCommentRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDGetCommentRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

ns::Array PXDGetCommentRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return FileServiceCall::pairOf(*PXDRequestManager::sharedManager(), PXDFileServiceCall::writer(*this),
                                 MetadataCalls::commentList(gns(), PXDRequestManager::sharedManager()->sPortVLSPFORMAT()));
}

std::optional<ns::URLRequest> PXDGetCommentRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
}

std::shared_ptr<const ErrorTable> PXDGetCommentRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      PXDMetadataCheckTables::commentCheck("加载失败，您的访问权限不足", "加载失败，评论功能没有正常启用，请联系管理员",
                                           "删除失败，评论功能没有正常启用，请联系管理员", "加载失败，该文件已不存在")
          .named("comment list"));
  return table;
}

void PXDGetCommentRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                     const ns::URLResponsePtr& response,
                                                                     const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
