// The check that the sign-in, account and configuration requests share,
// and the differences its member classes make on it, carried out through a
// recording performer on each class's own table. Expected lines are the
// template's rows and the members' differences as the interface gives them;
// the package has no translations, so every text reads as its source text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorTables.h"
#include "newgen/requests/account/PXDAuthRemoveRequest.h"
#include "newgen/requests/account/PXDGetDownloadUrlRequest.h"
#include "newgen/requests/account/PXDGetOAuthRequest.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/account/PXDLogoutAccountRequest.h"
#include "newgen/requests/account/PXDUnitCertifyRequest.h"
#include "common/errors/TextPlaceholders.h"
#include "platform/foundation/Error.h"
#include "tests/common/PackageFixture.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/support/Bytes.h"

namespace {

using C = ErrorClass;
using Lines = std::vector<std::string>;


// Carries domain and code alone, without user info, so a table can tell these failures apart only
// by the code.
ns::ErrorPtr urlError(long code) { return ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, code); }


// The tests hand a made-up answer and one table to check(), then compare the recorded lines as a
// whole list. The order of side effects is therefore tested too: a sign-out that came after its
// alert would fail.
class AccountTableTest : public PackageFixture {
 protected:
  // Keeps both results of a check, because they can differ: the token revocation's 401031 leaves
  // calls empty while decision.errorMessage still holds the server's text.
  struct Run {
    ErrorDecision decision;
    Lines calls;
  };

  // Runs on a copy of the table, held by a shared pointer of its own, and on a new performer each
  // time. No line of one check can turn up in the next, so tests may compare calls without
  // clearing anything.
  static Run check(const ErrorTable& table, ErrorAnswer answer, bool signedIn = true) {
    auto performer = std::make_shared<RecordingPerformer>();
    performer->signedIn = signedIn;
    ErrorChecker checker(std::make_shared<const ErrorTable>(table), performer);
    // The check runs while run is being built, so its calls start out empty and are copied from
    // the performer on the next line, once everything has been recorded.
    Run run{checker.check(std::move(answer)), {}};
    run.calls = performer->calls;
    return run;
  }
  // Builds a server answer whose HTTP status is 401 whatever the code, so the rows are told apart
  // by "errcode" alone: 404006 and 500001 arrive under 401 too. The extra text is pasted in just
  // before the closing brace and must bring its own leading comma, as ",\"detail\":{...}" does.
  static ErrorAnswer coded(long long code, std::vector<std::string> kinds = {"PXDBaseRequest"},
                           std::optional<std::string> flag = std::nullopt, const std::string& extra = "") {
    ErrorAnswer a;
    a.data = bytes("{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + kServerText + "\"" + extra + "}");
    a.statusCode = 401;
    a.reachability = 2;
    a.requestKinds = std::move(kinds);
    a.requestFlag = std::move(flag);
    return a;
  }
  // A run that failed without an answer: only error and reachability are set, and data and status
  // keep their defaults.
  static ErrorAnswer transport(int reachability, long code) {
    ErrorAnswer a;
    a.error = urlError(code);
    a.reachability = reachability;
    return a;
  }
};

