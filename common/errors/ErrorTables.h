// The mapping tables of the new generation: the base mapping every response
// checker repeats and its three variants, the template of the sign-in and
// account requests, and the sign-in checker's frame and table. A request
// class's own table starts from one of them and changes only its own rows:
//
//   static std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
//       ErrorTables::account()->withRows({ErrorTables::row({500001},
//           ErrorClass::KMRequestServerInternalErrorException)}).named("unitCertify"));
//   PXDRequestTableCheck::check(*this, table, data, response, error);
//
// The sign-in request's own check (table by screen, its follow-ups and
// clean-up) is PXDSignInChecks::checkLoginRequest.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"

class ErrorTables {
 public:
  // sendSynchronousRequest: of the base class, and the frame of every
  // request class's checkDataException:withResponse:withError:.
  static std::shared_ptr<const ErrorTable> base();
  // checkDataBaseException:withResponse:withError: (runs of -999).
  static std::shared_ptr<const ErrorTable> baseCheck();
  // The server probe's checkDataException:withResponse:withError:.
  static std::shared_ptr<const ErrorTable> probe();
  // checkDataUploadException:withError:.
  static std::shared_ptr<const ErrorTable> upload();
  // The old generation's sendSynchronousRequest:, the frame its request
  // classes' checks (and the new quota request's) vary: 401001 always signs
  // out and raises, 401004 logs no device out, 400003 is silent only for
  // KMLogoutAccountRequest, a time-out reads "您的请求已超时" over any
  // connection, and neither status-class nor production rows.
  static std::shared_ptr<const ErrorTable> oldSynchronous();

  // The response check of the sign-in, account and configuration requests
  // (the form most of their copies have). Leaves the live-request list alone.
  static std::shared_ptr<const ErrorTable> account();

  // The sign-in checker's error-handling frame: its handlers, a code without
  // a row raising KMRequestLoginInfoException with the server's text, and no
  // rows (the password change, token refresh, update check and outside-app
  // checkers add theirs).
  static std::shared_ptr<const ErrorTable> signInFrame();
  // The sign-in checker's whole table for the screen in front (isLoginPage)
  // and whether the second factor in use is the text-message code.
  static std::shared_ptr<const ErrorTable> signIn(bool isLoginPage, bool isSms);

  // The table with the permission, comment and link codes told by fixed
  // alerts (403002, 403142, 403143, 403146, 403147, 403173, their errors'
  // reasons the server's text), 404006 told as "该文件或目录不存在" whatever
  // the request is for, and 403171, 403172 and 500001 left to the default
  // (the terms acceptance and the branding section answer so).
  static ErrorTable withPermissionAndLinkCodes(const ErrorTable& table);
  // The base table with those codes, whose connection failures show the
  // one-second notice box: the branding section's check and the frame of the
  // internal-link permission and owner maps.
  static std::shared_ptr<const ErrorTable> permissionAndLinkWithNoticeBox();

  // The locked account's duration: "%@分钟" filled with "detail"."remainlockTime"
  // as sent, otherwise the looked-up "一小时". minutesLookedUp: "%@分钟" too.
  static std::string remainLockTimeText(const TextInputs& in, bool minutesLookedUp);
  // The code screen's prefix "验证失败，" in front of a text (looked up, "%@%@").
  static TextSpec withFailedCheckPrefix(std::string key);

  // The server's internal error: KMRequestServerInternalErrorException with
  // "无法连接服务器", as the base table has it.
  static constexpr std::int64_t kServerInternalError = 500001;
  // What a sign-in answered without a session tells (the server answered:
  // no failed connection).
  static constexpr const char* kSignInFailedText = "登录失败";
  static const ErrcodeRow& serverInternalErrorRow();

  // Rows and reactions the tables share, for request classes' own tables.
  static ErrcodeRow row(std::vector<std::int64_t> codes, ErrorClass raised, TextSpec message = TextSpec::serverMessage());
  static ReactionRow alert(ErrorClass caught, TextSpec message = TextSpec::reason(), std::string title = "提示",
                           std::string button = "好");
  static ReactionRow notice(ErrorClass caught, TextSpec message = TextSpec::reason());
  static ReactionRow nothing(ErrorClass caught);
  // The reason in the one-second notice box.
  static ReactionRow noticeBox(ErrorClass caught);
  // The three password notices: "登录失败", "否" and "是", which opens the
  // change-password screen.
  static ReactionRow passwordOffer(ErrorClass caught, std::string message);
  // The wrong-password alert "用户名或密码不正确" and the three password
  // offers, as the base mapping shows them.
  static std::vector<ReactionRow> passwordReactions();
  // The same offer, whose "是" first dismisses the code screen when it is
  // in front.
  static ReactionRow passwordOfferOverCodeScreen(ErrorClass caught, std::string message);
  // The frozen account (403171) and frozen document (403172) in a request's
  // own words, shown as failure notices.
  static ErrorTable withFrozenNotices(const ErrorTable& table, std::string accountText, std::string documentText);
  // The missing real-name certification of the user (403179) and, when given,
  // of the document's creator (403180) in a request's own words, shown on
  // the old generation's alert view.
  static ErrorTable withRealNameAlerts(const ErrorTable& table, std::string userText,
                                       std::optional<std::string> creatorText = std::nullopt);
  // 401051 with its text looked up in the new store (the base table looks it
  // up in the old one): the sign-out of the IP flag first, then
  // KMRequestLoginInfoException with "管理员已关闭身份证号登录，请重新登录".
  static ErrcodeRow identityCardSignInClosed();
  // A row that raises nothing: its text is kept (replacing errorMessage)
  // and, when given, shown by the reaction.
  static ErrcodeRow quietRow(std::vector<std::int64_t> codes, TextSpec message,
                             std::optional<ReactionRow> shown = std::nullopt);
  // The erase acknowledgement's check on an account table: a transport
  // failure without data, 401001 (after the IP-disabled sign-out), 401031
  // and 404027 are not told.
  static ErrorTable withQuietAcknowledgement(const ErrorTable& account);

