/*
 * Builds the tables that turn server error codes into error classes, and those classes into what
 * the user sees and what a running batch does next. Code rows name the class to raise; reaction
 * rows name the class they catch and an alert, a notice or silence. Small helpers take a row by
 * value, change it and hand it back, so their calls nest. Larger tables copy a finished one and
 * drop or add rows. Where several reactions catch one class, the conditional ones stand ahead of
 * the general one, and edits must keep that order. Fixed tables live in function-local statics,
 * shared as const.
 */
#include "common/errors/ErrorTables.h"

#include "common/errors/TextPlaceholders.h"

namespace {

using C = ErrorClass;

// Shared by the base, upload and batch reactions for KMRequestIPDisabled. The 401031 row in
// makeSignIn() has its own wording, without "继续", so a change here does not reach that table.
constexpr const char* kIPRangeText = "您受到IP网段限制，无法继续登录，\n请联系管理员";
// The 401011 row in makeSignIn() repeats this sentence as a literal, so a new wording has to be
// entered in both places.
constexpr const char* kBoundDeviceText = "当前设备无法登录，请使用绑定的设备登录或联系管理员";

// Leaving out `before` keeps it nullopt, which gives a row without a sign-out. Passing a kind has
// the same effect as wrapping the row in before().
ErrcodeRow fixedRow(std::vector<std::int64_t> codes, ErrorClass raised, std::string text,
                    std::optional<SignOutKind> before = std::nullopt) {
  ErrcodeRow r = ErrorTables::row(std::move(codes), raised, TextSpec::fixed(std::move(text)));
  r.before = before;
  return r;
}

// On a code row, `before` holds one sign-out kind, and a second call overwrites the first. The
// field of the same name on a ReactionRow is a list of batch steps, filled by firstly().
ErrcodeRow before(ErrcodeRow r, SignOutKind kind) {
  r.before = kind;
  return r;
}

// Ties the sign-out to the reaction, not to the code. In the base table the 401031 row carries no
// sign-out itself; the reaction that catches KMRequestIPDisabled does.
ReactionRow withSignOut(ReactionRow r, SignOutKind kind) {
  r.signOut = kind;
  return r;
}

// The probe and upload tables use several of the same reactions without this mark, so copying a
// row from one table to another also changes whether its result counts as data.
ReactionRow returningData(ReactionRow r) {
  r.resultIsData = true;
  return r;
}

// Overwrites the row's condition. A row that already has one, such as those from skippable(), must
// go through onlyWhen() instead, or its first condition is lost.
ReactionRow when(ReactionRow r, ReactionCondition c) {
  r.when = std::move(c);
  return r;
}

// The status class: maintenance for 502, a general text otherwise.
std::vector<ReactionRow> statusCodeReactions() {
  // Both rows catch the same class and the second has no condition, so swapping them would let the
  // general text answer a 502 as well. In this order a 503 fails the first condition and takes the
  // second row.
  return {when(ErrorTables::alert(C::KMConnectionStatusCodeException, TextSpec::fixed("服务器正在维护，请稍后再试")),
               ReactionCondition::statusCodeIs(502)),
          ErrorTables::alert(C::KMConnectionStatusCodeException, TextSpec::fixed("服务器状态异常，请稍后重试"))};
}

// Returns a fresh table by value, so the tables derived from it can drop and replace rows without
// touching the shared one in base().
ErrorTable makeBase() {
  ErrorTable t;
  t.name = "base";

  // 400003 raises its class unless the request is of the kind named here. The old synchronous
  // table has the same rule with a different request name, so a renamed request affects one of the
  // two.
  ErrcodeRow logout = ErrorTables::row({400003}, C::KMRequestLoginInfoException);
  logout.rule = RaiseRule::UnlessRequestKind;
  logout.requestKind = "PXDLogoutAccountRequest";

  // While signed in, 401001 raises its class. Signed out, nothing is raised and the result counts
  // as data.
  ErrcodeRow expired = fixedRow({401001}, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录",
                                SignOutKind::IPDisabled);
  expired.rule = RaiseRule::WhileSignedIn;
  expired.unraisedResultIsData = true;
  // Signed out, the row stores no text of its own.
  expired.textOnlyWhenRaised = true;

  // The text goes into the device message, and the KMRequestDeviceInfoException reaction takes its
  // text from there through TextSpec::deviceMessage(). Field and reaction must change together, or
  // the alert would read a field this row did not fill.
  ErrcodeRow disabledDevice =
      fixedRow({401009}, C::KMRequestDeviceInfoException, "本设备已被当前账号禁用，将退出登录", SignOutKind::InvalidDevice);
  disabledDevice.field = MessageField::DeviceMessage;
  // Class and field are the same as for 401009, so the reaction is the same too. The difference
  // lies in the text and in the sign-out kind, InvalidDeviceErase.
  ErrcodeRow erased =
      fixedRow({401010}, C::KMRequestDeviceInfoException, "远程擦除数据成功，请重新登录", SignOutKind::InvalidDeviceErase);
  erased.field = MessageField::DeviceMessage;

  // The rows prepared above are copied into this list, so changes to their rule or field have to
  // be finished before the assignment.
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
      before(ErrorTables::row({401051}, C::KMRequestLoginInfoException,
                              TextSpec::fixedByOldStore("管理员已关闭身份证号登录，请重新登录")),
             SignOutKind::IPDisabled),
      ErrorTables::row({403047}, C::KMRequestLoginInfoException),
      fixedRow({403171}, C::KMRequestServerAccountHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
      fixedRow({403172}, C::KMRequestServerFileCreatorHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
      ErrorTables::row({404006}, C::KMRequestFileNotExistException),
      fixedRow({404027}, C::KMRequestInsufficientSystemResourcesException, "服务器资源不足，无法访问"),
      ErrorTables::serverInternalErrorRow(),
  };
  // The empty code list marks a row that belongs to no particular code. A code without a row, say
  // 401099, gets this general class.
  t.otherCodes = ErrorTables::row({}, C::KMRequestLoginInfoException);

  t.reactions = ErrorTables::passwordReactions();
  // Reactions are appended in groups: password, these three, the status pair, then the rest.
  // Splicing the pair in whole keeps its 502 row in front.
  std::vector<ReactionRow> shown = {
      ErrorTables::alert(C::KMChangeNewPasswordException),
      ErrorTables::alert(C::KMRequestDeviceInfoException, TextSpec::deviceMessage()),
      ErrorTables::notice(C::KMConnectionFailedException),
  };
  for (ReactionRow& r : shown) t.reactions.push_back(std::move(r));
  // The vector returned by the call lives until the loop ends, so its rows can be moved out
  // through the non-const reference.
  for (ReactionRow& r : statusCodeReactions()) t.reactions.push_back(std::move(r));
  // KMRequestFileNotExistException has two rows here. A request flagged mutilDownload, download or
  // open meets the silent one first and its result counts as data; a request without those flags
  // falls to the alert after it.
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
  // Exceptions without a reaction of their own get a default row, the same starting point that
  // alert() fills in.
  t.otherException = ReactionRow{};
  return t;
}

// The old generation's base rows and reactions, told as the new base's with
// the rows in which the two differ.
ErrorTable makeOldSynchronous() {
  // The rule is that of the base row for 400003; the exempt request kind is what differs.
  ErrcodeRow logout = ErrorTables::row({400003}, C::KMRequestLoginInfoException);
  logout.rule = RaiseRule::UnlessRequestKind;
  logout.requestKind = "KMLogoutAccountRequest";
  // The four codes are dropped before their replacements come in. Here 401001 has the default rule
  // instead of WhileSignedIn, 401004 carries no sign-out where the base has InvalidDevice, and
  // 401051 uses TextSpec::fixed where the base uses fixedByOldStore. The two classes at the end
  // lose their reactions.
  ErrorTable t =
      makeBase()
          .withoutCodes({400003, 401001, 401004, 401051})
          .withRows({logout,
                     fixedRow({401001}, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录",
                              SignOutKind::IPDisabled),
                     fixedRow({401004}, C::KMRequestLoginInfoException, "账户已被禁用，请联系管理员"),
                     fixedRow({401051}, C::KMRequestLoginInfoException, "管理员已关闭身份证号登录，请重新登录",
                              SignOutKind::IPDisabled)})
          .withoutReactions({C::KMConnectionStatusCodeException, C::KMRequestProductionException})
          .named("oldSynchronous");
  t.timeoutOverAnyConnection = true;
  return t;
}

// Has no code rows, since its reading is TransportOnly. A connection failure with an empty reason
// is passed over in silence; that conditional row has to stay ahead of the notice for the same
// class.
ErrorTable makeBaseCheck() {
  ErrorTable t;
  t.name = "baseCheck";
  t.reading = AnswerReading::TransportOnly;
  t.reactions = {when(ErrorTables::nothing(C::KMConnectionFailedException), ReactionCondition::emptyReason()),
                 ErrorTables::notice(C::KMConnectionFailedException)};
  return t;
}

// Keeps the base's code rows apart from three codes, but none of its reactions. A code added to
// makeBase() therefore arrives here as well, while a new base reaction does not.
ErrorTable makeProbe() {
  ErrorTable t = makeBase().withoutCodes({401011, 401031, 404027}).named("probe");
  t.networkAvailableFirst = true;
  t.timeoutMarksNetworkDown = true;
  // Assigning instead of appending throws the base reactions away, among them the password offers
  // and the sign-outs for 401011, 401031 and 404027. Of the reactions listed here, the one for a
  // changed network signs out. otherException stays as makeBase() set it.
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

// Starts from an empty table, not from makeBase(), so a code or reaction added to the base has to
// be added here separately if uploads need it.
ErrorTable makeUpload() {
  ErrorTable t;
  t.name = "upload";
  t.reading = AnswerReading::Upload;
  t.storesServerMessage = false;
  t.connectionFailedName = "提示";

  // Text, rule and sign-out match the base row for 401001, but the mark that makes the unraised
  // result data is not set here.
  ErrcodeRow expired = fixedRow({401001}, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录",
                                SignOutKind::IPDisabled);
  expired.rule = RaiseRule::WhileSignedIn;
  // 501002 raises nothing and has no text, and the row applies when there was no transport error.
  // The class is filled in because row() asks for one; under RaiseRule::Never it has no effect.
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

  // These alerts take their words from the reaction, not from the server. For example, 403001
  // raises KMRequestNotSpaceQuotaException through a row without text, and the reaction then shows
  // "上传失败，配额空间不足".
  auto uploadAlert = [](ErrorClass c, const char* text) {
    return ErrorTables::alert(c, TextSpec::fixed(text), "提示", "确定");
  };
  // A connection failure is an alert in this table, where the base, probe and sign-in tables give
  // a notice.
  t.reactions = {
      uploadAlert(C::KMRequestFileNotExistException, "上传失败，目标文件夹不存在"),
      uploadAlert(C::KMRequestNotHandleAuthorizationException, "无法上传，您的访问权限不足"),
      uploadAlert(C::KMRequestNotSpaceQuotaException, "上传失败，配额空间不足"),
      ErrorTables::alert(C::KMConnectionFailedException, TextSpec::reason(true)),
  };
  for (ReactionRow& r : statusCodeReactions()) t.reactions.push_back(std::move(r));
  // The rows for 401031, 404027 and 401011 carry no sign-out themselves; it comes from the last
  // three reactions here. Removing one of them would also remove that sign-out.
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
  // Starts from the default row so that the title is the single thing changed for unlisted
  // exceptions.
  t.otherException = ReactionRow{};
  t.otherException.title = "未知错误";
  return t;
}

// The code rows stay and just the reactions go: 401003 still raises
// KMRequestLoginInvalidAccountPasswordException, but this table no longer has a reaction for it.
// Both file-not-exist rows, the silent one and the alert, are removed by naming their class once.
ErrorTable makeAccount() {
  ErrorTable t = makeBase()
                     .withoutReactions({C::KMRequestLoginInvalidAccountPasswordException,
                                        C::KMRequestLoginNoticeChangeInitPasswordException,
                                        C::KMRequestLoginNoticeChangeInvalidPasswordException,
                                        C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                                        C::KMRequestFileNotExistException, C::KMConnectionStatusCodeException,
                                        C::KMRequestProductionException})
                     .named("account");
  t.removesRequestFromLiveList = false;
  return t;
}

// Has a general row for codes but no list of its own. makeSignIn() supplies the rows and keeps the
// reactions set here, so a change to this list reaches the four sign-in tables too.
ErrorTable makeSignInFrame() {
  ErrorTable t;
  t.name = "signInFrame";
  t.removesRequestFromLiveList = false;
  t.otherCodes = ErrorTables::row({}, C::KMRequestLoginInfoException);
  // The three classes that offer a password change are missing on purpose from this list's
  // callers' view: makeSignIn() adds them with the wording for its screen. The last two classes
  // are raised by rows that makeSignIn() supplies.
  t.reactions = {
      ErrorTables::alert(C::KMRequestLoginInvalidAccountPasswordException, TextSpec::fixed("账号或密码不正确")),
      ErrorTables::alert(C::KMChangeNewPasswordException),
      ErrorTables::alert(C::KMRequestDeviceInfoException, TextSpec::deviceMessage()),
      ErrorTables::notice(C::KMConnectionFailedException),
      ErrorTables::alert(C::KMRequestLoginInfoException),
      ErrorTables::alert(C::KMRequestAdminHasDisabledTheClientLogin),
      when(ErrorTables::nothing(C::KMRequestFileNotExistException),
           ReactionCondition::requestFlagIn({"mutilDownload", "download", "open"})),
      ErrorTables::alert(C::KMRequestFileNotExistException),
      ErrorTables::alert(C::KMRequestIPDisabled),
      ErrorTables::notice(C::KMRequestInsufficientSystemResourcesException),
      ErrorTables::alert(C::KMRequestLoginAccountOnlyBoundedDevice),
      withSignOut(ErrorTables::alert(C::KMRequestNetWorkChangedLoginAgainException),
                  SignOutKind::LogoutWithoutClearCache),
      ErrorTables::notice(C::KMRequestServerInternalErrorException),
      ErrorTables::notice(C::KMRequestDualFactorException),
      ErrorTables::notice(C::KMRequestModifiedPwdException),
  };
  t.otherException = ReactionRow{};
  return t;
}

// One text for each screen.
TextSpec byScreen(bool isLoginPage, const char* signInScreen, const char* codeScreen) {
  return TextSpec::fixed(isLoginPage ? signInScreen : codeScreen);
}

// The text, with "验证失败，" in front on the code screen.
TextSpec prefixedOnCodeScreen(bool isLoginPage, const char* text) {
  // On the code screen the text becomes a lookup key, translated when the message is composed. It
  // must be passed exactly as the key reads, without the prefix.
  return isLoginPage ? TextSpec::fixed(text) : ErrorTables::withFailedCheckPrefix(text);
}

// The four variants list the same codes. The flags change the wording, and for 401003 and 401037
// they also decide whether anything is raised, so a new code needs a look at both screens.
ErrorTable makeSignIn(bool isLoginPage, bool isSms) {
  constexpr const char* kSmsServerDown = "管理员已开启短信身份验证，但短信服务器异常，无法发送验证码，请联系管理员";
  constexpr const char* kCodeSendFailed = "发送失败，可能短信服务器未正常启用，请联系管理员";
  constexpr const char* kFactorMisconfigured = "多因子认证服务配置错误，请联系管理员";

  // Rows that name no text show the server's message, for example 401013 and 404006.
  auto row = [](std::vector<std::int64_t> codes, ErrorClass raised, TextSpec text = TextSpec::serverMessage()) {
    return ErrorTables::row(std::move(codes), raised, std::move(text));
  };
  // Capturing `row` by reference holds because this lambda is used within the call alone. The
  // composed texts below outlive the call, so they capture by value.
  auto fixed = [&](std::vector<std::int64_t> codes, ErrorClass raised, const char* text) {
    return row(std::move(codes), raised, TextSpec::fixed(text));
  };
  // Needed for the rows that raise KMRequestDeviceInfoException, whose reaction in
  // makeSignInFrame() reads the device message.
  auto device = [](ErrcodeRow r) {
    r.field = MessageField::DeviceMessage;
    return r;
  };
  auto logged = [](ErrcodeRow r, const char* line) {
    r.logLine = line;
    return r;
  };
  // Told as a toast, then the code screen goes back to the sign-in screen.
  auto backToSignIn = [](std::vector<std::int64_t> codes, const char* text) {
    // A quiet row raises nothing, so no reaction of the table is looked up; the notice it should
    // show travels with the row. The follow-ups are listed with the clearing ahead of the change
    // of screen.
    ErrcodeRow r = ErrorTables::quietRow(std::move(codes), TextSpec::fixed(text),
                                         ErrorTables::notice(C::KMRequestLoginInfoException));
    r.followUps = {"clearAuthway", "goToLoginController"};
    return r;
  };

  // Unlike the base row for 401001, this one has no sign-out and does not turn the unraised result
  // into data.
  ErrcodeRow expired = fixed({401001}, C::KMRequestLoginInfoException, "账户已失效或过期,请重新登录");
  expired.rule = RaiseRule::WhileSignedIn;
  expired.textOnlyWhenRaised = true;

  // On the sign-in page the class is raised and the frame's alert says "账号或密码不正确". On the code
  // screen nothing is raised; the user gets the notice and goes back to enter the password again.
  ErrcodeRow wrongPassword =
      isLoginPage ? row({401003}, C::KMRequestLoginInvalidAccountPasswordException)
                  : backToSignIn({401003}, "验证失败，您的账号密码可能被修改，请返回登录重试");

  // The prefix is a separate localized piece put into the sentence's placeholder. If both strings
  // come back untranslated, the code screen shows "验证失败，您登录的账户已被禁用，请联系管理员".
  TextSpec disabledAccount =
      isLoginPage ? TextSpec::fixed("账户已被禁用，请联系管理员") : TextSpec::composed([](const TextInputs& in) {
        return fillTextPlaceholders(in.localize("%@您登录的账户已被禁用，请联系管理员"), {in.localize("验证失败，")});
      });

  // Composed at display time, because the duration comes from the answer at hand. With a
  // remainlockTime of 30 and untranslated strings, the sign-in page says "账号已被锁定，30分钟内无法登录". The
  // code screen has two placeholders, so the prefix must stay first in the list and the duration
  // second. The flag is captured by value since the table outlives this call.
  TextSpec locked = TextSpec::composed([isLoginPage](const TextInputs& in) {
    std::string duration = ErrorTables::remainLockTimeText(in, true);
    if (isLoginPage) {
      return fillTextPlaceholders(in.localize("您输入错误次数超过限制，账号已被锁定，%@内无法登录，请稍后重试。"), {duration});
    }
    return fillTextPlaceholders(in.localize("%@您登录的账号已被锁定，锁定后的%@内无法登录，请稍后重试"),
                                {in.localize("验证失败，"), duration});
  });

  // The prompt is the same either way. In the sms variant 401037 is quiet and raises nothing;
  // otherwise it raises KMRequestLoginInfoException and is alerted like other errors of that
  // class.
  ErrcodeRow smsCode = fixed({401037}, C::KMRequestLoginInfoException, "请输入验证码");
  if (isSms) smsCode = ErrorTables::quietRow({401037}, TextSpec::fixed("请输入验证码"));

  // The two causes are told apart on the sign-in page alone; on the code screen both read
  // kCodeSendFailed.
  TextSpec smsServerDown = byScreen(isLoginPage, kSmsServerDown, kCodeSendFailed);
  TextSpec misconfigured = byScreen(isLoginPage, kFactorMisconfigured, kCodeSendFailed);

  // The name shows which variant a table is: (true, false) gives "signIn", (false, true) gives
  // "signIn+codeScreen+sms".
  ErrorTable t = makeSignInFrame().named(std::string("signIn") + (isLoginPage ? "" : "+codeScreen") + (isSms ? "+sms" : ""));
  // One row can serve several codes: 401027 is handled as 401012, and six codes share
  // smsServerDown. 401066 and 401067 have the same class and text but need a row each, because the
  // log line belongs to the row.
  t.rows = {
      expired,
      wrongPassword,
      before(row({401004}, C::KMRequestLoginInfoException, disabledAccount), SignOutKind::InvalidDevice),
      fixed({401006}, C::KMRequestLoginInfoException, "账号或密码不正确"),
      before(device(row({401009}, C::KMRequestDeviceInfoException,
                        byScreen(isLoginPage, "登录失败，本设备已被当前账号禁用",
                                 "验证失败，您的账号被禁止登录当前设备，请联系管理员"))),
             SignOutKind::InvalidDevice),
      before(device(fixed({401010}, C::KMRequestDeviceInfoException, "远程擦除数据成功，请重新登录")),
             SignOutKind::InvalidDeviceErase),
      row({401011}, C::KMRequestLoginAccountOnlyBoundedDevice,
          prefixedOnCodeScreen(isLoginPage, "当前设备无法登录，请使用绑定的设备登录或联系管理员")),
      row({401012, 401027}, C::KMRequestLoginNoticeChangeInvalidPasswordException),
      row({401013}, C::KMRequestLoginNoticeChangeNoSecurityPasswordException),
      fixed({401014}, C::KMChangeNewPasswordException,
            "密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。"),
      fixed({401015}, C::KMChangeNewPasswordException,
            "密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。"),
      row({401017}, C::KMRequestLoginNoticeChangeInitPasswordException),
      row({401020}, C::KMRequestLoginInfoException, locked),
      row({401031}, C::KMRequestIPDisabled, prefixedOnCodeScreen(isLoginPage, "您受到IP网段限制，无法登录，\n请联系管理员")),
      fixed({401033}, C::KMRequestAdminHasDisabledTheClientLogin, "管理员已禁止此类客户端登录"),
      fixed({401035}, C::KMRequestModifiedPwdException, "新密码不能为初始密码"),
      fixed({401036}, C::KMRequestNetWorkChangedLoginAgainException, "您所在的网络环境已改变，请重新登录"),
      smsCode,
      fixed({401038}, C::KMRequestLoginInfoException, "验证码已过期，请重新输入"),
      fixed({401039}, C::KMRequestLoginInfoException, "验证码不正确，请重新输入"),
      row({401046, 401064, 403028, 404028, 404029, 404031}, C::KMRequestDualFactorException, smsServerDown),
      ErrorTables::identityCardSignInClosed(),
      fixed({401054}, C::KMRequestModifiedPwdException, "该邮箱未绑定"),
      fixed({401055}, C::KMRequestModifiedPwdException, "该手机号未绑定"),
      fixed({401056}, C::KMRequestDualFactorException, "验证码错误次数过多，请重新发送"),
      fixed({401057}, C::KMRequestDualFactorException, "动态密码不能为空，请重新输入"),
      fixed({401058}, C::KMRequestDualFactorException,
            "管理员已开启短信身份验证，您尚未绑定手机，无法发送验证码，请联系管理员"),
      fixed({401059}, C::KMRequestDualFactorException, "动态密码服务异常，请联系管理员"),
      backToSignIn({401060}, "发送失败，您绑定的手机号发生变更，请返回登录重试"),
      fixed({401061}, C::KMRequestDualFactorException, "动态密码不正确，请重新输入"),
      fixed({401062}, C::KMRequestDualFactorException, "动态密码已过期，请重新输入"),
      fixed({401063}, C::KMRequestDualFactorException, "动态密码错误次数过多，请重新获取"),
      logged(row({401066}, C::KMRequestDualFactorException, misconfigured), "401066"),
      logged(row({401067}, C::KMRequestDualFactorException, misconfigured), "401067"),
      row({403047}, C::KMRequestLoginInfoException),
      fixed({403171}, C::KMRequestServerAccountHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
      fixed({403172}, C::KMRequestServerFileCreatorHaveFrozenException, "无法执行上传操作，您的账号已被冻结"),
      row({404006}, C::KMRequestFileNotExistException),
      fixed({404023}, C::KMRequestModifiedPwdException, "发送失败，SMTP服务器不可用，请联系管理员"),
      fixed({404027}, C::KMRequestInsufficientSystemResourcesException, "服务器资源不足，无法访问"),
      fixed({404030}, C::KMRequestDualFactorException, "动态密码服务器未设置，请联系管理员"),
      fixed({500001}, C::KMRequestServerInternalErrorException, "无法连接服务器"),
  };
  // A server that answered a sign-in without a session did not fail to connect.
  t.unreadableAnswerRow = fixed({}, C::KMRequestServerInternalErrorException, ErrorTables::kSignInFailedText);

  // The password offers: the initial password's opens at once; the expired
  // and weak ones first leave the code screen when it is in front.
  t = t.withReactions({
      ErrorTables::passwordOffer(C::KMRequestLoginNoticeChangeInitPasswordException,
                                 "无法使用初始密码，是否立即修改密码？"),
      ErrorTables::passwordOfferOverCodeScreen(
          C::KMRequestLoginNoticeChangeInvalidPasswordException,
          isLoginPage ? "你的登录密码已失效，是否立即修改密码？" : "您的登录密码失效，无法通过验证，是否立即修改密码？"),
      ErrorTables::passwordOfferOverCodeScreen(
          C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
          isLoginPage ? "您的密码安全系数过低，是否立即修改密码？" : "您的登录密码安全系数过低，无法通过验证，是否立即修改密码？"),
  });
  return t;
}

// ---- batches of entries

ReactionRow onlyWhen(ReactionRow r, ReactionCondition c) {
  // Narrows the row instead of replacing its condition. A row that holds when a flag is 1, wrapped
  // with the folder condition, holds for folders with the flag at 1.
  r.when = ReactionCondition::all({std::move(c), r.when});
  return r;
}

ReactionRow afterwards(ReactionRow r, std::vector<BatchStep> steps) {
  // Appends, so with nested calls the steps of the inner call come first.
  r.after.insert(r.after.end(), steps.begin(), steps.end());
  return r;
}

ReactionRow firstly(ReactionRow r, std::vector<BatchStep> steps) {
  // Prepends: a row whose `before` is [B], wrapped with [A], ends up with [A, B]. With nested
  // calls the outermost one's steps therefore come first, the reverse of afterwards().
  steps.insert(steps.end(), r.before.begin(), r.before.end());
  r.before = std::move(steps);
  return r;
}

ReactionRow onButton(ReactionRow r, std::optional<std::size_t> index, std::vector<BatchStep> steps) {
  // Index 0 is the cancel button and 1 the other button, as dontShowAgain() uses them; nullopt
  // names no particular button. Rules are added without a check for an earlier one with the same
  // index.
  r.buttons.push_back(ButtonRule{index, std::move(steps)});
  return r;
}

ReactionRow silentGoingOn(ErrorClass caught, ReactionCondition c) {
  // Shows nothing but still needs the next step: without it the row would swallow the error and
  // give the batch no instruction to go on.
  return onlyWhen(afterwards(ErrorTables::nothing(caught), {BatchStep::next()}), std::move(c));
}

// Conditions made here and BatchStep::set() refer to batch values by the same strings, so renaming
// a value means changing both sides.
ReactionCondition batchIs(const char* name, std::int64_t value) { return ReactionCondition::batchValueIs(name, value); }

// Each reaction has to say how the batch continues. Connection and server failures end it,
// watermark notices let it go on, and a login-info alert ends it once button 0 is pressed.
ErrorTable makeEntryBatch(const ErrorTable& base) {
  // Puts the end ahead of the row's other steps, so the batch is over without waiting for the
  // user. endsOnButton ties the same step to a button press instead.
  auto endsFirst = [](ReactionRow r) { return firstly(std::move(r), {BatchStep::end()}); };
  auto endsOnButton = [](ReactionRow r) { return onButton(std::move(r), 0, {BatchStep::end()}); };
  auto goesOn = [](ReactionRow r) { return afterwards(std::move(r), {BatchStep::next()}); };

  // The password codes lose their rows, and codes that concern single entries gain one. 503005 and
  // 503006 share a text but raise different classes, so each needs its own reaction below.
  ErrorTable t = base.withoutCodes({401003, 401012, 401013, 401014, 401015, 401017})
                     .withRows({
                         ErrorTables::row({403001}, C::KMRequestNotSpaceQuotaException),
                         ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException),
                         ErrorTables::row({403039}, C::KMRequestSameNameException),
                         ErrorTables::row({403040}, C::KMRequestSameNameNoChangeException),
                         ErrorTables::row({403041}, C::KMRequestDifferentTypeSameNameException),
                         ErrorTables::row({403056}, C::KMRequestNotCreateAuthorizationException),
                         ErrorTables::row({403065}, C::KMRequestNoClassificationException),
                         ErrorTables::row({404013}, C::KMRequestPathNotExistException),
                         fixedRow({503005}, C::KMRequestAddingDownloadWatermarkException, "正在制作水印，请稍后再试"),
                         fixedRow({503006}, C::KMRequestStartMakeWatermarkException, "正在制作水印，请稍后再试"),
                     })
                     .named("entryBatch");
  // Taken together, the two flags make a failure count as a transport failure whether or not it
  // came with a body.
  t.bodilessFailureIsTransport = true;
  t.failureWithBodyIsTransport = true;
  std::vector<ReactionRow> batch = {
      endsFirst(ErrorTables::notice(C::KMConnectionFailedException)),
      endsFirst(ErrorTables::notice(C::KMRequestServerInternalErrorException)),
      goesOn(ErrorTables::notice(C::KMRequestAddingDownloadWatermarkException)),
      goesOn(ErrorTables::notice(C::KMRequestStartMakeWatermarkException)),
      endsOnButton(ErrorTables::alert(C::KMRequestLoginInfoException)),
  };
  for (ReactionRow& r : ErrorTables::signOutsMarkingIPDisabled()) batch.push_back(std::move(r));
  for (ReactionRow& r : ErrorTables::skippable(C::KMRequestIsLockedException, ReactionCondition::always(),
                                               "notWarnIsLocked", TextSpec::reason()))
    batch.push_back(std::move(r));
  for (ReactionRow& r : ErrorTables::sameNameReactions()) batch.push_back(std::move(r));
  t = t.withReactions(std::move(batch));
  // Exceptions without a row also end the batch, but on button 0, after the alert has been seen.
  t.otherException = endsOnButton(ReactionRow{});
  return t;
}

}  // namespace

// Reads `base` and returns a new table, so a shared table can be passed in and stays as it was.
ErrorTable ErrorTables::entryBatch(const ErrorTable& base) { return makeEntryBatch(base); }

// "不再提示" is button 1 and sets the flag to 1; "我知道了" is button 0 and sets it to 0, so the next such
// error is shown again. Both go on with the batch. The next step comes from the buttons, so the
// batch continues on a press and not when the alert appears.
ReactionRow ErrorTables::dontShowAgain(ErrorClass caught, TextSpec message, std::string flag) {
  ReactionRow r = alert(caught, std::move(message), "提示", "我知道了");
  r.otherButton = "不再提示";
  r.buttons = {ButtonRule{1, {BatchStep::set(flag, 1), BatchStep::next()}},
               ButtonRule{0, {BatchStep::set(flag, 0), BatchStep::next()}}};
  return r;
}

// Returns a pair for one error: a silent row for when the flag is 1, then the alert that can set
// it. Keep the pair in this order, since the alert's condition does not test the flag. The
// parameters `when` and `before` hide the helper functions of the same names in this body.
std::vector<ReactionRow> ErrorTables::skippable(ErrorClass caught, ReactionCondition when, std::string flag,
                                                TextSpec message, std::vector<BatchStep> before) {
  // Built first because it copies the condition and reads the flag's name; the next statement
  // moves both away.
  ReactionRow silenced = silentGoingOn(caught, ReactionCondition::all({when, batchIs(flag.c_str(), 1)}));
  // The `before` steps go with the shown row; the silent row gets none of them.
  ReactionRow shown = onlyWhen(firstly(dontShowAgain(caught, std::move(message), std::move(flag)), std::move(before)),
                               std::move(when));
  return {std::move(silenced), std::move(shown)};
}

// Four cases, from doingReplaceOrMerge being 0 or 1 and the entry being a file or a folder, give
// two rows apiece, eight in total. A file being replaced, with notWarnNoSpaceWhenReplace at 0,
// gets the replace text with the entry's name filled in.
std::vector<ReactionRow> ErrorTables::quotaRows(ErrorClass caught, TextSpec plainFile, TextSpec plainFolder) {
  using RC = ReactionCondition;
  // Put ahead of the alert, so the replace-or-merge mark is back at 0 before the batch moves on to
  // another entry.
  const std::vector<BatchStep> clearing = {BatchStep::set("doingReplaceOrMerge", 0)};
  struct Case {
    RC when;
    const char* flag;
    TextSpec text;
  } cases[] = {
      {RC::all({batchIs("doingReplaceOrMerge", 0), RC::file()}), "notWarnNoSpace", std::move(plainFile)},
      {RC::all({batchIs("doingReplaceOrMerge", 0), RC::folder()}), "notWarnNoSpace", std::move(plainFolder)},
      {RC::all({batchIs("doingReplaceOrMerge", 1), RC::folder()}), "notWarnNoSpaceWhenMerge",
       TextSpec::fixed("文件夹\"%@\"合并失败,目标位置配额空间不足", {"name"})},
      {RC::all({batchIs("doingReplaceOrMerge", 1), RC::file()}), "notWarnNoSpaceWhenReplace",
       TextSpec::fixed("文件\"%@\"替换失败,目标位置配额空间不足", {"name"})},
  };
  std::vector<ReactionRow> rows;
  // Taken by non-const reference so the text can be moved out; the condition is copied. The cases
  // exclude one another, so their order among themselves does not matter.
  for (Case& c : cases) {
    for (ReactionRow& r : skippable(caught, c.when, c.flag, std::move(c.text), clearing)) rows.push_back(std::move(r));
  }
  return rows;
}

// For files and then folders, lists what to do about a name clash: ask, resend, skip, or follow
// the caller's rows for a chosen replace or merge. `first` runs ahead of the other steps in each
// row. Each kind gives four rows plus the caller's.
std::vector<ReactionRow> ErrorTables::sameNameRows(ErrorClass caught, std::vector<BatchStep> first,
                                                   std::vector<ReactionRow> chosenReplace,
                                                   std::vector<ReactionRow> chosenMerge) {
  using RC = ReactionCondition;
  std::vector<ReactionRow> rows;
  for (bool folder : {false, true}) {
    // Files and folders remember their choices under separate names, so an answer given for files
    // is not applied to folders.
    const RC kind = folder ? RC::folder() : RC::file();
    const char* remember = folder ? "isSelectRememberForFolder" : "isSelectRemember";
    const char* choice = folder ? "chooseAlertStatusForFolder" : "chooseAlertStatus";
    // Adds the file or folder condition in front of the given ones, so a row made here cannot
    // match the other kind. The references it captures belong to this pass of the loop, where it
    // is used up.
    auto taking = [&](std::vector<BatchStep> steps, std::vector<RC> also) {
      also.insert(also.begin(), kind);
      return onlyWhen(afterwards(firstly(nothing(caught), first), std::move(steps)), RC::all(std::move(also)));
    };
    // Has to be first: it takes the error while nothing is remembered, so the choice rows below
    // matter once the value is no longer 0. For a file with isSelectRemember 1 and
    // chooseAlertStatus 2, this row and the next two fail and the chosenReplace rows decide.
    rows.push_back(taking({BatchStep::dialog()}, {batchIs(remember, 0)}));
    rows.push_back(taking({BatchStep::resend("2")}, {batchIs(choice, 1)}));
    rows.push_back(taking({BatchStep::next()}, {batchIs(choice, 3)}));
    // Copies each row, because its class is overwritten and its condition narrowed. A row's own
    // condition, such as the flag test from skippable(), is kept next to the kind and choice
    // tests.
    for (ReactionRow r : folder ? chosenMerge : chosenReplace) {
      r.caught = caught;
      rows.push_back(firstly(onlyWhen(std::move(r), RC::all({kind, batchIs(choice, 2)})), first));
    }
    // The tick without a remembered choice: the batch goes on.
    rows.push_back(taking({BatchStep::next()}, {}));
  }
  return rows;
}

// The first class allows a replace or merge, the other two report one that cannot be done. With
// one chosen row per kind the first gives 10 rows; with the pair from skippable() the other two
// give 12 each, 34 together.
std::vector<ReactionRow> ErrorTables::sameNameReactions() {
  // The same name, with replace or merge chosen: sent again with "3".
  ReactionRow replacing = afterwards(firstly(nothing(C::KMRequestSameNameException),
                                             {BatchStep::set("doingReplaceOrMerge", 1)}),
                                     {BatchStep::resend("3")});
  // The server refused the replace or merge already: why, or nothing after
  // "不再提示"; never sent again.
  auto refused = [](ErrorClass caught, const char* flag, const char* text) {
    // The always() condition is narrowed later by sameNameRows(), which adds the entry's kind and
    // the choice of 2.
    return skippable(caught, ReactionCondition::always(), flag, TextSpec::fixed(text, {"name"}));
  };
  // One row serves both lists, since replace and merge differ here in nothing but the kind of
  // entry, which sameNameRows() adds.
  std::vector<ReactionRow> rows =
      sameNameRows(C::KMRequestSameNameException, {}, {replacing}, {replacing});
  for (ReactionRow& r : sameNameRows(
           C::KMRequestSameNameNoChangeException, {BatchStep::set("appearSameFileNoChangeException", 1)},
           refused(C::KMRequestSameNameNoChangeException, "notWarnSameNameNoChangeAuthorization",
                   "无法执行替换操作，您对同名文件\"%@\"没有修改权限"),
           refused(C::KMRequestSameNameNoChangeException, "notWarnSameNameNoChangeAuthorizationForFolder",
                   "无法执行合并操作，您对同名文件夹\"%@\"没有修改权限")))
    rows.push_back(std::move(r));
  for (ReactionRow& r : sameNameRows(
           C::KMRequestDifferentTypeSameNameException, {BatchStep::set("appearDifferentTypeSameNameException", 1)},
           refused(C::KMRequestDifferentTypeSameNameException, "notWarnDifferentTypeSameNameAuthorization",
                   "无法执行替换操作，与当前文件\"%@\"同名是一个文件夹"),
           refused(C::KMRequestDifferentTypeSameNameException, "notWarnFolderWithDifferentTypeSameNameAuthorization",
                   "无法执行合并操作，与当前文件夹\"%@\"同名是一个文件")))
    rows.push_back(std::move(r));
  return rows;
}

// The three reactions set isIPDisabled to 1 although one of them alone catches
// KMRequestIPDisabled. The mark is a step ahead of the reaction's others, so it belongs to the
// sign-out and not to a button.
std::vector<ReactionRow> ErrorTables::signOutsMarkingIPDisabled() {
  const std::vector<BatchStep> marking = {BatchStep::set("isIPDisabled", 1)};
  return {
      firstly(withSignOut(alert(C::KMRequestIPDisabled, TextSpec::fixed(kIPRangeText)),
                          SignOutKind::LogoutWithoutClearCache),
              marking),
      firstly(withSignOut(alert(C::KMRequestLoginAccountOnlyBoundedDevice, TextSpec::fixed(kBoundDeviceText)),
                          SignOutKind::LogoutWithoutClearCache),
              marking),
      firstly(withSignOut(notice(C::KMRequestInsufficientSystemResourcesException), SignOutKind::LogoutWithoutClearCache),
              marking),
  };
}

// Silences an error while an earlier alert of the batch is marked as up, and goes on. It must
// stand ahead of the rows for the same class. The fields are set by hand because nothing() takes a
// definite class, while nullopt here stands for errors without a row of their own.
ReactionRow ErrorTables::alertGuard(std::optional<ErrorClass> caught) {
  ReactionRow r = afterwards(ReactionRow{}, {BatchStep::next()});
  r.caught = caught;
  r.show = Presentation::Nothing;
  r.when = batchIs("isAlertAppeared", 1);
  return r;
}

// Returns a copy of `table` with reactions for deleting entries. Rows for one class run from
// narrow to general: guard, notice of a multi-delete, silent skip of a multi-delete, then the
// alert for a single delete.
ErrorTable ErrorTables::withDeleteBatchReactions(const ErrorTable& table) {
  using RC = ReactionCondition;
  const RC multi = RC::argumentIs("isMultiDeleteFlag", 1);
  auto goesOn = [](ReactionRow r) { return afterwards(std::move(r), {BatchStep::next()}); };
  // Marks the batch's alert as up before it is made.
  auto marking = [](ReactionRow r) { return firstly(std::move(r), {BatchStep::set("isAlertAppeared", 1)}); };
  // The multi-delete's notice: "不再提示" turns the notice flag off, "我知道了"
  // keeps it as `onKeep` says; either goes on.
  auto batchNotice = [&](ErrorClass caught, const char* flag, std::optional<std::int64_t> onKeep) {
    // The flag works the other way round from skippable(): here 1 means the notice is still wanted
    // and 0 turns it off. "不再提示" writes 0, after which this row's condition fails and the silent
    // multi-delete row behind it takes the error.
    ReactionRow r = alert(caught, TextSpec::reason(), "提示", "我知道了");
    r.otherButton = "不再提示";
    std::vector<BatchStep> keep;
    // Without a value for onKeep, "我知道了" leaves the flag alone and just goes on.
    if (onKeep) keep.push_back(BatchStep::set(flag, *onKeep));
    keep.push_back(BatchStep::next());
    r.buttons = {ButtonRule{1, {BatchStep::set(flag, 0), BatchStep::next()}}, ButtonRule{0, keep}};
    return onlyWhen(std::move(r), RC::all({multi, batchIs(flag, 1)}));
  };
  // For a locked file in a multi-delete with isDeleteFileLockedNotice at 0 and no alert up, the
  // guard and the notice both fail and the silent row goes on. Outside a multi-delete both multi
  // rows fail and the plain alert is reached.
  std::vector<ReactionRow> rows = {
      alertGuard(C::KMRequestIsLockedException),
      batchNotice(C::KMRequestIsLockedException, "isDeleteFileLockedNotice", 1),
      silentGoingOn(C::KMRequestIsLockedException, multi),
      alert(C::KMRequestIsLockedException),
      alertGuard(C::KMRequestNotHandleAuthorizationException),
      batchNotice(C::KMRequestNotHandleAuthorizationException, "isAuthorityNotice", std::nullopt),
      silentGoingOn(C::KMRequestNotHandleAuthorizationException, multi),
      alert(C::KMRequestNotHandleAuthorizationException),
      alertGuard(C::KMRequestMethodInvalidException),
      onButton(marking(alert(C::KMRequestMethodInvalidException)), std::nullopt, {BatchStep::next()}),
      goesOn(notice(C::KMConnectionFailedException)),
      goesOn(notice(C::KMRequestServerInternalErrorException)),
      goesOn(alert(C::KMRequestNotSendFileBoxHandleClassificationException)),
      goesOn(nothing(C::KMRequestFileNotExistException)),
  };
  for (ReactionRow& r : signOutsMarkingIPDisabled()) rows.push_back(std::move(r));
  // Every error of no row of its own, as the other-error class.
  rows.push_back(alertGuard(std::nullopt));
  // The alert marks itself as up and the batch goes on, so later errors of this sort meet the
  // guard instead of stacking further alerts. The row is used twice, in the list and as
  // otherException, and is therefore copied, not moved.
  ReactionRow other = goesOn(marking(ReactionRow{}));
  rows.push_back(other);
  ErrorTable t = table.withReactions(std::move(rows));
  t.otherException = other;
  t.bodilessFailureIsTransport = true;
  t.failureWithBodyIsTransport = true;
  return t;
}

// Built on first use and kept for the rest of the program, so the returned reference stays valid.
// Callers that want to change the row, or put it in a table, work on a copy.
const ErrcodeRow& ErrorTables::serverInternalErrorRow() {
  static const ErrcodeRow row =
      fixedRow({kServerInternalError}, C::KMRequestServerInternalErrorException, "无法连接服务器");
  return row;
}

// The table is built once, on the first call, and shared as const. To vary it, derive a new table
// with the with... and without... calls; the shared one stays unchanged.
std::shared_ptr<const ErrorTable> ErrorTables::base() {
  static const auto table = std::make_shared<const ErrorTable>(makeBase());
  return table;
}

std::shared_ptr<const ErrorTable> ErrorTables::oldSynchronous() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(makeOldSynchronous());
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

// Sets codes, class and text and leaves the remaining fields at their defaults. Rule, sign-out,
// message field and log line are added by the caller afterwards.
ErrcodeRow ErrorTables::row(std::vector<std::int64_t> codes, ErrorClass raised, TextSpec message) {
  ErrcodeRow r;
  r.codes = std::move(codes);
  r.raised = raised;
  r.message = std::move(message);
  return r;
}

// Does not set `show`: an alert is what a default ReactionRow presents. Changing that default
// would alter the rows made here and the otherException rows built from ReactionRow{}.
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

ReactionRow ErrorTables::noticeBox(ErrorClass caught) {
  ReactionRow r = notice(caught);
  r.show = Presentation::NoticeBox;
  return r;
}

// Silence concerns the display alone; a row made here can still carry steps, a condition or the
// data mark.
ReactionRow ErrorTables::nothing(ErrorClass caught) {
  ReactionRow r;
  r.caught = caught;
  r.show = Presentation::Nothing;
  return r;
}

// The change of password belongs to the other button, "是"; "否" is the cancel button. The offer is
// marked by offersPasswordChange, so wording an alert the same way would not be enough.
ReactionRow ErrorTables::passwordOffer(ErrorClass caught, std::string message) {
  ReactionRow r = alert(caught, TextSpec::fixed(std::move(message)), "登录失败", "否");
  r.otherButton = "是";
  r.offersPasswordChange = true;
  return r;
}

std::shared_ptr<const ErrorTable> ErrorTables::account() {
  static const auto table = std::make_shared<const ErrorTable>(makeAccount());
  return table;
}

std::shared_ptr<const ErrorTable> ErrorTables::signInFrame() {
  static const auto table = std::make_shared<const ErrorTable>(makeSignInFrame());
  return table;
}

// The first call builds the four variants together, and later calls pick one. Rows of the array
// follow isLoginPage and columns isSms, so (true, false) is tables[1][0]; the initialisers must
// stay in that order.
std::shared_ptr<const ErrorTable> ErrorTables::signIn(bool isLoginPage, bool isSms) {
  static const std::shared_ptr<const ErrorTable> tables[2][2] = {
      {std::make_shared<const ErrorTable>(makeSignIn(false, false)),
       std::make_shared<const ErrorTable>(makeSignIn(false, true))},
      {std::make_shared<const ErrorTable>(makeSignIn(true, false)),
       std::make_shared<const ErrorTable>(makeSignIn(true, true))},
  };
  return tables[isLoginPage ? 1 : 0][isSms ? 1 : 0];
}

// Gives the lock time from the answer's detail, or one hour when it is not there. A remainlockTime
// of 30 gives "30分钟".
std::string ErrorTables::remainLockTimeText(const TextInputs& in, bool minutesLookedUp) {
  // A missing answer, a detail that is not a dictionary, and nil or null minutes all fall through
  // to the default at the end, so the message always has a duration to fill in.
  if (in.answerObject) {
    const ns::Value& detail = in.answerObject->get("detail");
    if (detail.isDictionary()) {
      const ns::Value& minutes = detail.dictionary().get("remainlockTime");
      if (!minutes.isNilOrNull()) {
        // The flag decides whether the pattern itself is translated. A caller passing false gets
        // the Chinese pattern in any language, while the one-hour default is looked up either way.
        std::string format = minutesLookedUp ? in.localize("%@分钟") : std::string("%@分钟");
        return fillTextPlaceholders(format, {minutes.stringValue()});
      }
    }
  }
  return in.localize("一小时");
}

// Drops three codes, adds those for comments and links, and gives the new classes their alerts.
// The reactions for file-not-exist are removed first because the base has two, one of them silent
// for some requests; the single alert added here then applies to them all.
ErrorTable ErrorTables::withPermissionAndLinkCodes(const ErrorTable& table) {
  return table.withoutCodes({403171, 403172, 500001})
      .withRows({
          row({403002}, C::KMRequestNotHandleAuthorizationException),
          row({403142}, C::KMRequestCommentNotOpen),
          row({403143}, C::KMRequestCommentNotOpenWhenDelete),
          row({403146}, C::KMRequestInterLinkSetOverMaxPermeException),
          row({403147}, C::KMRequestInterLinkSetOverMaxTimeException),
          row({403173}, C::KMRequestInterLinkCannotSetOwnerException),
      })
      .withoutReactions({C::KMRequestFileNotExistException})
      .withReactions({
          alert(C::KMRequestNotHandleAuthorizationException, TextSpec::fixed("加载失败，您的访问权限不足")),
          alert(C::KMRequestCommentNotOpen, TextSpec::fixed("加载失败，评论功能没有正常启用，请联系管理员")),
          alert(C::KMRequestCommentNotOpenWhenDelete, TextSpec::fixed("删除失败，评论功能没有正常启用，请联系管理员")),
          alert(C::KMRequestInterLinkSetOverMaxPermeException, TextSpec::fixed("......")),
          alert(C::KMRequestInterLinkSetOverMaxTimeException, TextSpec::fixed("......")),
          alert(C::KMRequestInterLinkCannotSetOwnerException,
                TextSpec::fixed("无法执行权限配置，您没有该文件或文件夹的所有者权限")),
          alert(C::KMRequestFileNotExistException, TextSpec::fixed("该文件或目录不存在")),
      });
}

// The plain notice for a connection failure is removed before the box is added, so the class keeps
// one presentation.
std::shared_ptr<const ErrorTable> ErrorTables::permissionAndLinkWithNoticeBox() {
  static const auto table = std::make_shared<const ErrorTable>(
      withPermissionAndLinkCodes(*base())
          .withoutReactions({C::KMConnectionFailedException})
          .withReactions({noticeBox(C::KMConnectionFailedException)})
          .named("permissionAndLink"));
  return table;
}

// Each half is looked up by itself when the text is composed, so `key` must be a lookup key and
// not a translated text. The lambda owns its copy of the key, as the table may outlive the
// caller's string.
TextSpec ErrorTables::withFailedCheckPrefix(std::string key) {
  return TextSpec::composed([key = std::move(key)](const TextInputs& in) {
    return fillTextPlaceholders("%@%@", {in.localize("验证失败，"), in.localize(key)});
  });
}

// The same offer as passwordOffer(), for use where the code screen may be in front and has to go
// first.
ReactionRow ErrorTables::passwordOfferOverCodeScreen(ErrorClass caught, std::string message) {
  ReactionRow r = passwordOffer(caught, std::move(message));
  r.dismissesCodeScreenFirst = true;
  return r;
}

// Adds code rows and reactions together: the rows bring the caller's two texts, and the notices
// show whichever was raised.
ErrorTable ErrorTables::withFrozenNotices(const ErrorTable& table, std::string accountText, std::string documentText) {
  return table
      .withRows({row({403171}, C::KMRequestServerAccountHaveFrozenException, TextSpec::fixed(std::move(accountText))),
                 row({403172}, C::KMRequestServerFileCreatorHaveFrozenException,
                     TextSpec::fixed(std::move(documentText)))})
      .withReactions({notice(C::KMRequestServerAccountHaveFrozenException),
                      notice(C::KMRequestServerFileCreatorHaveFrozenException)});
}

// Without creatorText, 403180 gets neither a row nor a reaction. An empty string still counts as
// given, so pass nullopt to leave the code out.
ErrorTable ErrorTables::withRealNameAlerts(const ErrorTable& table, std::string userText,
                                           std::optional<std::string> creatorText) {
  // Changes the view alone; the text still comes from the code row, not from the reaction.
  auto throughOldAlert = [](ErrorClass caught) {
    ReactionRow r = alert(caught);
    r.view = AlertView::SingleAlertView;
    return r;
  };
  std::vector<ErrcodeRow> rows = {
      row({403179}, C::KMRequestUserNotCompletedRealNameException, TextSpec::fixed(std::move(userText)))};
  std::vector<ReactionRow> reactions = {throughOldAlert(C::KMRequestUserNotCompletedRealNameException)};
  // Row and reaction are added in the same branch so that the class is not raised without an alert
  // to show it.
  if (creatorText) {
    rows.push_back(
        row({403180}, C::KMRequestOtherNotCompletedRealNameException, TextSpec::fixed(std::move(*creatorText))));
    reactions.push_back(throughOldAlert(C::KMRequestOtherNotCompletedRealNameException));
  }
  return table.withRows(std::move(rows)).withReactions(std::move(reactions));
}

// Uses a plain fixed text, where the base row for 401051 uses fixedByOldStore, so the two are not
// interchangeable.
ErrcodeRow ErrorTables::identityCardSignInClosed() {
  return fixedRow({401051}, C::KMRequestLoginInfoException, "管理员已关闭身份证号登录，请重新登录", SignOutKind::IPDisabled);
}

// The class is a filler that RaiseRule::Never keeps from being raised. Whatever should be seen has
// to be passed as `shown`, since without an exception no reaction row is consulted.
ErrcodeRow ErrorTables::quietRow(std::vector<std::int64_t> codes, TextSpec message, std::optional<ReactionRow> shown) {
  ErrcodeRow r = row(std::move(codes), ErrorClass::KMRequestLoginInfoException, std::move(message));
  r.rule = RaiseRule::Never;
  r.shownWithoutRaise = std::move(shown);
  return r;
}

// Turns 401001, 401031 and 404027 into codes that raise nothing. 401001 keeps its sign-out, as
// that hangs on the code row and needs no exception; the sign-outs of the other two hang on
// reactions, which are not reached this way.
ErrorTable ErrorTables::withQuietAcknowledgement(const ErrorTable& account) {
  ErrcodeRow expired = quietRow({401001}, TextSpec::fixed("账户已失效或过期,请重新登录"));
  expired.before = SignOutKind::IPDisabled;
  ErrorTable t = account.withRows({expired, quietRow({401031, 404027}, TextSpec::serverMessage())});
  t.transportFailureWithoutDataIsSilent = true;
  return t;
}

// Used by makeBase(). The sign-in tables make their own offers, with screen-dependent wording and
// the dismissal of the code screen, so a text changed here does not change there.
std::vector<ReactionRow> ErrorTables::passwordReactions() {
  return {
      alert(C::KMRequestLoginInvalidAccountPasswordException, TextSpec::fixed("用户名或密码不正确")),
      passwordOffer(C::KMRequestLoginNoticeChangeInitPasswordException, "无法使用初始密码，是否立即修改密码？"),
      passwordOffer(C::KMRequestLoginNoticeChangeInvalidPasswordException, "你的登录密码已失效，是否立即修改密码？"),
      passwordOffer(C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                    "您的密码安全系数过低，是否立即修改密码？"),
  };
}
