#include "oldgen/requests/account/KMAccountChecks.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"

namespace {

using C = ErrorClass;

ErrcodeRow fixedRow(std::vector<std::int64_t> codes, ErrorClass raised, const char* text) {
  return ErrorTables::row(std::move(codes), raised, TextSpec::fixed(text));
}

ErrorTable makeAccount() {
  ErrorTable t = ErrorTables::oldSynchronous()
                     ->withoutReactions({C::KMRequestLoginInvalidAccountPasswordException,
                                         C::KMRequestLoginNoticeChangeInitPasswordException,
                                         C::KMRequestLoginNoticeChangeInvalidPasswordException,
                                         C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                                         C::KMRequestFileNotExistException})
                     .named("oldAccount");
  t.removesRequestFromLiveList = false;
  return t;
}

ErrorTable makeSignIn() {
  ErrcodeRow disabledDevice =
      fixedRow({401009}, C::KMRequestDeviceInfoException, "登录失败，本设备已被当前账号禁用");
  disabledDevice.field = MessageField::DeviceMessage;
  disabledDevice.before = SignOutKind::InvalidDevice;
  TextSpec locked = TextSpec::composed([](const TextInputs& in) {
    return fillTextPlaceholders(in.localize("账号已被锁定，锁定后的%@内无法登录，请稍后重试"),
                                {ErrorTables::remainLockTimeText(in, true)});
  });
  ErrorTable t =
      ErrorTables::oldSynchronous()
          ->withoutCodes({401001, 401009, 401020, 401033})
          .withRows({
              fixedRow({401001}, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录"),
              disabledDevice,
              ErrorTables::row({401020}, C::KMRequestLoginInfoException, locked),
              fixedRow({401033}, C::KMRequestAdminHasDisabledTheClientLogin, "管理员已禁止此类客户端登录"),
              fixedRow({401037}, C::KMRequestLoginInfoException, "请输入验证码"),
              fixedRow({401038}, C::KMRequestLoginInfoException, "验证码已过期，请重新输入"),
              fixedRow({401039}, C::KMRequestLoginInfoException, "验证码不正确，请重新输入"),
          })
          .named("oldSignIn");
  // The sign-in's own reactions: its wrong-password text, the IP range and
  // bound device told without a sign-out.
  t.reactions = ErrorTables::signInFrame()
                    ->withoutReactions({C::KMRequestIPDisabled, C::KMRequestLoginAccountOnlyBoundedDevice})
                    .withReactions({
                        ErrorTables::alert(C::KMRequestIPDisabled, TextSpec::fixed("您受到IP网段限制，无法登录，\n请联系管理员")),
                        ErrorTables::alert(C::KMRequestLoginAccountOnlyBoundedDevice,
                                           TextSpec::fixed("当前设备无法登录，请使用绑定的设备登录或联系管理员")),
                    })
                    .reactions;
  std::vector<ReactionRow> offers = ErrorTables::passwordReactions();
  offers.erase(offers.begin());  // the wrong password keeps the frame's text
  t = t.withReactions(std::move(offers));
  t.removesRequestFromLiveList = false;
  return t;
}

}  // namespace

std::shared_ptr<const ErrorTable> KMAccountChecks::signIn() {
  static const auto table = std::make_shared<const ErrorTable>(makeSignIn());
  return table;
}

std::shared_ptr<const ErrorTable> KMAccountChecks::account() {
  static const auto table = std::make_shared<const ErrorTable>(makeAccount());
  return table;
}

std::shared_ptr<const ErrorTable> KMAccountChecks::serverConfig() {
  static const auto table = [] {
    ErrorTable t = makeAccount().named("oldServerConfig");
    t.networkAvailableFirst = true;
    t.timeoutMarksNetworkDown = true;
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return table;
}

std::shared_ptr<const ErrorTable> KMAccountChecks::silentConnection() {
  static const auto table = std::make_shared<const ErrorTable>(
      makeAccount().withReactions({ErrorTables::nothing(C::KMConnectionFailedException)}).named("oldSilentConnection"));
  return table;
}

std::shared_ptr<const ErrorTable> KMAccountChecks::deviceOperation() {
  static const auto table =
      std::make_shared<const ErrorTable>(ErrorTables::withQuietAcknowledgement(makeAccount()).named("oldDeviceOperation"));
  return table;
}

std::shared_ptr<const ErrorTable> KMAccountChecks::oemConfig() {
  static const auto table = std::make_shared<const ErrorTable>(
      ErrorTables::withPermissionAndLinkCodes(*ErrorTables::oldSynchronous())
          .withoutReactions({C::KMConnectionFailedException})
          .withReactions({ErrorTables::noticeBox(C::KMConnectionFailedException)})
          .named("oldOemConfig"));
  return table;
}
