// The base mapping of a failed exchange and its three variants, carried out
// through a recording performer. Every expected line is the system's own
// row: its sign-out, its alert (title, message, buttons) or notice, and what
// the caller gets back. The package has no translations, so every text reads
// as its source text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorTables.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Error.h"
#include "tests/common/PackageFixture.h"
#include "tests/common/errors/RecordingPerformer.h"

namespace {

using Lines = std::vector<std::string>;

const std::string kServerText = "服务器的原话";

ns::Data bytes(const std::string& s) { return ns::Data(s.begin(), s.end()); }

ns::Data errorBody(long long code) {
  return bytes("{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + kServerText + "\"}");
}

ns::ErrorPtr urlError(long code) { return ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, code); }

class ErrorMappingTest : public PackageFixture {
 protected:
  struct Run {
    ErrorDecision decision;
    Lines calls;
    std::shared_ptr<RecordingPerformer> performer;
  };

  Run check(const std::shared_ptr<const ErrorTable>& table, ErrorAnswer answer, bool signedIn = true) {
    auto performer = std::make_shared<RecordingPerformer>();
    performer->signedIn = signedIn;
    ErrorChecker checker(table, performer);
    Run run{checker.check(std::move(answer)), {}, performer};
    run.calls = performer->calls;
    return run;
  }

  static ErrorAnswer errcodeAnswer(long long code, std::optional<std::string> flag = std::nullopt,
                                   std::vector<std::string> kinds = {"PXDBaseRequest"}) {
    ErrorAnswer a;
    a.data = errorBody(code);
    a.statusCode = 200;
    a.reachability = 2;
    a.requestFlag = std::move(flag);
    a.requestKinds = std::move(kinds);
    return a;
  }
};

std::string alert(const std::string& message, const std::string& title = "提示", const std::string& button = "好") {
  return "alert:" + title + "|" + message + "|" + button;
}
std::string passwordAlert(const std::string& message) { return "alert:登录失败|" + message + "|否|是"; }
std::string notice(const std::string& text) { return "notice:" + text + "|哭脸"; }

struct Row {
  long long code;
  Lines calls;
  bool resultIsData;
  std::optional<std::string> flag = std::nullopt;
  std::vector<std::string> kinds = {"PXDBaseRequest"};
  bool signedIn = true;
};

TEST_F(ErrorMappingTest, TheBaseRowsSignOutShowAndAnswerAsTheSystemSays) {
  const std::string ipRange = "您受到IP网段限制，无法继续登录，\n请联系管理员";
  const std::string frozen = "无法执行上传操作，您的账号已被冻结";
  const Row rows[] = {
      {400003, {alert(kServerText)}, false},
      {400003, {}, false, std::nullopt, {"PXDLogoutAccountRequest", "PXDBaseRequest"}},
      {401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")}, false},
      {401001, {"IPDisabled"}, true, std::nullopt, {"PXDBaseRequest"}, false},
      {401003, {alert("用户名或密码不正确")}, false},
      {401004, {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")}, false},
      {401006, {alert("账号或密码不正确")}, false},
      {401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}, false},
      {401010, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}, false},
      {401011, {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}, true},
      {401012, {passwordAlert("你的登录密码已失效，是否立即修改密码？")}, false},
      {401013, {passwordAlert("您的密码安全系数过低，是否立即修改密码？")}, false},
      {401014, {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}, false},
      {401015,
       {alert("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")},
       false},
      {401017, {passwordAlert("无法使用初始密码，是否立即修改密码？")}, false},
      {401020, {alert("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")}, false},
      {401031, {"LogoutWithoutClearCache", alert(ipRange)}, true},
      {401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}, true},
      {401036, {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}, true},
      {401051, {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}, false},
      {403047, {alert(kServerText)}, false},
      {403171, {alert(frozen)}, false},
      {403172, {alert(frozen)}, false},
      {404006, {alert(kServerText)}, false},
      {404006, {}, true, "open"},
      {404006, {}, true, "download"},
      {404006, {}, true, "mutilDownload"},
      {404006, {alert(kServerText)}, false, "upload"},
      {404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}, true},
      {500001, {notice("无法连接服务器")}, true},
      // A code of no row, and errcode 0, take the last row.
      {0, {alert(kServerText)}, false},
      {403039, {alert(kServerText)}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.code) + " flag " + row.flag.value_or("-") + " kind " + row.kinds.front() +
                 (row.signedIn ? " signed in" : " signed out"));
    Run run = check(ErrorTables::base(), errcodeAnswer(row.code, row.flag, row.kinds), row.signedIn);
    EXPECT_EQ(run.calls, row.calls);
    if (row.resultIsData) {
      EXPECT_EQ(run.decision.result, errorBody(row.code));
    } else {
      EXPECT_FALSE(run.decision.result);
    }
    EXPECT_EQ(run.decision.errcode, row.code);
  }
}

