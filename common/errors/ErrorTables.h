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
};