TEST_F(AccountTableTest, EveryCodeOfTheTemplateSignsOutFirstAndShowsItsRow) {
  // Shared by 403171 and 403172, which must show the same sentence.
  const std::string frozen = "无法执行上传操作，您的账号已被冻结";
  struct Row {
    long long code;
    Lines calls;
  };
  // Where a row ends the session, that line stands before the alert or notice, because the list is
  // compared in order. Rows with kServerText expect the answer's own "errmsg"; the others replace
  // it with a fixed text.
  const Row rows[] = {
      {400003, {alert(kServerText)}},
      {401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")}},
      {401003, {alert(kServerText)}},
      {401004, {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")}},
      {401006, {alert("账号或密码不正确")}},
      {401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
      {401010, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
      {401011, {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}},
      {401012, {alert(kServerText)}},
      {401013, {alert(kServerText)}},
      {401014, {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}},
      {401015, {alert("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")}},
      {401017, {alert(kServerText)}},
      {401020, {alert("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
      {401031, {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}},
      {401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
      {401036, {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}},
      {401051, {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}},
      {403047, {alert(kServerText)}},
      {403171, {alert(frozen)}},
      {403172, {alert(frozen)}},
      {404006, {alert(kServerText)}},
      {404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}},
      {500001, {notice("无法连接服务器")}},
      {499999, {alert(kServerText)}},
  };
  for (const Row& row : rows) {
    // Names the code in a failure message, which would otherwise show only two lists of lines.
    SCOPED_TRACE(row.code);
    EXPECT_EQ(check(*ErrorTables::account(), coded(row.code)).calls, row.calls);
  }
  // The file-not-found alert shows whatever the request is for.
  EXPECT_EQ(check(*ErrorTables::account(), coded(404006, {"PXDBaseRequest"}, "download")).calls,
            Lines{alert(kServerText)});
  // A sign-out request's 400003 is nothing at all.
  EXPECT_TRUE(check(*ErrorTables::account(), coded(400003, {"PXDLogoutAccountRequest", "PXDBaseRequest"})).calls.empty());
  // Not signed in after the sign-out: 401001 shows nothing.
  EXPECT_EQ(check(*ErrorTables::account(), coded(401001), false).calls, Lines{"IPDisabled"});
}

TEST_F(AccountTableTest, TheTemplatesTransportTextsFollowReachability) {
  // One and the same time-out gives three texts: reachability 1 tells of the time-out, 2 of a
  // server that can't be reached, and 0 of a failed connection.
  const ErrorTable& t = *ErrorTables::account();
  EXPECT_EQ(check(t, transport(1, ns::NSURLErrorTimedOut)).calls, Lines{notice("您的请求已超时")});
  EXPECT_EQ(check(t, transport(2, ns::NSURLErrorTimedOut)).calls, Lines{notice("无法连接服务器")});
  EXPECT_EQ(check(t, transport(0, ns::NSURLErrorTimedOut)).calls, Lines{notice("网络连接失败")});
  // A run the system cancelled is told nothing, with or without a connection.
  EXPECT_TRUE(check(t, transport(2, ns::NSURLErrorCancelled)).calls.empty());
  EXPECT_TRUE(check(t, transport(0, ns::NSURLErrorCancelled)).calls.empty());

  // An answer whose body is not JSON and so has no "errcode". No error is set either, which leaves
  // the status and the page itself to go by.
  ErrorAnswer page;
  page.data = bytes("<html><body><h1>502 Bad Gateway</h1></body></html>");
  page.statusCode = 502;
  page.reachability = 2;
  EXPECT_EQ(check(t, page).calls, Lines{notice("无法连接服务器")});

  // The made-up answer of an unavailable network: nothing.
  ErrorAnswer offline;
  // Neither data nor error is set here, only the status, unlike the page above, which has a body
  // and is shown.
  offline.statusCode = 301;
  offline.reachability = 2;
  EXPECT_TRUE(check(t, offline).calls.empty());
}

// ---- the members' differences, as each member's row states them

TEST_F(AccountTableTest, TheConfigurationCheckMarksTheNetworkUpFirstAndDownOnATimeOut) {
  const ErrorTable& config = *PXDGetServerConfigRequest::table();
  // "network:0" comes only with reachability 1. The same time-out with reachability 2, checked
  // next, leaves the network marked as up.
  EXPECT_EQ(check(config, transport(1, ns::NSURLErrorTimedOut)).calls,
            (Lines{"network:1", "network:0", notice("您的请求已超时")}));
  EXPECT_EQ(check(config, transport(2, ns::NSURLErrorTimedOut)).calls,
            (Lines{"network:1", notice("无法连接服务器")}));
  // An answer with a code gets the "network:1" line as well, and after it the template's row for
  // 401006 unchanged.
  EXPECT_EQ(check(config, coded(401006)).calls, (Lines{"network:1", alert("账号或密码不正确")}));
}

TEST_F(AccountTableTest, TheTokenRevocationKeepsMessagesButRaisesLittle) {
  const ErrorTable& revoke = *PXDAuthRemoveRequest::table();

  // The template would add an alert here, since check() counts as signed in by default. This table
  // drops the alert but keeps its text in the decision.
  Run r = check(revoke, coded(401001));
  EXPECT_EQ(r.calls, Lines{"IPDisabled"});
  EXPECT_EQ(r.decision.errorMessage, "账户已失效或过期,请重新登录");
  EXPECT_EQ(check(revoke, coded(401004)).calls, Lines{"InvalidDevice(nil)"});
  EXPECT_EQ(check(revoke, coded(401020)).decision.errorMessage, "账户已被锁定，锁定后的一小时内无法登录，请稍后重试");
  // Two things differ from the template's 401031: there is no sign-out line, and the message kept
  // is the server's text and not the fixed sentence about the network range.
  Run ip = check(revoke, coded(401031));
  EXPECT_TRUE(ip.calls.empty());
  EXPECT_EQ(ip.decision.errorMessage, kServerText);
  Run other = check(revoke, coded(499999));
  EXPECT_TRUE(other.calls.empty());
  EXPECT_EQ(other.decision.errorMessage, kServerText);
  // Rows it leaves alone still raise.
  EXPECT_EQ(check(revoke, coded(401010)).calls, (Lines{"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}));

  // A failed run without an answer is told apart but not shown.
  Run timeout = check(revoke, transport(1, ns::NSURLErrorTimedOut));
  EXPECT_TRUE(timeout.calls.empty());
  // The time-out text lands in reason, not errorMessage, so a caller can still tell what happened
  // although nothing was raised.
  EXPECT_EQ(timeout.decision.outcome, ErrorDecision::Outcome::Silent);
  EXPECT_EQ(timeout.decision.reason, "您的请求已超时");
  // An error page with a status still is.
  ErrorAnswer page;
  page.data = bytes("<html>502</html>");
  page.statusCode = 502;
  page.reachability = 2;
  EXPECT_EQ(check(revoke, page).calls, Lines{notice("无法连接服务器")});
}

TEST_F(AccountTableTest, TheSignOutRequestShowsNothingForItsOwnEndings) {
  const ErrorTable& logout = *PXDLogoutAccountRequest::table();
  // The flag is read straight from the table, because a recorded line would not show it.
  EXPECT_TRUE(logout.removesRequestFromLiveList);
  // Lists the request's own class before its base. The template's exception for 400003 depends on
  // these kinds: with the base alone the same code shows an alert.
  const std::vector<std::string> kinds = {"PXDLogoutAccountRequest", "PXDBaseRequest"};

  EXPECT_TRUE(check(logout, coded(400003, kinds)).calls.empty());
  // Its own endings: the session ends, the message is kept, nothing shows.
  Run disabled = check(logout, coded(401004, kinds));
  EXPECT_EQ(disabled.calls, Lines{"InvalidDevice(nil)"});
  EXPECT_EQ(disabled.decision.errorMessage, "账户已被禁用，请联系管理员");
  Run refused = check(logout, coded(401033, kinds));
  EXPECT_EQ(refused.calls, Lines{"LogoutWithoutClearCache"});
  EXPECT_EQ(refused.decision.errorMessage, "管理员已禁止此类客户端登录");
  // Here the session is not ended, unlike 401004 and 401033 above: no line is recorded, and the
  // message is the server's.
  Run ip = check(logout, coded(401031, kinds));
  EXPECT_TRUE(ip.calls.empty());
  EXPECT_EQ(ip.decision.errorMessage, kServerText);
  EXPECT_EQ(check(logout, coded(401012, kinds)).calls, Lines{alert(kServerText)});
  EXPECT_TRUE(check(logout, coded(404027, kinds)).calls.empty());
  // A text of this table's own; the template shows the server's words for 401003.
  EXPECT_EQ(check(logout, coded(401003, kinds)).calls, Lines{alert("用户名或密码不正确")});
  // The request's flag decides this row: with "open" nothing shows, and without a flag, on the
  // next line, the server's text does.
  EXPECT_TRUE(check(logout, coded(404006, kinds, "open")).calls.empty());
  EXPECT_EQ(check(logout, coded(404006, kinds)).calls, Lines{alert(kServerText)});
  EXPECT_TRUE(check(logout, coded(500001, kinds)).calls.empty());
  EXPECT_TRUE(check(logout, transport(1, ns::NSURLErrorTimedOut)).calls.empty());
}

TEST_F(AccountTableTest, TheUpdateAddressTellsTheRemainingLockTimeAsSent) {
  const ErrorTable& update = *PXDGetDownloadUrlRequest::table();
  // The number goes from "detail" into the sentence: remainlockTime 30 reads as 30分钟. Without the
  // detail, as in the next check, the sentence falls back to one hour.
  EXPECT_EQ(check(update, coded(401020, {"PXDBaseRequest"}, std::nullopt, ",\"detail\":{\"remainlockTime\":30}")).calls,
            Lines{alert("账号已被锁定，锁定后的30分钟内无法登录，请稍后重试")});
  EXPECT_EQ(check(update, coded(401020)).calls, Lines{alert("账号已被锁定，锁定后的一小时内无法登录，请稍后重试")});
  // No "IPDisabled" line comes first, so this request shows the template's text without its
  // sign-out. When not signed in, it shows nothing at all.
  EXPECT_EQ(check(update, coded(401001)).calls, Lines{alert("账户已失效或过期,请重新登录")});
  EXPECT_TRUE(check(update, coded(401001), false).calls.empty());
  EXPECT_EQ(check(update, coded(404016)).calls, Lines{notice("客户端未上传升级包")});
}

TEST_F(AccountTableTest, OutsideSignInAndTicketMembersChangeOneRowEach) {
  const ErrorTable& oauth = *PXDGetOAuthRequest::table();
  // The template answers this time-out with a notice; here it is silent, while 401006 below still
  // follows the template.
  EXPECT_TRUE(check(oauth, transport(1, ns::NSURLErrorTimedOut)).calls.empty());
  EXPECT_EQ(check(oauth, coded(401006)).calls, Lines{alert("账号或密码不正确")});

  const ErrorTable& ticket = *PXDUnitCertifyRequest::table();
  // Still a notice, as in the template, but with the server's own words in place of the fixed
  // sentence.
  EXPECT_EQ(check(ticket, coded(500001)).calls, Lines{notice(kServerText)});
  // The rest is the template's.
  EXPECT_EQ(check(ticket, coded(401006)).calls, Lines{alert("账号或密码不正确")});
}

}  // namespace