TEST_F(ErrorMappingTest, TheRequestKeepsTheServerTextOrTheRowsOwnText) {
  // errorMessage takes the server's text, then a fixed text replaces it; the
  // device rows keep theirs in strDeviceMsg.
  struct Case {
    long long code;
    std::optional<std::string> errorMessage;
    std::optional<std::string> strDeviceMsg;
    std::optional<ErrorClass> raised;
  } cases[] = {
      {401031, kServerText, std::nullopt, ErrorClass::KMRequestIPDisabled},
      {401033, "管理员已禁止此类客户端登录", std::nullopt, ErrorClass::KMRequestAdminHasDisabledTheClientLogin},
      {401009, kServerText, "本设备已被当前账号禁用，将退出登录", ErrorClass::KMRequestDeviceInfoException},
      {401014, "密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。", std::nullopt,
       ErrorClass::KMChangeNewPasswordException},
      {401015,
       "密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。",
       std::nullopt, ErrorClass::KMChangeNewPasswordException},
      {500001, "无法连接服务器", std::nullopt, ErrorClass::KMRequestServerInternalErrorException},
      {403171, "无法执行上传操作，您的账号已被冻结", std::nullopt,
       ErrorClass::KMRequestServerAccountHaveFrozenException},
      {403172, "无法执行上传操作，您的账号已被冻结", std::nullopt,
       ErrorClass::KMRequestServerFileCreatorHaveFrozenException},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Run run = check(ErrorTables::base(), errcodeAnswer(c.code));
    EXPECT_EQ(run.decision.errorMessage, c.errorMessage);
    EXPECT_EQ(run.decision.strDeviceMsg, c.strDeviceMsg);
    EXPECT_EQ(run.decision.raised, c.raised);
    EXPECT_EQ(run.decision.name, "提示");
  }
  // The expired session's text only when the row raises (still signed in).
  EXPECT_EQ(check(ErrorTables::base(), errcodeAnswer(401001)).decision.errorMessage, "账户已失效或过期,请重新登录");
  Run signedOut = check(ErrorTables::base(), errcodeAnswer(401001), false);
  EXPECT_EQ(signedOut.decision.errorMessage, kServerText);
  EXPECT_FALSE(signedOut.decision.raised);
  // Only a text is the server's message: a number or null shows no message.
  for (const char* errmsg : {"12345", "null", "true", "{\"a\":1}"}) {
    SCOPED_TRACE(errmsg);
    ErrorAnswer odd = errcodeAnswer(403047);
    odd.data = bytes(std::string("{\"errcode\":403047,\"errmsg\":") + errmsg + "}");
    Run run = check(ErrorTables::base(), odd);
    EXPECT_EQ(run.calls, Lines{"alert:提示||好"});
    EXPECT_EQ(run.decision.errorMessage, std::nullopt);
  }
}

