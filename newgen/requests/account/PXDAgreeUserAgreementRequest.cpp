#include "newgen/requests/account/PXDAgreeUserAgreementRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDAnswerReading.h"
#include "newgen/requests/PXDRequestTableCheck.h"

namespace {

using C = ErrorClass;

// The template with the file, comment and link codes of its own, the
// password notices offering the change, and fixed texts for what it shows.
ErrorTable agreementTable() {
  ErrorTable t = ErrorTables::account()
                     ->withoutCodes({403171, 403172, 500001})
                     .withRows({
                         ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException),
                         ErrorTables::row({403142}, C::KMRequestCommentNotOpen),
                         ErrorTables::row({403143}, C::KMRequestCommentNotOpenWhenDelete),
                         ErrorTables::row({403146}, C::KMRequestInterLinkSetOverMaxPermeException),
                         ErrorTables::row({403147}, C::KMRequestInterLinkSetOverMaxTimeException),
                         ErrorTables::row({403173}, C::KMRequestInterLinkCannotSetOwnerException),
                     })
                     .withReactions({
                         ErrorTables::alert(C::KMRequestLoginInvalidAccountPasswordException,
                                            TextSpec::fixed("用户名或密码不正确")),
                         ErrorTables::passwordOffer(C::KMRequestLoginNoticeChangeInitPasswordException,
                                                    "无法使用初始密码，是否立即修改密码？"),
                         ErrorTables::passwordOffer(C::KMRequestLoginNoticeChangeInvalidPasswordException,
                                                    "你的登录密码已失效，是否立即修改密码？"),
                         ErrorTables::passwordOffer(C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                                                    "您的密码安全系数过低，是否立即修改密码？"),
                         ErrorTables::alert(C::KMRequestFileNotExistException, TextSpec::fixed("该文件或目录不存在")),
                         ErrorTables::alert(C::KMRequestCommentNotOpen,
                                            TextSpec::fixed("加载失败，评论功能没有正常启用，请联系管理员")),
                         ErrorTables::alert(C::KMRequestCommentNotOpenWhenDelete,
                                            TextSpec::fixed("删除失败，评论功能没有正常启用，请联系管理员")),
                         ErrorTables::alert(C::KMRequestNotHandleAuthorizationException,
                                            TextSpec::fixed("加载失败，您的访问权限不足")),
                         ErrorTables::alert(C::KMRequestInterLinkCannotSetOwnerException,
                                            TextSpec::fixed("无法执行权限配置，您没有该文件或文件夹的所有者权限")),
                         ErrorTables::alert(C::KMRequestInterLinkSetOverMaxTimeException, TextSpec::fixed("......")),
                         ErrorTables::alert(C::KMRequestInterLinkSetOverMaxPermeException, TextSpec::fixed("......")),
                     })
                     .named("agreeUserAgreement");
  t.removesRequestFromLiveList = true;
  return t;
}

std::shared_ptr<const ErrorTable> table() {
  static const auto made = std::make_shared<const ErrorTable>(agreementTable());
  return made;
}

}  // namespace

kit::ClassTokenPtr PXDAgreeUserAgreementRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDAgreeUserAgreementRequest>("PXDAgreeUserAgreementRequest");
  return token;
}

ns::Array PXDAgreeUserAgreementRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  ns::Dictionary query{{"method", "agreedtotermsofuse"},
                       {"userid", manager->userID().value_or("")},
                       {"tokenid", manager->tokenID().value_or("")}};
  return ns::Array{ns::Value(requestStringWithRequestMethod_port_params_isNew(
      openapiVersion() + "/user", static_cast<std::int64_t>(manager->sPortKORP()), query, true))};
}

std::optional<ns::URLRequest> PXDAgreeUserAgreementRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt, std::nullopt);
}

bool PXDAgreeUserAgreementRequest::isAccepted(const std::optional<ns::Data>& data) {
  auto answer = PXDAnswerReading::dictionary(data);
  if (!answer) return false;
  const ns::Value& result = answer->get("result");
  return result.isString() && result.string() == "ok";
}

void PXDAgreeUserAgreementRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                             const ns::URLResponsePtr& response,
                                                                             const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, table(), data, response, error);
}
