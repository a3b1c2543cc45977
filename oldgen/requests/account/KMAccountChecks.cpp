#include "oldgen/requests/account/KMAccountChecks.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/TextPlaceholders.h"
#include "common/request/RequestTableCheck.h"
#include "oldgen/request/KMBaseRequest.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"

namespace {

using C = ErrorClass;

ErrcodeRow fixedRow(std::vector<std::int64_t> codes, ErrorClass raised, const char* text) {
  return ErrorTables::row(std::move(codes), raised, TextSpec::fixed(text));
}

// The locked account: minutes of "detail"."remainlockTime", else an hour.
TextSpec lockedAccountText() {
  return TextSpec::composed([](const TextInputs& in) {
    return fillTextPlaceholders(in.localize("账号已被锁定，锁定后的%@内无法登录，请稍后重试"),
                                {ErrorTables::remainLockTimeText(in, true)});
  });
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
  TextSpec locked = lockedAccountText();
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
  // A server that answered a sign-in without a session did not fail to connect.
  t.unreadableAnswerRow = fixedRow({}, C::KMRequestServerInternalErrorException, ErrorTables::kSignInFailedText);
  return t;
}

// ---- the account requests' family

constexpr const char* kHasUserMessage = "hasUserMessage";

ReactionRow withSignOut(ReactionRow r, SignOutKind kind) {
  r.signOut = kind;
  return r;
}

ReactionRow onlyWhen(ReactionRow r, ReactionCondition c) {
  r.when = std::move(c);
  return r;
}

ErrcodeRow signingOutFirst(ErrcodeRow r, SignOutKind kind) {
  r.before = kind;
  return r;
}

// A missing file, told unless the request was for a download or an opening.
std::vector<ReactionRow> fileNotExistUnlessFetching() {
  return {onlyWhen(ErrorTables::nothing(C::KMRequestFileNotExistException),
                   ReactionCondition::requestFlagIn({"mutilDownload", "download", "open"})),
          ErrorTables::alert(C::KMRequestFileNotExistException)};
}

// The long form every member but the outside web application's varies: the
// account template, where 401001 always signs out and raises, 401004 logs no
// device out, a time-out reads "您的请求已超时" over any connection, and
// every alert is on the old alert view. A missing file and the three
// password notices end in the general alert.
ErrorTable makeLongForm() {
  ErrorTable t = ErrorTables::account()
                     ->withoutCodes({400003, 401001, 401004})
                     .withRows({ErrorTables::row({400003}, C::KMRequestLoginInfoException),
                                signingOutFirst(fixedRow({401001}, C::KMRequestLoginInfoException,
                                                         "账户已失效或过期,请重新登录"),
                                                SignOutKind::IPDisabled),
                                fixedRow({401004}, C::KMRequestLoginInfoException, "账户已被禁用，请联系管理员")});
  t.timeoutOverAnyConnection = true;
  t.alertView = AlertView::SingleAlertView;
  return t;
}

// The user record's: the wrong password and the password offers as the base
// shows them, a missing file quiet while fetching, and a failed connection
// or a server failure told only where the caller's tag asks for it.
ErrorTable makeUserAccountMessage() {
  std::vector<ReactionRow> tagged;
  for (ErrorClass c : {C::KMConnectionFailedException, C::KMRequestServerInternalErrorException}) {
    tagged.push_back(onlyWhen(ErrorTables::notice(c), ReactionCondition::requestFlagIn({"userMessage"})));
    tagged.push_back(onlyWhen(ErrorTables::notice(c),
                              ReactionCondition::all({ReactionCondition::requestFlagIn({"userMessageController"}),
                                                      ReactionCondition::argumentIs(kHasUserMessage, 0)})));
    tagged.push_back(ErrorTables::nothing(c));
  }
  return makeLongForm()
      .withReactions(ErrorTables::passwordReactions())
      .withReactions(fileNotExistUnlessFetching())
      .withReactions(std::move(tagged))
      .named("KMGetUserAccountMessageRequest");
}

// The ticket sign-in's: a server failure in the server's words.
ErrorTable makeUnitCertify() {
  return makeLongForm()
      .withoutCodes({500001})
      .withRows({ErrorTables::row({500001}, C::KMRequestServerInternalErrorException)})
      .named("KMUnitCertifyRequest");
}

// The image code's, on the new alert view and the new store's texts: 401001
// only while signed in and without a sign-out, the sign-in's own texts for
// wrong passwords, disabled devices, locked accounts and the IP range, and
// no sign-out for 401011, 401031, 401033 and 404027 (401004 logs the device
// out instead).
ErrorTable makeGetVcode() {
  ErrcodeRow expired = fixedRow({401001}, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录");
  expired.rule = RaiseRule::WhileSignedIn;
  expired.textOnlyWhenRaised = true;
  ErrcodeRow disabledDevice = signingOutFirst(
      fixedRow({401009}, C::KMRequestDeviceInfoException, "登录失败，本设备已被当前账号禁用"), SignOutKind::InvalidDevice);
  disabledDevice.field = MessageField::DeviceMessage;
  TextSpec locked = lockedAccountText();
  ErrorTable t =
      makeLongForm()
          .withoutCodes({401001, 401004, 401009, 401020, 401033})
          .withRows({
              expired,
              signingOutFirst(fixedRow({401004}, C::KMRequestLoginInfoException, "账户已被禁用，请联系管理员"),
                              SignOutKind::InvalidDevice),
              disabledDevice,
              ErrorTables::row({401020}, C::KMRequestLoginInfoException, locked),
              fixedRow({401033}, C::KMRequestAdminHasDisabledTheClientLogin, "管理员已禁止此类客户端登录"),
          })
          .withoutReactions({C::KMRequestLoginAccountOnlyBoundedDevice, C::KMRequestIPDisabled,
                             C::KMRequestInsufficientSystemResourcesException})
          .withReactions({
              ErrorTables::alert(C::KMRequestLoginInvalidAccountPasswordException, TextSpec::fixed("账号或密码不正确")),
              ErrorTables::alert(C::KMRequestLoginAccountOnlyBoundedDevice,
                                 TextSpec::fixed("当前设备无法登录，请使用绑定的设备登录或联系管理员")),
              ErrorTables::alert(C::KMRequestIPDisabled, TextSpec::fixed("您受到IP网段限制，无法登录，\n请联系管理员")),
              ErrorTables::notice(C::KMRequestInsufficientSystemResourcesException),
          })
          .withReactions(fileNotExistUnlessFetching())
          .named("KMGetVcodeRequest");
  t.alertView = AlertView::PXDSingleAlertView;
  return t;
}

// The security device's: the long form as it stands.
ErrorTable makeSecondSecurityDeviceCertify() {
  return makeLongForm().named("KMSecondSecurityDeviceCertifyRequest");
}

// The sign-out's: 400003, 401031 and 404027 end as a success would, a failed
// connection and a server failure show nothing; it leaves the live list.
ErrorTable makeLogoutAccount() {
  ErrorTable t = makeLongForm()
                     .withoutCodes({400003, 401031, 404027})
                     .withRows({ErrorTables::quietRow({400003, 401031, 404027}, TextSpec::serverMessage())})
                     .withReactions(ErrorTables::passwordReactions())
                     .withReactions(fileNotExistUnlessFetching())
                     .withReactions({ErrorTables::nothing(C::KMConnectionFailedException),
                                     ErrorTables::nothing(C::KMRequestServerInternalErrorException)})
                     .named("KMLogoutAccountRequest");
  t.removesRequestFromLiveList = true;
  return t;
}

// The terms consent's: the permission, comment and link codes, the missing
// file in its own words, the frozen account and the server failure left to
// the default, a failed connection in the one-second notice box; it leaves
// the live list.
ErrorTable makeAgreeUserAgreement() {
  ReactionRow box = ErrorTables::noticeBox(C::KMConnectionFailedException);
  box.message = TextSpec::reason(true);
  ErrorTable t = ErrorTables::withPermissionAndLinkCodes(makeLongForm().withReactions(ErrorTables::passwordReactions()))
                     .withoutReactions({C::KMConnectionFailedException})
                     .withReactions({box})
                     .named("KMAgreeUserAgreementRequest");
  t.removesRequestFromLiveList = true;
  return t;
}

// The outside web application's short form: no status and no "errmsg" are
// read, a platform error's code goes to the rows as a server's would (none,
// or 0, is nothing), and every code without a row says the jump failed. The
// expiry and the identity-card closure end in "确定"; frozen accounts and
// server failures are notices.
ErrorTable makeGetExtAppInfo() {
  ErrorTable t = ErrorTables::account()
                     ->withoutCodes({400003, 401001, 401003, 401004, 401006, 401012, 401013, 401014, 401015, 401017,
                                     401020, 401036, 403047, 404006})
                     .withRows({signingOutFirst(fixedRow({401001}, C::KMRequestLoginInfoException,
                                                         "账户已失效或过期,请重新登录"),
                                                SignOutKind::IPDisabled)})
                     .withoutReactions({C::KMRequestInsufficientSystemResourcesException})
                     .withReactions({
                         ErrorTables::alert(C::KMRequestLoginInfoException, TextSpec::reason(), "提示", "确定"),
                         ErrorTables::notice(C::KMRequestServerAccountHaveFrozenException),
                         ErrorTables::notice(C::KMRequestServerFileCreatorHaveFrozenException),
                         withSignOut(ErrorTables::notice(C::KMRequestInsufficientSystemResourcesException,
                                                         TextSpec::reason(true)),
                                     SignOutKind::LogoutWithoutClearCache),
                     })
                     .named("KMGetExtAppInfoRequest");
  t.reading = AnswerReading::ErrorCode;
  t.storesServerMessage = false;
  t.otherCodes = fixedRow({}, C::KMRequestLoginInfoException, "跳转失败");
  t.otherCodes.field = MessageField::ReasonOnly;
  t.alertView = AlertView::SingleAlertView;
  return t;
}

// The password change's: the old rows with the locked account's minutes,
// the wrong password in the fixed text and the three password offers; it
// leaves the live list on every way out.
ErrorTable makeChangeLoginPassword() {
  ErrorTable t = ErrorTables::oldSynchronous()
                     ->withoutCodes({401020})
                     .withRows({ErrorTables::row({401020}, C::KMRequestLoginInfoException, lockedAccountText())})
                     .withReactions({ErrorTables::alert(C::KMRequestLoginInvalidAccountPasswordException,
                                                        TextSpec::fixed("账号或密码不正确"))})
                     .named("KMChangeLoginPasswordRequest");
  t.removesRequestFromLiveList = true;
  return t;
}

// The revocation's: nobody waits for it, so a failure without an answer,
// 401001 (after its sign-out), 401004, 401006, 401020, 401031, 404027 and a
// code of no row are not told; the password notices take the general alert.
// The check leaves it on the live list (its run takes it off).
ErrorTable makeAuthRemove() {
  return ErrorTables::withQuietAcknowledgement(makeAccount())
      .withRows({ErrorTables::quietRow({401004}, TextSpec::fixed("账户已被禁用，请联系管理员")),
                 ErrorTables::quietRow({401006}, TextSpec::fixed("账号或密码不正确")),
                 ErrorTables::quietRow({401020}, lockedAccountText())})
      .withOtherCodes(ErrorTables::quietRow({}, TextSpec::serverMessage()))
      .named("KMAuthRemoveRequest");
}

AccountMemberCheck memberCheck(ErrorTable table, StoreGeneration textStore = StoreGeneration::Old) {
  return {std::make_shared<const ErrorTable>(std::move(table)), textStore};
}

}  // namespace

const AccountMemberCheck& KMAccountChecks::member(AccountMember member) {
  static const AccountMemberCheck members[] = {
      memberCheck(makeUserAccountMessage()),
      memberCheck(makeUnitCertify()),
      memberCheck(makeGetVcode(), StoreGeneration::New),
      memberCheck(makeSecondSecurityDeviceCertify()),
      memberCheck(makeLogoutAccount()),
      memberCheck(makeAgreeUserAgreement()),
      memberCheck(makeGetExtAppInfo()),
      memberCheck(makeChangeLoginPassword()),
      memberCheck(makeAuthRemove()),
  };
  return members[static_cast<std::size_t>(member)];
}

ErrorDecision KMAccountChecks::check(AccountMember member, KMBaseRequest& request, const std::optional<ns::Data>& data,
                                     const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  const AccountMemberCheck& m = KMAccountChecks::member(member);
  RequestTableCheck::Generation generation;
  generation.store = m.textStore;
  generation.baseKind = "KMBaseRequest";
  generation.performer = KMBaseRequest::performer();
  generation.liveList = KMRequestManager::sharedManager().get();
  RequestTableCheck::Context context;
  if (member == AccountMember::UserAccountMessage) {
    context.arguments.set(kHasUserMessage, KMData::sharedInstance()->userMessage() ? 1 : 0);
  }
  return RequestTableCheck::check(request, generation, m.table, data, response, error, context);
}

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