TEST_F(ErrorMappingTest, OnlyTheSecondButtonOfAPasswordAlertOpensTheChangePasswordScreen) {
  for (long long code : {401012, 401013, 401017}) {
    SCOPED_TRACE(code);
    Run run = check(ErrorTables::base(), errcodeAnswer(code));
    ASSERT_EQ(run.performer->alertBlocks.size(), 1u);
    run.performer->alertBlocks[0](0);
    EXPECT_EQ(run.performer->calls.size(), 1u);
    run.performer->alertBlocks[0](1);
    EXPECT_EQ(run.performer->calls.back(), "changePassword");
  }
  // Other alerts have no such button.
  Run plain = check(ErrorTables::base(), errcodeAnswer(401003));
  ASSERT_EQ(plain.performer->alertBlocks.size(), 1u);
  plain.performer->alertBlocks[0](1);
  EXPECT_EQ(plain.performer->calls.size(), 1u);
}

TEST_F(ErrorMappingTest, TheTransportMessageFollowsReachabilityTimeOutAndNothingElse) {
  struct Case {
    int reachability;
    long code;
    const char* text;
  } cases[] = {
      {0, ns::NSURLErrorTimedOut, "网络连接失败"},     {0, ns::NSURLErrorCannotConnectToHost, "网络连接失败"},
      {1, ns::NSURLErrorTimedOut, "您的请求已超时"},   {1, ns::NSURLErrorCannotConnectToHost, "无法连接服务器"},
      {2, ns::NSURLErrorTimedOut, "无法连接服务器"},   {2, ns::NSURLErrorCannotConnectToHost, "无法连接服务器"},
  };
  for (const Case& c : cases) {
    for (bool withData : {false, true}) {
      SCOPED_TRACE(std::to_string(c.reachability) + " " + std::to_string(c.code) + (withData ? " data" : " no data"));
      ErrorAnswer a;
      a.reachability = c.reachability;
      a.error = urlError(c.code);
      if (withData) {
        a.data = bytes("<html>bad gateway</html>");
        a.statusCode = 502;
      }
      Run run = check(ErrorTables::base(), a);
      EXPECT_EQ(run.calls, Lines{notice(c.text)});
      EXPECT_EQ(run.decision.raised, ErrorClass::KMConnectionFailedException);
      EXPECT_EQ(run.decision.name, "连接服务器失败");
      EXPECT_FALSE(run.decision.result);
    }
  }
  // A body without "errcode" and a status other than 200 comes without a
  // platform error: the server cannot be reached, or there is no network.
  for (int reachability : {0, 1, 2}) {
    ErrorAnswer a;
    a.reachability = reachability;
    a.data = bytes("{\"message\":\"internal\"}");
    a.statusCode = 500;
    EXPECT_EQ(check(ErrorTables::base(), a).calls,
              Lines{notice(reachability == 0 ? "网络连接失败" : "无法连接服务器")});
  }
}

TEST_F(ErrorMappingTest, AnswersThatAreNotFailures) {
  // Status 200 without "errcode" is a success when the request can read its
  // body: JSON of the request's form (a name's broken UTF-8 read as
  // U+FFFD), or anything for a request of bytes.
  using Form = RequestAnswer::Form;
  const struct {
    const char* body;
    Form form;
  } reads[] = {
      {"{\"docs\":[]}", Form::JSONOrEmpty}, {"[{\"docid\":\"a\"}]", Form::JSONOrEmpty}, {"", Form::JSONOrEmpty},
      {"{\"name\":\"a\xFF\xFE\"}", Form::Object}, {"not json at all", Form::Bytes},     {"", Form::Bytes},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.body);
    ErrorAnswer a;
    a.data = bytes(r.body);
    a.statusCode = 200;
    a.reachability = 2;
    a.answerForm = r.form;
    Run run = check(ErrorTables::base(), a);
    EXPECT_TRUE(run.calls.empty());
    EXPECT_EQ(run.decision.outcome, ErrorDecision::Outcome::Success);
    EXPECT_EQ(run.decision.result, bytes(r.body));
  }
  // No answer and no error, or an error of another domain: nothing, nil.
  for (ns::ErrorPtr error : {ns::ErrorPtr(), ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 4)}) {
    ErrorAnswer a;
    a.error = error;
    a.reachability = 0;
    Run run = check(ErrorTables::base(), a);
    EXPECT_TRUE(run.calls.empty());
    EXPECT_FALSE(run.decision.result);
  }
  // An "errcode" wins over the status and the platform error.
  ErrorAnswer a = errcodeAnswer(401006);
  a.statusCode = 500;
  a.error = urlError(ns::NSURLErrorTimedOut);
  a.reachability = 0;
  EXPECT_EQ(check(ErrorTables::base(), a).calls, Lines{alert("账号或密码不正确")});
}

