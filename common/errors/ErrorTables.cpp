#include "common/errors/ErrorTables.h"

namespace {

using C = ErrorClass;

constexpr const char* kIPRangeText = "您受到IP网段限制，无法继续登录，\n请联系管理员";
constexpr const char* kBoundDeviceText = "当前设备无法登录，请使用绑定的设备登录或联系管理员";

ErrcodeRow fixedRow(std::vector<std::int64_t> codes, ErrorClass raised, std::string text,
                    std::optional<SignOutKind> before = std::nullopt) {
  ErrcodeRow r = ErrorTables::row(std::move(codes), raised, TextSpec::fixed(std::move(text)));
  r.before = before;
  return r;
}

ReactionRow withSignOut(ReactionRow r, SignOutKind kind) {
  r.signOut = kind;
  return r;
}

ReactionRow returningData(ReactionRow r) {
  r.resultIsData = true;
  return r;
}

ReactionRow when(ReactionRow r, ReactionCondition c) {
  r.when = std::move(c);
  return r;
}

// The status class: maintenance for 502, a general text otherwise.
std::vector<ReactionRow> statusCodeReactions() {
  return {when(ErrorTables::alert(C::KMConnectionStatusCodeException, TextSpec::fixed("服务器正在维护，请稍后再试")),
               ReactionCondition::statusCodeIs(502)),
          ErrorTables::alert(C::KMConnectionStatusCodeException, TextSpec::fixed("服务器状态异常，请稍后重试"))};
}

ErrorTable makeBase() {
  ErrorTable t;
  t.name = "base";

  ErrcodeRow logout = ErrorTables::row({400003}, C::KMRequestLoginInfoException);
  logout.rule = RaiseRule::UnlessRequestKind;
  logout.requestKind = "PXDLogoutAccountRequest";

  ErrcodeRow expired = fixedRow({401001}, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录",
                                SignOutKind::IPDisabled);
  expired.rule = RaiseRule::WhileSignedIn;
  expired.unraisedResultIsData = true;

  ErrcodeRow disabledDevice =
      fixedRow({401009}, C::KMRequestDeviceInfoException, "本设备已被当前账号禁用，将退出登录", SignOutKind::InvalidDevice);
  disabledDevice.field = MessageField::DeviceMessage;
  ErrcodeRow erased =
      fixedRow({401010}, C::KMRequestDeviceInfoException, "远程擦除数据成功，请重新登录", SignOutKind::InvalidDeviceErase);
  erased.field = MessageField::DeviceMessage;

  t.rows = {
      logout,
      expired,
      ErrorTables::row({401003}, C::KMRequestLoginInvalidAccountPasswordException),
      fixedRow({401004}, C::KMRequestLoginInfoException, "账户已被禁用，请联系管理员", SignOutKind::InvalidDevice),
      fixedRow({401006}, C::KMRequestLoginInfoException, "账号或密码不正确"),
      disabledDevice,
      erased,
      ErrorTables::row({401011}, C::KMRequestLoginAccountOnlyBoundedDevice),
      ErrorTables::row({401012}, C::KMRequestLoginNoticeChangeInvalidPasswordException),
      ErrorTables::row({401013}, C::KMRequestLoginNoticeChangeNoSecurityPasswordException),
      fixedRow({401014}, C::KMChangeNewPasswordException,
               "密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。"),
      fixedRow({401015}, C::KMChangeNewPasswordException,
               "密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。"),
      ErrorTables::row({401017}, C::KMRequestLoginNoticeChangeInitPasswordException),
      fixedRow({401020}, C::KMRequestLoginInfoException, "账户已被锁定，锁定后的一小时内无法登录，请稍后重试"),
      ErrorTables::row({401031}, C::KMRequestIPDisabled),
      fixedRow({401033}, C::KMRequestAdminHasDisabledTheClientLogin, "管理员已禁止此类客户端登录",
               SignOutKind::LogoutWithoutClearCache),
      fixedRow({401036}, C::KMRequestNetWorkChangedLoginAgainException, "您所在的网络环境已改变，请重新登录"),
      fixedRow({401051}, C::KMRequestLoginInfoException, "管理员已关闭身份证号登录，请重新登录",
               SignOutKind::IPDisabled),
      ErrorTables::row({403047}, C::KMRequestLoginInfoException),
      fixedRow({403171}, C::KMRequestServerAccountHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
      fixedRow({403172}, C::KMRequestServerFileCreatorHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
      ErrorTables::row({404006}, C::KMRequestFileNotExistException),
      fixedRow({404027}, C::KMRequestInsufficientSystemResourcesException, "服务器资源不足，无法访问"),
      fixedRow({500001}, C::KMRequestServerInternalErrorException, "无法连接服务器"),
  };
  t.otherCodes = ErrorTables::row({}, C::KMRequestLoginInfoException);

  t.reactions = {
      ErrorTables::alert(C::KMRequestLoginInvalidAccountPasswordException, TextSpec::fixed("用户名或密码不正确")),
      ErrorTables::passwordOffer(C::KMRequestLoginNoticeChangeInitPasswordException,
                                 "无法使用初始密码，是否立即修改密码？"),
      ErrorTables::passwordOffer(C::KMRequestLoginNoticeChangeInvalidPasswordException,
                                 "你的登录密码已失效，是否立即修改密码？"),
      ErrorTables::passwordOffer(C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                                 "您的密码安全系数过低，是否立即修改密码？"),
      ErrorTables::alert(C::KMChangeNewPasswordException),
      ErrorTables::alert(C::KMRequestDeviceInfoException, TextSpec::deviceMessage()),
      ErrorTables::notice(C::KMConnectionFailedException),
  };
  for (ReactionRow& r : statusCodeReactions()) t.reactions.push_back(std::move(r));
  std::vector<ReactionRow> rest = {
      ErrorTables::alert(C::KMRequestProductionException, TextSpec::reason(), "登录失败"),
      ErrorTables::alert(C::KMRequestLoginInfoException),
      returningData(ErrorTables::alert(C::KMRequestAdminHasDisabledTheClientLogin)),
      when(returningData(ErrorTables::nothing(C::KMRequestFileNotExistException)),
           ReactionCondition::requestFlagIn({"mutilDownload", "download", "open"})),
      ErrorTables::alert(C::KMRequestFileNotExistException),
      returningData(withSignOut(ErrorTables::alert(C::KMRequestIPDisabled, TextSpec::fixed(kIPRangeText)),
                                SignOutKind::LogoutWithoutClearCache)),
      returningData(withSignOut(ErrorTables::notice(C::KMRequestInsufficientSystemResourcesException),
                                SignOutKind::LogoutWithoutClearCache)),
      returningData(withSignOut(
          ErrorTables::alert(C::KMRequestLoginAccountOnlyBoundedDevice, TextSpec::fixed(kBoundDeviceText)),
          SignOutKind::LogoutWithoutClearCache)),
      returningData(withSignOut(ErrorTables::alert(C::KMRequestNetWorkChangedLoginAgainException),
                                SignOutKind::LogoutWithoutClearCache)),
      returningData(ErrorTables::notice(C::KMRequestServerInternalErrorException)),
  };
  for (ReactionRow& r : rest) t.reactions.push_back(std::move(r));
  t.otherException = ReactionRow{};
  return t;
}

ErrorTable makeBaseCheck() {
  ErrorTable t;
  t.name = "baseCheck";
  t.reading = AnswerReading::TransportOnly;
  t.cancelIsSilent = true;
  t.reactions = {when(ErrorTables::nothing(C::KMConnectionFailedException), ReactionCondition::emptyReason()),
                 ErrorTables::notice(C::KMConnectionFailedException)};
  return t;
}

ErrorTable makeProbe() {
  ErrorTable t = makeBase().withoutCodes({401011, 401031, 404027}).named("probe");
  t.networkAvailableFirst = true;
  t.timeoutMarksNetworkDown = true;
  t.reactions = {
      ErrorTables::alert(C::KMRequestDeviceInfoException, TextSpec::deviceMessage()),
      ErrorTables::notice(C::KMConnectionFailedException),
  };
  for (ReactionRow& r : statusCodeReactions()) t.reactions.push_back(std::move(r));
  std::vector<ReactionRow> rest = {
      ErrorTables::alert(C::KMRequestLoginInfoException),
      ErrorTables::alert(C::KMRequestAdminHasDisabledTheClientLogin),
      withSignOut(ErrorTables::alert(C::KMRequestNetWorkChangedLoginAgainException),
                  SignOutKind::LogoutWithoutClearCache),
      ErrorTables::notice(C::KMRequestServerInternalErrorException),
  };
  for (ReactionRow& r : rest) t.reactions.push_back(std::move(r));
  return t;
}

ErrorTable makeUpload() {
  ErrorTable t;
  t.name = "upload";
  t.reading = AnswerReading::Upload;
  t.storesServerMessage = false;
  t.connectionFailedName = "提示";

  ErrcodeRow expired = fixedRow({401001}, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录",
                                SignOutKind::IPDisabled);
  expired.rule = RaiseRule::WhileSignedIn;
  ErrcodeRow quiet = ErrorTables::row({501002}, C::KMRequestLoginInfoException, TextSpec::none());
  quiet.rule = RaiseRule::Never;
  quiet.onlyWithoutTransportError = true;
  t.rows = {
      expired,
      ErrorTables::row({401011}, C::KMRequestLoginAccountOnlyBoundedDevice),
      ErrorTables::row({401031}, C::KMRequestIPDisabled),
      ErrorTables::row({403001}, C::KMRequestNotSpaceQuotaException),
      ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException),
      ErrorTables::row({404006}, C::KMRequestFileNotExistException),
      fixedRow({404027}, C::KMRequestInsufficientSystemResourcesException, "服务器资源不足，无法访问"),
      quiet,
  };
  t.otherCodes = ErrorTables::row({}, C::KMRequestLoginInfoException);

  auto uploadAlert = [](ErrorClass c, const char* text) {
    return ErrorTables::alert(c, TextSpec::fixed(text), "提示", "确定");
  };
  t.reactions = {
      uploadAlert(C::KMRequestFileNotExistException, "上传失败，目标文件夹不存在"),
      uploadAlert(C::KMRequestNotHandleAuthorizationException, "无法上传，您的访问权限不足"),
      uploadAlert(C::KMRequestNotSpaceQuotaException, "上传失败，配额空间不足"),
      ErrorTables::alert(C::KMConnectionFailedException, TextSpec::reason(true)),
  };
  for (ReactionRow& r : statusCodeReactions()) t.reactions.push_back(std::move(r));
  std::vector<ReactionRow> rest = {
      ErrorTables::alert(C::KMRequestProductionException, TextSpec::reason(), "登录失败"),
      ErrorTables::alert(C::KMRequestLoginInfoException),
      ErrorTables::alert(C::KMRequestAdminHasDisabledTheClientLogin),
      withSignOut(ErrorTables::alert(C::KMRequestIPDisabled, TextSpec::fixed(kIPRangeText)),
                  SignOutKind::LogoutWithoutClearCache),
      withSignOut(ErrorTables::notice(C::KMRequestInsufficientSystemResourcesException),
                  SignOutKind::LogoutWithoutClearCache),
      withSignOut(ErrorTables::alert(C::KMRequestLoginAccountOnlyBoundedDevice, TextSpec::fixed(kBoundDeviceText)),
                  SignOutKind::LogoutWithoutClearCache),
  };
  for (ReactionRow& r : rest) t.reactions.push_back(std::move(r));
  t.otherException = ReactionRow{};
  t.otherException.title = "未知错误";
  return t;
}

}  // namespace

std::shared_ptr<const ErrorTable> ErrorTables::base() {
  static const auto table = std::make_shared<const ErrorTable>(makeBase());
  return table;
}

std::shared_ptr<const ErrorTable> ErrorTables::baseCheck() {
  static const auto table = std::make_shared<const ErrorTable>(makeBaseCheck());
  return table;
}

std::shared_ptr<const ErrorTable> ErrorTables::probe() {
  static const auto table = std::make_shared<const ErrorTable>(makeProbe());
  return table;
}

std::shared_ptr<const ErrorTable> ErrorTables::upload() {
  static const auto table = std::make_shared<const ErrorTable>(makeUpload());
  return table;
}

ErrcodeRow ErrorTables::row(std::vector<std::int64_t> codes, ErrorClass raised, TextSpec message) {
  ErrcodeRow r;
  r.codes = std::move(codes);
  r.raised = raised;
  r.message = std::move(message);
  return r;
}

ReactionRow ErrorTables::alert(ErrorClass caught, TextSpec message, std::string title, std::string button) {
  ReactionRow r;
  r.caught = caught;
  r.message = std::move(message);
  r.title = std::move(title);
  r.cancelButton = std::move(button);
  return r;
}

ReactionRow ErrorTables::notice(ErrorClass caught, TextSpec message) {
  ReactionRow r;
  r.caught = caught;
  r.show = Presentation::Notice;
  r.message = std::move(message);
  return r;
}

ReactionRow ErrorTables::nothing(ErrorClass caught) {
  ReactionRow r;
  r.caught = caught;
  r.show = Presentation::Nothing;
  return r;
}

ReactionRow ErrorTables::passwordOffer(ErrorClass caught, std::string message) {
  ReactionRow r = alert(caught, TextSpec::fixed(std::move(message)), "登录失败", "否");
  r.otherButton = "是";
  r.offersPasswordChange = true;
  return r;
}
