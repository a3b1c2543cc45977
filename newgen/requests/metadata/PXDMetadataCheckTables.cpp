/*
 * Builds the tables that turn a failed metadata request into an error class, a text and a
 * reaction. Rows tie a server code to a class, sometimes with a text or a sign-out of their own;
 * reactions say how a raised class is shown. The make functions take a common mapping or a frame,
 * remove codes and clauses, and add their own. Most accessors build their table on first use and
 * hand out that same const object from then on; the two that return a table by value work from
 * what the caller passes in.
 */
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/MetadataCheckRows.h"
#include "common/errors/TextPlaceholders.h"

namespace {


// Shared by the two frozen-account rows of the common check, so a change here alters both.
constexpr const char* kUploadFrozen = "无法执行上传操作，您的账号已被冻结";
constexpr const char* kIPRange = "您受到IP网段限制，无法继续登录，\n请联系管理员";
constexpr const char* kBoundDevice = "当前设备无法登录，请使用绑定的设备登录或联系管理员";
// Used as a row's text in the unlock and lock tables but as a clause's text in the watermark one.
constexpr const char* kMissingEntry = "该文件或目录不存在";

// The classes raised for codes 401012, 401013 and 401017, listed so that their clauses can be
// removed in one go. The vector is filled during start-up, so no table that uses it may be
// requested from another file's static initialiser, where it could still be empty.
const std::vector<ErrorClass> kPasswordNotices = {ErrorClass::KMRequestLoginNoticeChangeInitPasswordException,
                                                  ErrorClass::KMRequestLoginNoticeChangeInvalidPasswordException,
                                                  ErrorClass::KMRequestLoginNoticeChangeNoSecurityPasswordException};

// For one code whose text is set here and not taken from the server's answer.
ErrcodeRow fixedTextRow(std::int64_t code, ErrorClass raised, std::string text) {
  return ErrorTables::row({code}, raised, TextSpec::fixed(std::move(text)));
}

// The sign-out belongs to the row, so it is tied to the server code. signingOutBeforeShowing ties
// it to the clause instead, where it applies to whatever raised the class. The row is taken by
// value, so the caller's own copy stays as it was.
ErrcodeRow signingOutFirst(ErrcodeRow r, SignOutKind kind) {
  r.before = kind;
  return r;
}

// The clause signs out keeping the cache before it shows anything.
ReactionRow signingOutBeforeShowing(ReactionRow r) {
  r.signOut = SignOutKind::LogoutWithoutClearCache;
  return r;
}

ReactionRow fixedAlert(ErrorClass caught, std::string text) {
  return ErrorTables::alert(caught, TextSpec::fixed(std::move(text)));
}

// 401001 signs out clearing the cache and counts only while signed in; its
// text replaces the server's only when it raises.
ErrcodeRow expiredSession() {
  ErrcodeRow r = signingOutFirst(fixedTextRow(401001, ErrorClass::KMRequestLoginInfoException, "账户已失效或过期,请重新登录"),
                                 SignOutKind::IPDisabled);
  // Both settings belong together: signed out, the row neither raises nor puts its own text in
  // place of the server's.
  r.rule = RaiseRule::WhileSignedIn;
  r.textOnlyWhenRaised = true;
  return r;
}

// The transport failure in the one-second notice box, the reason looked up
// once more.
ReactionRow connectionNoticeBox() {
  ReactionRow r = ErrorTables::noticeBox(ErrorClass::KMConnectionFailedException);
  r.message = TextSpec::reason(true);
  return r;
}

// Clauses for classes no row raises, acting when such an error comes from
// elsewhere.
std::vector<ReactionRow> clausesOfUnraisedClasses() {
  return {fixedAlert(ErrorClass::KMConnectionTimedOutException, "连接超时"),
          ErrorTables::alert(ErrorClass::KMRequestSystemException, TextSpec::fixed("服务器异常，请稍后重试"), "登录失败"),
          ErrorTables::alert(ErrorClass::KMRequestServiceException, TextSpec::fixed("服务器异常，请稍后重试"), "登录失败")};
}

// Starts from the mapping with the sharing and comment codes and replaces the sign-in,
// frozen-account and transport handling. The folder locker table is built on top of this one, so
// an edit here reaches it too.
ErrorTable makeCommonCheck() {
  // The codes go first and the new rows after them. 401001 comes back as expiredSession, while
  // 401012, 401013 and 401017 stay out, which is why the password clauses are dropped as well. Of
  // the three other classes whose clauses are removed, the transport and the
  // insufficient-resources ones get new clauses; the internal-error one gets none. Clauses are
  // likewise removed before the new ones are added, since a removal by class afterwards would take
  // the new ones too.
  return ErrorTables::withPermissionAndLinkCodes(*ErrorTables::base())
      .withoutCodes({401001, 401012, 401013, 401017, 401051})
      .withRows({
          expiredSession(),
          ErrorTables::identityCardSignInClosed(),
          fixedTextRow(403171, ErrorClass::KMRequestServerAccountHaveFrozenException, kUploadFrozen),
          fixedTextRow(403172, ErrorClass::KMRequestServerFileCreatorHaveFrozenException, kUploadFrozen),
      })
      .withoutReactions(kPasswordNotices)
      .withoutReactions({ErrorClass::KMConnectionFailedException, ErrorClass::KMRequestInsufficientSystemResourcesException,
                         ErrorClass::KMRequestServerInternalErrorException})
      .withReactions(clausesOfUnraisedClasses())
      .withReactions({
          ErrorTables::notice(ErrorClass::KMRequestServerAccountHaveFrozenException),
          ErrorTables::notice(ErrorClass::KMRequestServerFileCreatorHaveFrozenException),
          connectionNoticeBox(),
          signingOutBeforeShowing(ErrorTables::notice(ErrorClass::KMRequestInsufficientSystemResourcesException, TextSpec::reason(true))),
      })
      .named("common check");
}

// ---- the checker family

// The rows all five checkers share, and the unlock checker's clauses.
ErrorTable familyFrame() {
  // The removed codes have no row in the frame unless it puts one back, so a checker that wants
  // 500001 or the password codes must add them itself. An edit here reaches the unlock,
  // set-watermark, check-watermark, add-tags and file locker tables.
  ErrorTable t = ErrorTables::base()
                     ->withoutCodes({401001, 401012, 401013, 401017, 401051, 500001})
                     .withRows({expiredSession(), ErrorTables::identityCardSignInClosed()});
  // Assigned as a whole, so no clause of the base mapping survives. A checker that raises a class
  // missing from this list needs a clause of its own, or the class falls to otherException.
  t.reactions = {
      fixedAlert(ErrorClass::KMRequestLoginInvalidAccountPasswordException, "用户名或密码不正确"),
      ErrorTables::alert(ErrorClass::KMChangeNewPasswordException),
      ErrorTables::alert(ErrorClass::KMRequestDeviceInfoException, TextSpec::deviceMessage()),
      ErrorTables::notice(ErrorClass::KMConnectionFailedException),
      ErrorTables::alert(ErrorClass::KMRequestLoginInfoException),
      ErrorTables::alert(ErrorClass::KMRequestAdminHasDisabledTheClientLogin),
      ErrorTables::notice(ErrorClass::KMRequestFileNotExistException),
      signingOutBeforeShowing(fixedAlert(ErrorClass::KMRequestIPDisabled, kIPRange)),
      signingOutBeforeShowing(ErrorTables::notice(ErrorClass::KMRequestInsufficientSystemResourcesException)),
      signingOutBeforeShowing(fixedAlert(ErrorClass::KMRequestLoginAccountOnlyBoundedDevice, kBoundDevice)),
      signingOutBeforeShowing(ErrorTables::alert(ErrorClass::KMRequestNetWorkChangedLoginAgainException)),
      ErrorTables::notice(ErrorClass::KMRequestServerInternalErrorException),
      ErrorTables::notice(ErrorClass::KMRequestNotInstallSearchException),
      ErrorTables::notice(ErrorClass::KMRequestNotHandleAuthorizationException),
      ErrorTables::notice(ErrorClass::KMRequestOnlyOwnerLockerCanUnlockException),
  };
  // Also resets the fallback, so the base mapping's handling of unlisted classes does not carry
  // over.
  t.otherException = ReactionRow{};
  return t;
}

// For tables that took these codes out, or started from a frame without them, and still want the
// classes raised. The rows carry no text of their own.
std::vector<ErrcodeRow> passwordNoticeRows() {
  return {ErrorTables::row({401012}, ErrorClass::KMRequestLoginNoticeChangeInvalidPasswordException),
          ErrorTables::row({401013}, ErrorClass::KMRequestLoginNoticeChangeNoSecurityPasswordException),
          ErrorTables::row({401017}, ErrorClass::KMRequestLoginNoticeChangeInitPasswordException)};
}

// The frame leaves 500001 out; a checker that adds this row gets the fixed text and can rely on
// the frame's notice for the class.
ErrcodeRow serverInternalError() {
  return fixedTextRow(500001, ErrorClass::KMRequestServerInternalErrorException, "无法连接服务器");
}

ErrcodeRow searchNotInstalled() {
  return fixedTextRow(500011, ErrorClass::KMRequestNotInstallSearchException, "全文检索未安装");
}

// Uses the frame's clauses unchanged, since they were laid out for this checker, and adds only
// rows.
ErrorTable makeUnlockChecker() {
  std::vector<ErrcodeRow> rows = passwordNoticeRows();
  // 403032 is a quiet row with the server's message, unlike its neighbour 403033, which raises a
  // class that the frame shows as a notice.
  std::vector<ErrcodeRow> own = {
      fixedTextRow(403002, ErrorClass::KMRequestNotHandleAuthorizationException, "您对该文件没有修改权限，无法锁定"),
      ErrorTables::quietRow({403032}, TextSpec::serverMessage()),
      fixedTextRow(403033, ErrorClass::KMRequestOnlyOwnerLockerCanUnlockException, "只有文件所有者或文件锁定者才能解锁文件"),
      fixedTextRow(404006, ErrorClass::KMRequestFileNotExistException, kMissingEntry),
      serverInternalError(),
      searchNotInstalled(),
  };
  // Joined into one list so that withRows is called once.
  rows.insert(rows.end(), own.begin(), own.end());
  return familyFrame().withRows(std::move(rows)).named("unlock");
}

// The added rows have no text, so the wording for these codes sits in the clauses below. 403002,
// for example, raises the authorization class, and its clause shows the loading-failed text.
// 500001 gets no row here, which is why the internal-error clause is taken out. The transport
// failure moves from the plain notice to the notice box.
ErrorTable makeSetWaterMarkChecker() {
  return familyFrame()
      .withRows({
          ErrorTables::row({403002}, ErrorClass::KMRequestNotHandleAuthorizationException),
          ErrorTables::row({403142}, ErrorClass::KMRequestCommentNotOpen),
          ErrorTables::row({403143}, ErrorClass::KMRequestCommentNotOpenWhenDelete),
          ErrorTables::row({403146}, ErrorClass::KMRequestInterLinkSetOverMaxPermeException),
          ErrorTables::row({403147}, ErrorClass::KMRequestInterLinkSetOverMaxTimeException),
          ErrorTables::row({403173}, ErrorClass::KMRequestInterLinkCannotSetOwnerException),
      })
      .withoutReactions({ErrorClass::KMConnectionFailedException, ErrorClass::KMRequestFileNotExistException,
                         ErrorClass::KMRequestNotHandleAuthorizationException, ErrorClass::KMRequestServerInternalErrorException,
                         ErrorClass::KMRequestNotInstallSearchException, ErrorClass::KMRequestOnlyOwnerLockerCanUnlockException})
      .withReactions({
          connectionNoticeBox(),
          fixedAlert(ErrorClass::KMRequestFileNotExistException, kMissingEntry),
          fixedAlert(ErrorClass::KMRequestNotHandleAuthorizationException, "加载失败，您的访问权限不足"),
          fixedAlert(ErrorClass::KMRequestCommentNotOpen, "加载失败，评论功能没有正常启用，请联系管理员"),
          fixedAlert(ErrorClass::KMRequestCommentNotOpenWhenDelete, "删除失败，评论功能没有正常启用，请联系管理员"),
          fixedAlert(ErrorClass::KMRequestInterLinkCannotSetOwnerException, "无法执行权限配置，您没有该文件或文件夹的所有者权限"),
          fixedAlert(ErrorClass::KMRequestInterLinkSetOverMaxTimeException, "......"),
          fixedAlert(ErrorClass::KMRequestInterLinkSetOverMaxPermeException, "......"),
      })
      .named("setWaterMark");
}

// Keeps the frame's notice for 500001 by adding only that row. The clause for a missing entry is
// swapped for the ones MetadataCheckRows supplies.
ErrorTable makeCheckWaterMarkChecker() {
  ErrorTable t = familyFrame()
                     .withRows({serverInternalError()})
                     .withoutReactions({ErrorClass::KMRequestLoginInvalidAccountPasswordException,
                                        ErrorClass::KMRequestFileNotExistException, ErrorClass::KMRequestNotInstallSearchException,
                                        ErrorClass::KMRequestNotHandleAuthorizationException,
                                        ErrorClass::KMRequestOnlyOwnerLockerCanUnlockException})
                     .withReactions(MetadataCheckRows::watermarkMissingEntry())
                     .named("checkWaterMark");
  // The only table here that clears this flag; the others keep the value they started with. It
  // must be set on the finished copy because the chained calls offer no step for it.
  t.removesRequestFromLiveList = false;
  return t;
}

// "最多可添加%@个标签" with the limit the answer's "causemsg" gives in its
// second pair of parentheses; the server's text without one.
std::string tagLimitText(const TextInputs& in) {
  // Without an answer object the text is empty, which leaves a single piece and so leads to the
  // server's message.
  std::string cause = in.answerObject ? in.answerObject->get("causemsg").stringValue() : std::string();
  // Starts with one empty piece, so back() is valid from the first character.
  std::vector<std::string> pieces(1);
  for (char c : cause) {
    // Either parenthesis ends a piece, whether or not they pair up. "a(b)c(5)d" becomes "a", "b",
    // "c", "5", "d", so index 3 is the inside of the second pair. Going byte by byte is fine for
    // UTF-8 text, as ASCII parentheses cannot occur inside a multi-byte character; full-width ones
    // do not count.
    if (c == '(' || c == ')') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  // One pair is not enough: "a(b)" gives "a", "b" and an empty piece, three in all, and the
  // server's message is used.
  if (pieces.size() < 4) return in.serverMessage;
  // The text is localized before the limit goes in, because the lookup needs the key with its
  // placeholder still in it.
  return fillTextPlaceholders(in.localize("最多可添加%@个标签"), {pieces[3]});
}

// Adds the tag rules to the frame. 403092 composes its text from the answer, and its clause shows
// that text as it is; the same goes for the fixed text of 400014. The clause for the authorization
// class is removed although 403002 raises it, so that class is left to otherException, as is the
// one 403065 raises.
ErrorTable makeAddDocumentTagsChecker() {
  return familyFrame()
      .withRows({
          fixedTextRow(400014, ErrorClass::KMRequestParametersIncorrectException,
                       "标签名不能包含#\\/:*?\"<>|特殊字符，请重新输入"),
          ErrorTables::row({403002}, ErrorClass::KMRequestNotHandleAuthorizationException),
          ErrorTables::row({403065}, ErrorClass::KMRequestNoClassificationException),
          ErrorTables::row({403092}, ErrorClass::KMRequestTagsNumberReacheUpperLimitException, TextSpec::composed(tagLimitText)),
          serverInternalError(),
          searchNotInstalled(),
      })
      .withoutReactions({ErrorClass::KMRequestFileNotExistException, ErrorClass::KMRequestNotHandleAuthorizationException,
                         ErrorClass::KMRequestOnlyOwnerLockerCanUnlockException})
      .withReactions({ErrorTables::alert(ErrorClass::KMRequestParametersIncorrectException),
                      ErrorTables::alert(ErrorClass::KMRequestTagsNumberReacheUpperLimitException)})
      .named("addDocumentTags");
}

// Puts the password codes and 500001 back into the frame and gives the two frozen codes their own
// texts.
ErrorTable makeFileLockerChecker() {
  std::vector<ErrcodeRow> rows = passwordNoticeRows();
  rows.push_back(serverInternalError());
  rows.push_back(fixedTextRow(403171, ErrorClass::KMRequestServerAccountHaveFrozenException, "新建文件夹失败，您的账号已被冻结"));
  rows.push_back(fixedTextRow(403172, ErrorClass::KMRequestServerFileCreatorHaveFrozenException, "新建文件夹失败，该文档已被冻结"));
  // The frame has no clauses for the frozen classes, so the two notices below are needed for the
  // new rows to be shown that way. A missing file changes from the frame's notice to an alert.
  return familyFrame()
      .withoutCodes({403171, 403172})
      .withRows(std::move(rows))
      .withoutReactions({ErrorClass::KMRequestFileNotExistException, ErrorClass::KMRequestNotInstallSearchException,
                         ErrorClass::KMRequestNotHandleAuthorizationException, ErrorClass::KMRequestOnlyOwnerLockerCanUnlockException})
      .withReactions({
          ErrorTables::notice(ErrorClass::KMRequestServerAccountHaveFrozenException),
          ErrorTables::notice(ErrorClass::KMRequestServerFileCreatorHaveFrozenException),
          ErrorTables::alert(ErrorClass::KMRequestFileNotExistException),
      })
      .named("fileLocker");
}

// ---- the requests' own maps

// A row of the base mapping as it stands.
ErrcodeRow baseRowFor(std::int64_t code) {
  // Falls back to the mapping's row for codes it does not list, so the result is always usable. It
  // is returned as a copy, and a caller may alter it without touching the base.
  const ErrcodeRow* row = ErrorTables::base()->rowForCode(code, false, false);
  return row ? *row : ErrorTables::base()->otherCodes;
}

// Also the starting point of both lock tables, so an edit here changes how locking and taking over
// a lock report their failures. The missing-file clause is removed and added again as a notice.
ErrorTable makeLockInfoCheck() {
  return ErrorTables::base()
      ->withRows({fixedTextRow(404006, ErrorClass::KMRequestFileNotExistException, kMissingEntry), searchNotInstalled()})
      .withoutReactions(kPasswordNotices)
      .withoutReactions({ErrorClass::KMRequestFileNotExistException})
      .withReactions({ErrorTables::notice(ErrorClass::KMRequestFileNotExistException),
                      ErrorTables::notice(ErrorClass::KMRequestNotInstallSearchException)})
      .named("lockInfo");
}

// Called once for each value of force, which decides only the text of 403002 and the table's name.
ErrorTable makeLockCheck(bool force) {
  // Signed out, the expired session is told as a code without a row.
  ErrcodeRow expired = baseRowFor(401001);
  // Applies when the row does not raise: the server's message is then still shown as an alert.
  expired.shownWithoutRaise = ErrorTables::alert(ErrorClass::KMRequestLoginInfoException, TextSpec::serverMessage());
  // The altered 401001 row is a copy, so the base's own row has to be taken out before the copy
  // goes in.
  return makeLockInfoCheck()
      .withoutCodes({401001})
      .withRows({
          expired,
          fixedTextRow(403002, ErrorClass::KMRequestNotHandleAuthorizationException,
                       force ? "您不是该文件所有者，无法抢锁" : "您对该文件没有修改权限，无法锁定"),
          fixedTextRow(501002, ErrorClass::KMRequestLoginInfoException, "当前服务器不支持抢锁"),
      })
      .withReactions({ErrorTables::notice(ErrorClass::KMRequestNotHandleAuthorizationException)})
      .named(force ? "takeOverLock" : "lock");
}

// Turns the common check into one for a folder lookup. The sharing and comment codes go together
// with the clauses that served them, since nothing else here needs them. The common check has no
// clause for internal errors, so adding the 500001 row also calls for the notice at the end of the
// list.
ErrorTable makeFolderLockerCheck() {
  ReactionRow missingWhileFetching = ErrorTables::nothing(ErrorClass::KMRequestFileNotExistException);
  // A missing entry is passed over in silence only for requests carrying one of these flags. The
  // strings are compared as data, so their spelling, "mutilDownload" included, must match what the
  // requests set.
  missingWhileFetching.when = ReactionCondition::requestFlagIn({"mutilDownload", "download", "open"});
  std::vector<ErrcodeRow> rows = passwordNoticeRows();
  rows.push_back(serverInternalError());
  rows.push_back(fixedTextRow(403171, ErrorClass::KMRequestServerAccountHaveFrozenException, "新建文件夹失败，您的账号已被冻结"));
  rows.push_back(fixedTextRow(403172, ErrorClass::KMRequestServerFileCreatorHaveFrozenException, "新建文件夹失败，该文档已被冻结"));
  // The frozen codes are removed and replaced, as the common check words them for an upload. In
  // the clause list the conditional entry stands ahead of the plain alert for the same class; keep
  // that order, since the alert has no condition.
  return makeCommonCheck()
      .withoutCodes({403002, 403142, 403143, 403146, 403147, 403173, 403171, 403172})
      .withRows(std::move(rows))
      .withoutReactions({ErrorClass::KMRequestFileNotExistException, ErrorClass::KMConnectionFailedException,
                         ErrorClass::KMRequestCommentNotOpen, ErrorClass::KMRequestCommentNotOpenWhenDelete,
                         ErrorClass::KMRequestNotHandleAuthorizationException,
                         ErrorClass::KMRequestInterLinkCannotSetOwnerException,
                         ErrorClass::KMRequestInterLinkSetOverMaxTimeException,
                         ErrorClass::KMRequestInterLinkSetOverMaxPermeException})
      .withReactions({
          ErrorTables::notice(ErrorClass::KMConnectionFailedException),
          missingWhileFetching,
          ErrorTables::alert(ErrorClass::KMRequestFileNotExistException),
          ErrorTables::notice(ErrorClass::KMRequestServerInternalErrorException),
      })
      .named("folderLocker");
}

// The sharing and comment codes as fixed alerts with the base's frozen
// codes, the password notices and 500001 to the default, a transport
// failure in the one-second notice box.
ErrorTable watermarkFrame() {
  // The base's rows for 403171 and 403172 are copied in over the mapping's own handling. Both the
  // reading and the enabling table build on this frame.
  return ErrorTables::permissionAndLinkWithNoticeBox()
      ->withoutCodes({401012, 401013, 401017})
      .withRows({baseRowFor(403171), baseRowFor(403172)});
}

ErrorTable makeGetWaterMarkCheck() {
  // The two codes that mean no lock information elsewhere are quiet rows here, with the server's
  // message. The authorization clause is replaced because its usual wording does not speak of
  // watermarks.
  return watermarkFrame()
      .withRows({ErrorTables::quietRow({400003, 501002}, TextSpec::serverMessage())})
      .withoutReactions({ErrorClass::KMRequestNotHandleAuthorizationException})
      .withReactions({fixedAlert(ErrorClass::KMRequestNotHandleAuthorizationException, "添加水印功能没有正常启用，请联系管理员")})
      .named("getWaterMark");
}

ErrorTable makeEnableWaterMarkCheck() {
  // The frame is passed as a temporary; the helper returns a new table and keeps no reference that
  // this code relies on.
  return PXDMetadataCheckTables::withDisabledClientOnlyWhileSignedIn(watermarkFrame()).named("enableWaterMark");
}

// "编辑标签失败，…" with the entry's kind word and name.
ReactionRow entryAlert(ErrorClass caught, std::string key) {
  // The two names supply the values for the two %@ marks in that order, so a text passed here
  // needs exactly two, the kind word first.
  return ErrorTables::alert(caught, TextSpec::fixed(std::move(key), {"name", "docName"}));
}

// 403002 and 403065 raise their classes without a text, and the wording comes from the entry
// alerts, which can name the file or folder. The usual missing-entry clause is removed first so
// that the one naming the entry takes its place.
ErrorTable makeDeleteTagCheck() {
  return ErrorTables::base()
      ->withoutCodes({401012, 401013, 401017})
      .withRows({ErrorTables::row({403002}, ErrorClass::KMRequestNotHandleAuthorizationException),
                 ErrorTables::row({403065}, ErrorClass::KMRequestNoClassificationException), searchNotInstalled()})
      .withoutReactions({ErrorClass::KMRequestFileNotExistException})
      .withReactions({
          entryAlert(ErrorClass::KMRequestNotHandleAuthorizationException, "编辑标签失败，您对%@\"%@\"没有修改权限"),
          entryAlert(ErrorClass::KMRequestNoClassificationException, "编辑标签失败，您对%@\"%@\"的密级权限不足"),
          entryAlert(ErrorClass::KMRequestFileNotExistException, "编辑标签失败，%@\"%@\"已不存在"),
          ErrorTables::notice(ErrorClass::KMRequestNotInstallSearchException),
      })
      .named("deleteTag");
}

// The base mapping without the password codes, plus a row and a notice for a server without
// full-text search; both are needed, as the row raises the class and the clause shows it.
ErrorTable makeTagSuggestCheck() {
  return ErrorTables::base()
      ->withoutCodes({401012, 401013, 401017})
      .withRows({searchNotInstalled()})
      .withReactions({ErrorTables::notice(ErrorClass::KMRequestNotInstallSearchException)})
      .named("tagSuggest");
}

// Moves the finished table into a const object, so the callers that share it cannot alter it.
std::shared_ptr<const ErrorTable> shared(ErrorTable table) {
  return std::make_shared<const ErrorTable>(std::move(table));
}

}  // namespace

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::commonCheck() {
  // C++ runs this initialiser once even if several threads arrive together. The same holds for the
  // accessors below that keep a static table.
  static const auto table = shared(makeCommonCheck());
  return table;
}

// Builds a new table on every call because the four texts come from the caller, so a caller that
// checks often should keep the result. The order of the texts matters, since they are all strings
// and a swap would still compile.
ErrorTable PXDMetadataCheckTables::commentCheck(std::string noRight, std::string notEnabled,
                                                std::string notEnabledWhenDeleting, std::string missingDocument) {
  return MetadataCheckRows::withCommentCodes(
      ErrorTables::base()
          ->withoutCodes({401012, 401013, 401017, 403172})
          .withRows({fixedTextRow(403172, ErrorClass::KMRequestServerFileCreatorHaveFrozenException, "该文档已被冻结")})
          .withoutReactions(kPasswordNotices)
          .withReactions(clausesOfUnraisedClasses()),
      {std::move(noRight), std::move(notEnabled), std::move(notEnabledWhenDeleting), std::move(missingDocument)});
}

// Used for the enable-watermark table and for the message list. The given table is not changed;
// the result is a new one.
ErrorTable PXDMetadataCheckTables::withDisabledClientOnlyWhileSignedIn(const ErrorTable& table) {
  ErrcodeRow disabledClient =
      fixedTextRow(401033, ErrorClass::KMRequestAdminHasDisabledTheClientLogin, "管理员已禁止此类客户端登录");
  // Signed out, 401033 does not raise and the fixed text is not put in place of the server's.
  disabledClient.rule = RaiseRule::WhileSignedIn;
  disabledClient.textOnlyWhenRaised = true;
  // Row and clause are both replaced, so the table's earlier handling of this class cannot act
  // beside the new one. The new clause signs out, keeping the cache, before the alert.
  return table.withoutCodes({401033})
      .withRows({disabledClient})
      .withoutReactions({ErrorClass::KMRequestAdminHasDisabledTheClientLogin})
      .withReactions({signingOutBeforeShowing(ErrorTables::alert(ErrorClass::KMRequestAdminHasDisabledTheClientLogin))});
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::unlockChecker() {
  static const auto table = shared(makeUnlockChecker());
  return table;
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::setWaterMarkChecker() {
  static const auto table = shared(makeSetWaterMarkChecker());
  return table;
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::checkWaterMarkChecker() {
  static const auto table = shared(makeCheckWaterMarkChecker());
  return table;
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::addDocumentTagsChecker() {
  static const auto table = shared(makeAddDocumentTagsChecker());
  return table;
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::fileLockerChecker() {
  static const auto table = shared(makeFileLockerChecker());
  return table;
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::lockInfoCheck() {
  static const auto table = shared(makeLockInfoCheck());
  return table;
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::lockCheck(bool force) {
  // Both tables are built on the first call, whichever is asked for, because a single static would
  // freeze the wording of the first caller's force value.
  static const auto lock = shared(makeLockCheck(false));
  static const auto takeOver = shared(makeLockCheck(true));
  return force ? takeOver : lock;
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::folderLockerCheck() {
  static const auto table = shared(makeFolderLockerCheck());
  return table;
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::getWaterMarkCheck() {
  static const auto table = shared(makeGetWaterMarkCheck());
  return table;
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::enableWaterMarkCheck() {
  static const auto table = shared(makeEnableWaterMarkCheck());
  return table;
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::deleteTagCheck() {
  static const auto table = shared(makeDeleteTagCheck());
  return table;
}

std::shared_ptr<const ErrorTable> PXDMetadataCheckTables::tagSuggestCheck() {
  static const auto table = shared(makeTagSuggestCheck());
  return table;
}