// A 200 whose body the request cannot read (no JSON, or no object where an
// object is read; or one its caller found no answer in) is the server's
// failure in the words of the table's row for it, or in the generation's
// where the table has none or that row would show the server's absent text
// or a failed connection's; the body is no result, whatever the reaction
// hands on.
TEST_F(ErrorMappingTest, AnAnswerTheRequestCannotReadIsTheServersFailure) {
  using Form = RequestAnswer::Form;
  const std::string generationWords = "这一代的话";
  const auto withoutRow = std::make_shared<const ErrorTable>(ErrorTables::base()->withoutCodes({500001}));
  const auto serverWords = std::make_shared<const ErrorTable>(ErrorTables::base()->withRows(
      {ErrorTables::row({500001}, ErrorClass::KMRequestServerInternalErrorException)}));
  ErrcodeRow ownRow = ErrorTables::row({500001}, ErrorClass::KMRequestServerInternalErrorException,
                                       TextSpec::fixed("服务器出错了"));
  const auto ownWords = std::make_shared<const ErrorTable>(ErrorTables::base()->withRows({ownRow}));
  ErrorTable ownUnreadable = *ErrorTables::base();
  ownUnreadable.unreadableAnswerRow =
      ErrorTables::row({}, ErrorClass::KMRequestServerInternalErrorException, TextSpec::fixed("读不懂"));
  ErrorTable connectionWordsUnreadable = *ErrorTables::base();
  connectionWordsUnreadable.unreadableAnswerRow = ErrorTables::serverInternalErrorRow();
  const struct {
    const char* body;
    Form form;
    bool markedUnreadable;
    long status = 200;
  } answers[] = {
      {"<!DOCTYPE html><html><body>Sign in</body></html>", Form::JSONOrEmpty, false},
      {"{\"dirs\": [", Form::JSONOrEmpty, false},
      {"\"a text\"", Form::JSONOrEmpty, false},
      {"[]", Form::Object, false},
      {"", Form::Object, false},
      {"{\"result\": 0}", Form::Object, true},
      // The runners' rule holds for 201 as for 200.
      {"<Error><Code>InternalError</Code></Error>", Form::JSONOrEmpty, false, 201},
      {"", Form::JSONOrEmpty, true, 201},
  };
  const struct {
    const char* what;
    std::shared_ptr<const ErrorTable> table;
    std::string text;
  } tables[] = {
      {"the base table", ErrorTables::base(), generationWords},
      {"a table without the row", withoutRow, generationWords},
      {"a row in the server's words", serverWords, generationWords},
      {"a row of its own words", ownWords, "服务器出错了"},
      {"a row for unreadable answers", std::make_shared<const ErrorTable>(ownUnreadable), "读不懂"},
      {"a row for them in a failed connection's words",
       std::make_shared<const ErrorTable>(connectionWordsUnreadable), generationWords},
  };
  for (const auto& t : tables) {
    for (const auto& answer : answers) {
      SCOPED_TRACE(std::string(t.what) + ", body " + answer.body + ", status " + std::to_string(answer.status));
      ErrorAnswer a;
      a.data = bytes(answer.body);
      a.statusCode = answer.status;
      a.reachability = 2;
      a.answerForm = answer.form;
      a.answeredFailureText = generationWords;
      if (answer.markedUnreadable) a.error = RequestAnswer::unreadableAnswerError();
      Run run = check(t.table, a);
      EXPECT_EQ(run.calls, Lines{notice(t.text)});
      EXPECT_EQ(run.decision.outcome, ErrorDecision::Outcome::Caught);
      EXPECT_EQ(run.decision.raised, ErrorClass::KMRequestServerInternalErrorException);
      EXPECT_FALSE(run.decision.errcode);
      EXPECT_FALSE(run.decision.result);
    }
  }
}

