#include "newgen/requests/account/PXDGetDownloadUrlRequest.h"

#include "common/views/MyDefineView.h"
#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "common/transfer/TransferAnswers.h"

kit::ClassTokenPtr PXDGetDownloadUrlRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetDownloadUrlRequest>("PXDGetDownloadUrlRequest");
  return token;
}

ns::Array PXDGetDownloadUrlRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return PXDKorpCall::pair(PXDKorpCall::urlString(*this, "/update", ns::Dictionary{{"method", "download"}}),
                           ns::Dictionary{{"osType", 7}});
}

void PXDGetDownloadUrlRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  ns::Array parts = beforeSend();
  ns::URLRequest built =
      PXDKorpCall::post(parts.at(0).stringValue(), parts.at(1).dictionary(), std::nullopt, kTimeout);
  PXDKorpCall::sendForAnswer(shared_from_this(), built, true, TransferAnswers::kUpdatePackage, std::move(completion));
}

void PXDGetDownloadUrlRequest::installAsUpdatePackageAddressQuery() {
  PXDMyDefineView::setUpdatePackageAddressQuery([](std::function<void(std::optional<ns::Value>)> answered) {
    std::make_shared<PXDGetDownloadUrlRequest>()->sendAsyncRequestWithCompletion(std::move(answered));
  });
}

void PXDGetDownloadUrlRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, table(), data, response, error);
}

std::shared_ptr<const ErrorTable> PXDGetDownloadUrlRequest::table() {
  using C = ErrorClass;
  static const std::shared_ptr<const ErrorTable> made = [] {
    ErrcodeRow expired = ErrorTables::row({401001}, C::KMRequestLoginInfoException,
                                          TextSpec::fixed("账户已失效或过期,请重新登录"));
    expired.rule = RaiseRule::WhileSignedIn;
    ErrcodeRow disabledDevice = ErrorTables::row({401009}, C::KMRequestDeviceInfoException,
                                                 TextSpec::fixed("登录失败，本设备已被当前账号禁用"));
    disabledDevice.field = MessageField::DeviceMessage;
    disabledDevice.before = SignOutKind::InvalidDevice;
    ErrcodeRow locked = ErrorTables::row({401020}, C::KMRequestLoginInfoException, PXDKorpCall::lockedAccountText());
    ReactionRow quietFileRow = ErrorTables::nothing(C::KMRequestFileNotExistException);
    quietFileRow.when = ReactionCondition::requestFlagIn({"mutilDownload", "download", "open"});
    ErrorTable t =
        ErrorTables::account()
            ->withRows({expired, disabledDevice, locked,
                        ErrorTables::row({401033}, C::KMRequestAdminHasDisabledTheClientLogin,
                                         TextSpec::fixed("管理员已禁止此类客户端登录")),
                        ErrorTables::row({404016}, C::KMRequestDidNotUploadTheUpgradePackageException,
                                         TextSpec::fixed("客户端未上传升级包"))})
            .withReactions({
                ErrorTables::alert(C::KMRequestLoginInvalidAccountPasswordException, TextSpec::fixed("账号或密码不正确")),
                ErrorTables::alert(C::KMRequestIPDisabled, TextSpec::fixed("您受到IP网段限制，无法登录，\n请联系管理员")),
                ErrorTables::alert(C::KMRequestLoginAccountOnlyBoundedDevice,
                                   TextSpec::fixed("当前设备无法登录，请使用绑定的设备登录或联系管理员")),
                ErrorTables::notice(C::KMRequestInsufficientSystemResourcesException),
                quietFileRow,
                ErrorTables::alert(C::KMRequestFileNotExistException),
                ErrorTables::notice(C::KMRequestDidNotUploadTheUpgradePackageException),
            })
            .named("getDownloadUrl");
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return made;
}
