#include "newgen/requests/metadata/PXDSendCommentRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/request/MetadataCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDSendCommentRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDSendCommentRequest>("PXDSendCommentRequest");
  return token;
}

std::string PXDSendCommentRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDSendCommentRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string PXDSendCommentRequest::comment() const {
  std::lock_guard lock(fieldsMutex_);
  return comment_;
}

void PXDSendCommentRequest::setComment(std::string comment) {
  std::lock_guard lock(fieldsMutex_);
  comment_ = std::move(comment);
}

std::string PXDSendCommentRequest::answertoId() const {
  std::lock_guard lock(fieldsMutex_);
  return answertoId_;
}

void PXDSendCommentRequest::setAnswertoId(std::string answertoId) {
  std::lock_guard lock(fieldsMutex_);
  answertoId_ = std::move(answertoId);
}

ns::Array PXDSendCommentRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return FileServiceCall::pairOf(*PXDRequestManager::sharedManager(), PXDFileServiceCall::writer(*this),
                                 MetadataCalls::commentSubmit(gns(), comment(), answertoId(),
                                                              PXDRequestManager::sharedManager()->sPortVLSPFORMAT()));
}

std::optional<ns::URLRequest> PXDSendCommentRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
}

std::shared_ptr<const ErrorTable> PXDSendCommentRequest::errorTable() {
  using C = ErrorClass;
  auto fixedAlert = [](ErrorClass caught, const char* text) { return ErrorTables::alert(caught, TextSpec::fixed(text)); };
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      PXDMetadataCheckTables::commonCheck()
          ->withoutCodes({403146, 403147, 403173})
          .withRows({
              ErrorTables::row({400002}, C::KMRequestParametersIncorrectException),
              ErrorTables::row({500001}, C::KMRequestServerInternalErrorException, TextSpec::fixed("无法连接服务器")),
          })
          .withoutReactions({C::KMRequestServerAccountHaveFrozenException,
                             C::KMRequestServerFileCreatorHaveFrozenException,
                             C::KMRequestInterLinkCannotSetOwnerException, C::KMRequestInterLinkSetOverMaxTimeException,
                             C::KMRequestInterLinkSetOverMaxPermeException, C::KMConnectionFailedException,
                             C::KMRequestFileNotExistException, C::KMRequestCommentNotOpen,
                             C::KMRequestNotHandleAuthorizationException})
          .withReactions({
              ErrorTables::notice(C::KMConnectionFailedException),
              fixedAlert(C::KMRequestFileNotExistException, "发送失败，该文件已不存在"),
              fixedAlert(C::KMRequestCommentNotOpen, "发送失败，评论功能没有正常启用，请联系管理员"),
              fixedAlert(C::KMRequestNotHandleAuthorizationException, "发送失败，您的访问权限不足"),
              fixedAlert(C::KMRequestParametersIncorrectException, "评论即将支持表情，请期待~"),
              ErrorTables::notice(C::KMRequestServerInternalErrorException),
          })
          .named("comment submission"));
  return table;
}

void PXDSendCommentRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                      const ns::URLResponsePtr& response,
                                                                      const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