// However a table reads its answers, one marked unreadable by its run or its
// caller (with its body, with an empty one cut at its bound, with none) is
// the server's failure told in the generation's words, never a failed
// connection nor silence; the server's own error object in it still goes
// to its row. Only the check of cancelled runs reads nothing but the
// transport.
TEST_F(ErrorMappingTest, EveryReadingTellsAMarkedUnreadableAnswerInTheGenerationsWords) {
  const std::string generationWords = "这一代的话";
  const struct {
    const char* what;
    std::shared_ptr<const ErrorTable> table;
    bool hasServerFailureReaction;
  } tables[] = {
      {"standard", ErrorTables::base(), true},
      {"account", ErrorTables::account(), true},
      {"old synchronous", ErrorTables::oldSynchronous(), true},
      {"upload reading", ErrorTables::upload(), false},
      {"probe", ErrorTables::probe(), true},
  };
  const std::optional<ns::Data> bodies[] = {bytes("<html>portal</html>"), ns::Data{}, std::nullopt};
  for (const auto& t : tables) {
    for (const auto& body : bodies) {
      SCOPED_TRACE(std::string(t.what) + (body ? " with " + std::to_string(body->size()) + " bytes" : " without body"));
      ErrorAnswer a;
      a.data = body;
      a.statusCode = 200;
      a.reachability = 2;
      a.error = RequestAnswer::unreadableAnswerError();
      a.answeredFailureText = generationWords;
      Run run = check(t.table, a);
      EXPECT_EQ(run.decision.outcome, ErrorDecision::Outcome::Caught);
      EXPECT_EQ(run.decision.raised, ErrorClass::KMRequestServerInternalErrorException);
      EXPECT_EQ(run.decision.reason, generationWords);
      ASSERT_FALSE(run.calls.empty());
      const std::string& told = run.calls.back();
      EXPECT_NE(told.find(generationWords), std::string::npos) << told;
      EXPECT_EQ(told.find("无法连接服务器"), std::string::npos) << told;
      if (t.hasServerFailureReaction) {
        EXPECT_EQ(told, notice(generationWords));
      }
    }
    SCOPED_TRACE(std::string(t.what) + " with the server's error object");
    ErrorAnswer a = errcodeAnswer(403002);
    a.error = RequestAnswer::unreadableAnswerError();
    a.answeredFailureText = generationWords;
    EXPECT_EQ(check(t.table, a).decision.errcode, 403002);
  }
  ErrorAnswer a;
  a.data = bytes("<html>portal</html>");
  a.statusCode = 200;
  a.reachability = 2;
  a.error = RequestAnswer::unreadableAnswerError();
  a.answeredFailureText = generationWords;
  EXPECT_EQ(check(ErrorTables::baseCheck(), a).decision.outcome, ErrorDecision::Outcome::Silent);
}

