#include "newgen/requests/account/PXDAuthRemoveRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/account/PXDUnwaitedSend.h"
#include "newgen/transfer/PXDTransferAnswers.h"

kit::ClassTokenPtr PXDAuthRemoveRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDAuthRemoveRequest>("PXDAuthRemoveRequest");
  return token;
}

ns::Array PXDAuthRemoveRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  ns::Dictionary body{{"tokenid", manager->tokenID().value_or("")}};
  return PXDKorpCall::pair(PXDKorpCall::urlString(*this, "/auth1", ns::Dictionary{{"method", "revoketoken"}}), body);
}

std::optional<ns::URLRequest> PXDAuthRemoveRequest::sendRequestNativeSync() {
  ns::Array parts = beforeSend();
  sendWithoutWaiting(shared_from_this(),
                     PXDKorpCall::post(parts.at(0).stringValue(), parts.at(1).dictionary(), std::nullopt, kDefaultTimeout),
                     PXDTransferAnswers::table().row(TransferAnswers::kTokenRevocation));
  return std::nullopt;
}

void PXDAuthRemoveRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                     const ns::URLResponsePtr& response,
                                                                     const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, table(), data, response, error);
}

std::shared_ptr<const ErrorTable> PXDAuthRemoveRequest::table() {
  static const std::shared_ptr<const ErrorTable> made = [] {
    // The revocation tells nobody: its rows keep their texts and show nothing.
    ErrcodeRow expired = ErrorTables::quietRow({401001}, TextSpec::fixed("账户已失效或过期,请重新登录"));
    expired.before = SignOutKind::IPDisabled;
    ErrcodeRow disabled = ErrorTables::quietRow({401004}, TextSpec::fixed("账户已被禁用，请联系管理员"));
    disabled.before = SignOutKind::InvalidDevice;
    ErrorTable t = ErrorTables::account()
                       ->withRows({expired, disabled,
                                   ErrorTables::quietRow({401006}, TextSpec::fixed("账号或密码不正确")),
                                   ErrorTables::quietRow({401020}, TextSpec::fixed(
                                                                       "账户已被锁定，锁定后的一小时内无法登录，请稍后重试")),
                                   ErrorTables::quietRow({401031, 404027}, TextSpec::serverMessage())})
                       .withOtherCodes(ErrorTables::quietRow({}, TextSpec::serverMessage()))
                       .named("authRemove");
    t.transportFailureWithoutDataIsSilent = true;
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return made;
}
