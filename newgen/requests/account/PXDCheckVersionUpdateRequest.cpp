#include "newgen/requests/account/PXDCheckVersionUpdateRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "common/transfer/TransferAnswers.h"

PXDCheckVersionUpdateRequest::PXDCheckVersionUpdateRequest(std::string version) : version_(std::move(version)) {}

std::shared_ptr<PXDCheckVersionUpdateRequest> PXDCheckVersionUpdateRequest::initWithVersion(std::string version) {
  return std::make_shared<PXDCheckVersionUpdateRequest>(std::move(version));
}

kit::ClassTokenPtr PXDCheckVersionUpdateRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDCheckVersionUpdateRequest>("PXDCheckVersionUpdateRequest");
  return token;
}

std::string PXDCheckVersionUpdateRequest::version() const {
  std::lock_guard lock(versionMutex_);
  return version_;
}

void PXDCheckVersionUpdateRequest::setVersion(std::string version) {
  std::lock_guard lock(versionMutex_);
  version_ = std::move(version);
}

ns::Array PXDCheckVersionUpdateRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  return PXDKorpCall::pair(PXDKorpCall::urlString(*this, "/update", ns::Dictionary{{"method", "check"}}),
                           ns::Dictionary{{"platform", "iOS"}, {"version", version()}});
}

void PXDCheckVersionUpdateRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  ns::Array parts = beforeSend();
  ns::URLRequest built =
      PXDKorpCall::post(parts.at(0).stringValue(), parts.at(1).dictionary(), std::nullopt, kTimeout);
  PXDKorpCall::sendForAnswer(shared_from_this(), built, false, TransferAnswers::kUpdateCheck, std::move(completion));
}

void PXDCheckVersionUpdateRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                             const ns::URLResponsePtr& response,
                                                                             const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, table(), data, response, error);
}

std::shared_ptr<const ErrorTable> PXDCheckVersionUpdateRequest::table() {
  using C = ErrorClass;
  static const std::shared_ptr<const ErrorTable> made = [] {
    auto fixed = [](std::vector<std::int64_t> codes, ErrorClass raised, const char* text) {
      return ErrorTables::row(std::move(codes), raised, TextSpec::fixed(text));
    };
    auto before = [](ErrcodeRow r, SignOutKind kind) {
      r.before = kind;
      return r;
    };
    auto device = [](ErrcodeRow r) {
      r.field = MessageField::DeviceMessage;
      return r;
    };
    ErrcodeRow badParameter = ErrorTables::quietRow({400002}, TextSpec::serverMessage());
    badParameter.logLine = "客户端升级check--非法参数error";
    ErrcodeRow expired = fixed({401001}, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录");
    expired.rule = RaiseRule::WhileSignedIn;
    expired.textOnlyWhenRaised = true;

    ErrorTable t = ErrorTables::signInFrame()->named("checkVersionUpdate");
    t.rows = {
        badParameter,
        expired,
        ErrorTables::row({401003}, C::KMRequestLoginInvalidAccountPasswordException),
        before(fixed({401004}, C::KMRequestLoginInfoException, "账户已被禁用，请联系管理员"), SignOutKind::InvalidDevice),
        fixed({401006}, C::KMRequestLoginInfoException, "账号或密码不正确"),
        before(device(fixed({401009}, C::KMRequestDeviceInfoException, "登录失败，本设备已被当前账号禁用")),
               SignOutKind::InvalidDevice),
        before(device(fixed({401010}, C::KMRequestDeviceInfoException, "远程擦除数据成功，请重新登录")),
               SignOutKind::InvalidDeviceErase),
        ErrorTables::row({401011}, C::KMRequestLoginAccountOnlyBoundedDevice),
        ErrorTables::row({401012}, C::KMRequestLoginNoticeChangeInvalidPasswordException),
        ErrorTables::row({401013}, C::KMRequestLoginNoticeChangeNoSecurityPasswordException),
        fixed({401014}, C::KMChangeNewPasswordException,
              "密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。"),
        fixed({401015}, C::KMChangeNewPasswordException,
              "密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。"),
        ErrorTables::row({401017}, C::KMRequestLoginNoticeChangeInitPasswordException),
        ErrorTables::row({401020}, C::KMRequestLoginInfoException, PXDKorpCall::lockedAccountText()),
        ErrorTables::row({401031}, C::KMRequestIPDisabled),
        fixed({401033}, C::KMRequestAdminHasDisabledTheClientLogin, "管理员已禁止此类客户端登录"),
        fixed({401036}, C::KMRequestNetWorkChangedLoginAgainException, "您所在的网络环境已改变，请重新登录"),
        before(ErrorTables::row({401051}, C::KMRequestLoginInfoException,
                                TextSpec::fixedByOldStore("管理员已关闭身份证号登录，请重新登录")),
               SignOutKind::IPDisabled),
        ErrorTables::row({403047}, C::KMRequestLoginInfoException),
        fixed({403171}, C::KMRequestServerAccountHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
        fixed({403172}, C::KMRequestServerFileCreatorHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
        ErrorTables::row({404006}, C::KMRequestFileNotExistException),
        fixed({404027}, C::KMRequestInsufficientSystemResourcesException, "服务器资源不足，无法访问"),
        fixed({500001}, C::KMRequestServerInternalErrorException, "无法连接服务器"),
    };
    t = t.withReactions({
        ErrorTables::alert(C::KMRequestIPDisabled, TextSpec::fixed("您受到IP网段限制，无法登录，\n请联系管理员")),
        ErrorTables::alert(C::KMRequestLoginAccountOnlyBoundedDevice,
                           TextSpec::fixed("当前设备无法登录，请使用绑定的设备登录或联系管理员")),
    });
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return made;
}