TEST_F(ErrorMappingTest, TheProbeSetsTheNetworkFlagAndReactsWithItsShorterTable) {
  const Row rows[] = {
      {401012, {"network:1", alert(kServerText)}, false},
      {401013, {"network:1", alert(kServerText)}, false},
      {401017, {"network:1", alert(kServerText)}, false},
      {401003, {"network:1", alert(kServerText)}, false},
      {401014, {"network:1", alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}, false},
      {403171, {"network:1", alert("无法执行上传操作，您的账号已被冻结")}, false},
      {404006, {"network:1", alert(kServerText)}, false, "open"},
      // Rows the probe lacks take the last row, with no sign-out.
      {404027, {"network:1", alert(kServerText)}, false},
      {401011, {"network:1", alert(kServerText)}, false},
      {401031, {"network:1", alert(kServerText)}, false},
      // The sign-outs before raising happen here too.
      {401001, {"network:1", "IPDisabled", alert("账户已失效或过期,请重新登录")}, false},
      {401010, {"network:1", "InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}, false},
      {401033, {"network:1", "LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}, false},
      {401036, {"network:1", "LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}, false},
      {500001, {"network:1", notice("无法连接服务器")}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    Run run = check(ErrorTables::probe(), errcodeAnswer(row.code, row.flag));
    EXPECT_EQ(run.calls, row.calls);
  }

  // A time-out off Wi-Fi marks the network down; on Wi-Fi it stays up.
  struct Case {
    int reachability;
    Lines calls;
  } timeouts[] = {
      {1, {"network:1", "network:0", notice("您的请求已超时")}},
      {2, {"network:1", notice("无法连接服务器")}},
      {0, {"network:1", notice("网络连接失败")}},
  };
  for (const Case& c : timeouts) {
    ErrorAnswer a;
    a.error = urlError(ns::NSURLErrorTimedOut);
    a.reachability = c.reachability;
    EXPECT_EQ(check(ErrorTables::probe(), a).calls, c.calls) << c.reachability;
  }
}

TEST_F(ErrorMappingTest, TheBaseCheckSaysNothingForACancelledRun) {
  struct Case {
    bool withData;
    long code;
    const char* domain;
    int reachability;
    Lines calls;
  } cases[] = {
      {false, ns::NSURLErrorCancelled, ns::NSURLErrorDomain, 2, {}},
      {false, ns::NSURLErrorCancelled, ns::NSURLErrorDomain, 1, {}},
      // Not even without a connection.
      {false, ns::NSURLErrorCancelled, ns::NSURLErrorDomain, 0, {}},
      {true, ns::NSURLErrorCancelled, ns::NSURLErrorDomain, 0, {}},
      {false, ns::NSURLErrorCancelled, "NSCocoaErrorDomain", 0, {}},
      // Its message rules for the runs it is not given.
      {false, ns::NSURLErrorTimedOut, ns::NSURLErrorDomain, 1, {notice("您的请求已超时")}},
      {false, ns::NSURLErrorCannotConnectToHost, ns::NSURLErrorDomain, 2, {notice("无法连接服务器")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.domain + " " + std::to_string(c.reachability));
    ErrorAnswer a;
    if (c.withData) a.data = bytes("{}");
    a.error = ns::Error::errorWithDomain_code_userInfo(c.domain, c.code);
    a.reachability = c.reachability;
    Run run = check(ErrorTables::baseCheck(), a);
    EXPECT_EQ(run.calls, c.calls);
    EXPECT_FALSE(run.decision.result);
  }
}

// A run the system cancelled (-999) takes each table's transport reaction
// without its alert or notice, whatever the connection; what else the table
// does (the probe's network flag) still happens.
TEST_F(ErrorMappingTest, EveryTableTakesACancelledRunSilently) {
  struct Case {
    const char* name;
    std::shared_ptr<const ErrorTable> table;
    Lines calls;
  };
  const Case cases[] = {
      {"base", ErrorTables::base(), {}},
      {"account", ErrorTables::account(), {}},
      {"upload", ErrorTables::upload(), {}},
      {"probe", ErrorTables::probe(), {"network:1"}},
      {"sign-in", ErrorTables::signIn(true, false), {}},
      {"sign-in frame", ErrorTables::signInFrame(), {}},
      {"permission and link codes",
       std::make_shared<const ErrorTable>(ErrorTables::withPermissionAndLinkCodes(*ErrorTables::base())), {}},
  };
  for (const Case& c : cases) {
    for (int reachability : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(reachability));
      ErrorAnswer a;
      a.reachability = reachability;
      a.error = urlError(ns::NSURLErrorCancelled);
      Run run = check(c.table, a);
      EXPECT_EQ(run.calls, c.calls);
      EXPECT_FALSE(run.decision.result);
    }
  }
  // The transport reaction is still the one taken: the request's checker
  // sees the connection failure it ends on.
  ErrorAnswer a;
  a.reachability = 2;
  a.error = urlError(ns::NSURLErrorCancelled);
  Run run = check(ErrorTables::base(), a);
  EXPECT_EQ(run.decision.outcome, ErrorDecision::Outcome::Caught);
  EXPECT_EQ(run.decision.raised, ErrorClass::KMConnectionFailedException);
  EXPECT_EQ(run.decision.reason, "");
  // Another domain's -999 is no cancelled run of the URL loading.
  a.error = ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", ns::NSURLErrorCancelled);
  a.data = bytes("<html>bad gateway</html>");
  a.statusCode = 502;
  EXPECT_EQ(check(ErrorTables::base(), a).calls, Lines{notice("无法连接服务器")});
}

TEST_F(ErrorMappingTest, TheUploadCheckerHasItsOwnRowsAndTexts) {
  const Row rows[] = {
      {403001, {alert("上传失败，配额空间不足", "提示", "确定")}, false},
      {403002, {alert("无法上传，您的访问权限不足", "提示", "确定")}, false},
      {404006, {alert("上传失败，目标文件夹不存在", "提示", "确定")}, false},
      {401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")}, false},
      {401001, {"IPDisabled"}, false, std::nullopt, {"PXDBaseRequest"}, false},
      {401011, {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}, false},
      {401031, {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}, false},
      {404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}, false},
      {501002, {}, false},
      {401012, {alert(kServerText)}, false},
      {401003, {alert(kServerText)}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    Run run = check(ErrorTables::upload(), errcodeAnswer(row.code), row.signedIn);
    EXPECT_EQ(run.calls, row.calls);
    EXPECT_FALSE(run.decision.result);
  }
  // The server's text is kept for the call only; fixed texts are stored.
  EXPECT_FALSE(check(ErrorTables::upload(), errcodeAnswer(403001)).decision.errorMessage);
  EXPECT_EQ(check(ErrorTables::upload(), errcodeAnswer(404027)).decision.errorMessage, "服务器资源不足，无法访问");

  // Without "errcode" the platform error's code stands in for it.
  struct Case {
    std::optional<std::string> body;
    ns::ErrorPtr error;
    int reachability;
    Lines calls;
  } cases[] = {
      {std::nullopt, nullptr, 0, {}},
      {std::nullopt, urlError(ns::NSURLErrorTimedOut), 1, {alert("您的请求已超时")}},
      {std::nullopt, urlError(ns::NSURLErrorTimedOut), 0, {alert("网络连接失败")}},
      {std::nullopt, urlError(ns::NSURLErrorCannotConnectToHost), 2, {alert("无法连接服务器")}},
      // A URL-loading error that happens to carry 501002 is still a transport failure.
      {std::nullopt, urlError(501002), 2, {alert("无法连接服务器")}},
      {std::nullopt, ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 501002), 2, {}},
      {std::nullopt, ns::Error::errorWithDomain_code_userInfo("NSCocoaErrorDomain", 4), 2, {alert("")}},
      {std::string("{\"docid\":\"gns://A\"}"), nullptr, 2, {}},
  };
  for (const Case& c : cases) {
    ErrorAnswer a;
    if (c.body) a.data = bytes(*c.body);
    a.error = c.error;
    a.reachability = c.reachability;
    Run run = check(ErrorTables::upload(), a);
    EXPECT_EQ(run.calls, c.calls) << (c.error ? c.error->code() : 0) << " " << c.reachability;
  }
}

TEST_F(ErrorMappingTest, ErrorsRaisedElsewhereTakeTheReactionOfTheirClass) {
  auto performer = std::make_shared<RecordingPerformer>();
  ErrorChecker checker(ErrorTables::base(), performer);
  ErrorAnswer answer;
  checker.handle(KMConnectionStatusCodeException::initWithErrorCode(502), answer);
  checker.handle(KMConnectionStatusCodeException::initWithErrorCode(500), answer);
  checker.handle(KMRequestProductionException("yvRequestProductionException", "验证码错误"), answer);
  checker.handle(ns::Exception("NSInvalidArgumentException", "其它"), answer);
  EXPECT_EQ(performer->calls, (Lines{alert("服务器正在维护，请稍后再试"), alert("服务器状态异常，请稍后重试"),
                                     alert("验证码错误", "登录失败"), alert("其它")}));
  // The upload checker names an error of no row "未知错误".
  auto upload = std::make_shared<RecordingPerformer>();
  ErrorChecker(ErrorTables::upload(), upload).handle(ns::Exception("X", "其它"), answer);
  EXPECT_EQ(upload->calls, Lines{alert("其它", "未知错误")});
}

TEST_F(ErrorMappingTest, ARequestTableChangesOnlyItsOwnRows) {
  // A checker without the password notices and with a row of its own.
  auto own = std::make_shared<const ErrorTable>(
      ErrorTables::base()
          ->withoutCodes({401012, 401013, 401017})
          .withoutReactions({ErrorClass::KMRequestLoginInvalidAccountPasswordException})
          .withRows({ErrorTables::row({403039}, ErrorClass::KMRequestSameNameException,
                                      TextSpec::fixed("已存在同名文件"))})
          .withReactions({ErrorTables::notice(ErrorClass::KMRequestSameNameException)})
          .named("rename"));
  EXPECT_EQ(check(own, errcodeAnswer(401012)).calls, Lines{alert(kServerText)});
  EXPECT_EQ(check(own, errcodeAnswer(401003)).calls, Lines{alert(kServerText)});
  EXPECT_EQ(check(own, errcodeAnswer(403039)).calls, Lines{notice("已存在同名文件")});
  // The rest of the frame is untouched, and so is the base table.
  EXPECT_EQ(check(own, errcodeAnswer(401031)).calls,
            (Lines{"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}));
  EXPECT_EQ(check(ErrorTables::base(), errcodeAnswer(401012)).calls,
            Lines{passwordAlert("你的登录密码已失效，是否立即修改密码？")});
  EXPECT_EQ(check(ErrorTables::base(), errcodeAnswer(403039)).calls, Lines{alert(kServerText)});
}

TEST_F(ErrorMappingTest, TextsAreLookedUpInTheNewStoresLanguage) {
  writePackageFile("en.lproj/Localizable.strings",
                   "\"提示\" = \"Notice\";\n\"好\" = \"OK\";\n\"账号或密码不正确\" = \"Wrong account or password\";\n"
                   "\"无法连接服务器\" = \"Cannot reach the server\";\n\"连接服务器失败\" = \"Connection failed\";\n");
  DataStoreCore::newGeneration().setLanguageType(3);
  Run run = check(ErrorTables::base(), errcodeAnswer(401006));
  EXPECT_EQ(run.calls, Lines{"alert:Notice|Wrong account or password|OK"});
  ErrorAnswer a;
  a.error = urlError(ns::NSURLErrorCannotConnectToHost);
  a.reachability = 2;
  Run transport = check(ErrorTables::base(), a);
  EXPECT_EQ(transport.calls, Lines{"notice:Cannot reach the server|哭脸"});
  EXPECT_EQ(transport.decision.name, "Connection failed");
  // A server's text is shown as written, placeholders and all.
  ErrorAnswer odd = errcodeAnswer(403047);
  odd.data = bytes("{\"errcode\":403047,\"errmsg\":\"100%@ %d %#@\"}");
  EXPECT_EQ(check(ErrorTables::base(), odd).calls, Lines{"alert:Notice|100%@ %d %#@|OK"});
  DataStoreCore::newGeneration().setLanguageType(std::nullopt);
}

}  // namespace