  // ---- batches of entries (moves, copies, multi-deletes; both generations)
  // Conditions and steps name the store's batch values by their property
  // names ("notWarnIsLocked", "chooseAlertStatus", "isAlertAppeared").

  // The frame of a move or a copy on the generation's base mapping (its
  // session rows are the generation's own): without the password codes
  // (they take the default), the rows both raise with the server's
  // text (quota, rights, same names, classification, a missing destination)
  // and the watermark texts; a failure without a body is a transport
  // failure; the batch's reactions to session, network and server failures
  // (a failed connection or an internal error ends the batch before its
  // notice, a refused client's sign-out sets isIPDisabled first, the
  // watermark notices go on with the next entry, and the sign-in alert and
  // any other error end the batch on their button); a locked document,
  // skippable with notWarnIsLocked and its reason; and sameNameReactions.
  static ErrorTable entryBatch(const ErrorTable& base);
  // The alert a user may silence for the rest of a batch: "提示", the
  // message, "我知道了" and "不再提示"; either button writes the flag (YES
  // for "不再提示", NO for "我知道了") and goes on with the next entry.
  static ReactionRow dontShowAgain(ErrorClass caught, TextSpec message, std::string flag);
  // A failure the user may silence: with the flag set nothing shows and the
  // batch goes on at once; otherwise `before` is done and dontShowAgain
  // shows. Both rows hold only under `when`.
  static std::vector<ReactionRow> skippable(ErrorClass caught, ReactionCondition when, std::string flag,
                                            TextSpec message, std::vector<BatchStep> before = {});
  // The quota failure of a move or a copy, skippable: the plain texts while
  // no replace or merge is under way (one flag for files and folders), the
  // replace (file) and merge (folder) texts while doingReplaceOrMerge is
  // set, each with its own flag; a notice that shows first clears
  // doingReplaceOrMerge.
  static std::vector<ReactionRow> quotaRows(ErrorClass caught, TextSpec plainFile, TextSpec plainFolder);
  // A same-name failure of a move or a copy, by the entry's kind (file:
  // isSelectRemember and chooseAlertStatus; folder: ...ForFolder). `first` is
  // done in every case. Without the apply-to-all tick the dialog opens; with
  // it the remembered choice decides: 1 sends again with "2", 3 goes on,
  // 2 takes `chosenReplace` (file) or `chosenMerge` (folder), and no choice
  // goes on with the next entry.
  static std::vector<ReactionRow> sameNameRows(ErrorClass caught, std::vector<BatchStep> first,
                                               std::vector<ReactionRow> chosenReplace,
                                               std::vector<ReactionRow> chosenMerge);
  // The reactions of a move or a copy to its three same-name failures
  // (sameNameRows): 403039 sends a chosen replace or merge again with "3"
  // (doingReplaceOrMerge set); 403040 and 403041 first set their appear
  // flag for the dialog, and with replace or merge chosen show why the
  // server refused it (skippable, one flag per kind), never sending again.
  static std::vector<ReactionRow> sameNameReactions();
  // The sign-outs of a refused client in a batch (IP range, bound device,
  // server resources): isIPDisabled set, then the sign-out that keeps the
  // cache, then the base's message; the batch ends at its next step.
  static std::vector<ReactionRow> signOutsMarkingIPDisabled();
  // While an alert of the batch is up (isAlertAppeared) a failure of the
  // class (nothing: of a class no row names) shows nothing and the batch
  // goes on.
  static ReactionRow alertGuard(std::optional<ErrorClass> caught);
  // The reactions of a delete, one step of a multi-delete (the argument
  // "isMultiDeleteFlag" set) or a single delete, on a table: the lock and
  // permission refusals of a multi-delete show their notice ("我知道了",
  // "不再提示") while the batch's notice flag (isDeleteFileLockedNotice,
  // isAuthorityNotice) is on and go on, a single delete shows them plainly;
  // the refused method and every error of no row of its own are guarded by
  // isAlertAppeared and set it; the refused client signs out with
  // isIPDisabled set first; transport failures, internal errors, a missing
  // entry and the send-file box go on with the next entry.
  static ErrorTable withDeleteBatchReactions(const ErrorTable& table);
};
