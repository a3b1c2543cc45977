// The account requests' own checks, one table of cases per member of the
// family, each case an answer of the old local Corvane (or a transport
// failure) carried out on the member's table through a recording performer.
// Expected lines are the family's code table and each member's column; the
// package's texts are read in their source language.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/views/PXDSingleAlertView.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/URLResponse.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/NoticeBoxTexts.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using Lines = std::vector<std::string>;
using M = AccountMember;

constexpr const char* kErrmsg = "服务器的原话";
constexpr const char* kIP = "您受到IP网段限制，无法继续登录，\n请联系管理员";
constexpr const char* kBound = "当前设备无法登录，请使用绑定的设备登录或联系管理员";
constexpr const char* kExpired = "账户已失效或过期,请重新登录";

std::string alert(const std::string& message, const std::string& button = "好") {
  return "alert:提示|" + message + "|" + button;
}
std::string notice(const std::string& text) { return "notice:" + text + "|哭脸"; }
std::string offer(const std::string& message) { return "alert:登录失败|" + message + "|否|是"; }

struct MemberCase {
  const char* name;
  // The answer: an error answer of the code (with the extra members), a
  // body (nullptr: none) under a status, or a transport error.
  long code = 0;
  const char* extra = "";
  const char* body = nullptr;
  int status = 401;
  long transportError = 0;
  std::optional<std::string> requestFlag = std::nullopt;
  bool signedIn = true;
  bool reachable = true;
  // The old store holds a user record.
  bool storedRecord = false;
  Lines calls = {};
};

// An error answer with the server's own text.
std::string coded(long code, const std::string& extra = "") {
  return R"({"errcode":)" + std::to_string(code) + R"(,"errmsg":")" + kErrmsg + "\"" + extra + "}";
}

class AccountMemberTest : public OldRequestFixture, public testing::WithParamInterface<std::pair<M, MemberCase>> {
 protected:
  void TearDown() override {
    KMData::sharedInstance()->setUserMessage(std::nullopt);
    OldRequestFixture::TearDown();
  }

  // The outcome of the case's exchange with the local server.
  RequestOutcome exchange(const MemberCase& c, std::string& body) {
    RequestOutcome outcome;
    if (c.transportError != 0) {
      outcome.error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, c.transportError);
      return outcome;
    }
    if (c.code != 0) {
      body = coded(c.code, c.extra);
    } else if (c.body) {
      body = c.body;
    } else {
      return outcome;
    }
    vlsp().on("/runner", "list", [body, status = c.status](const ServerRequest&, ServerResponse& out) {
      out.jsonText(body, status);
    });
    return std::make_shared<KMBaseRequest>()->sendRequestAndWait(fileServiceRequest("/runner", "list"));
  }

  Lines run(M member, const MemberCase& c) {
    std::string body;
    RequestOutcome outcome = exchange(c, body);
    performer().signedIn = c.signedIn;
    if (!c.reachable) kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
    if (c.storedRecord) KMData::sharedInstance()->setUserMessage(ns::Dictionary{{"name", "Old Record"}});
    auto request = std::make_shared<KMBaseRequest>();
    request->setRequestFlag(c.requestFlag);
    KMAccountChecks::check(member, *request, outcome.data, outcome.response, outcome.error);
    ns::RunLoop::main().drain();
    return performer().recorded();
  }
};

TEST_P(AccountMemberTest, ShowsWhatItsColumnSays) {
  const auto& [member, c] = GetParam();
  EXPECT_EQ(run(member, c), c.calls);
}

std::vector<std::pair<M, MemberCase>> casesOf(M member, std::vector<MemberCase> cases) {
  std::vector<std::pair<M, MemberCase>> out;
  for (MemberCase& c : cases) out.emplace_back(member, std::move(c));
  return out;
}

std::string caseName(const testing::TestParamInfo<std::pair<M, MemberCase>>& info) {
  std::string name = info.param.second.name;
  std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return name;
}

// ---- U: the user record

const auto kUserRecord = casesOf(
    M::UserAccountMessage,
    {
        {.name = "400003", .code = 400003, .calls = {alert(kErrmsg)}},
        {.name = "401001 signs out first", .code = 401001, .calls = {"IPDisabled", alert(kExpired)}},
        {.name = "401001 signed out still raises", .code = 401001, .signedIn = false, .calls = {"IPDisabled", alert(kExpired)}},
        {.name = "401003 fixed text", .code = 401003, .calls = {alert("用户名或密码不正确")}},
        {.name = "401004 logs no device out", .code = 401004, .calls = {alert("账户已被禁用，请联系管理员")}},
        {.name = "401009 device text", .code = 401009, .calls = {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
        {.name = "401010 erased", .code = 401010, .calls = {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
        {.name = "401012 offers the change", .code = 401012, .calls = {offer("你的登录密码已失效，是否立即修改密码？")}},
        {.name = "401017 offers the change", .code = 401017, .calls = {offer("无法使用初始密码，是否立即修改密码？")}},
        {.name = "401020 an hour whatever the detail", .code = 401020, .extra = R"(,"detail":{"remainlockTime":30})", .calls = {alert("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
        {.name = "401031", .code = 401031, .calls = {"LogoutWithoutClearCache", alert(kIP)}},
        {.name = "404006 while downloading", .code = 404006, .requestFlag = "download", .calls = {}},
        {.name = "404006 for the record", .code = 404006, .requestFlag = "userMessage", .calls = {alert(kErrmsg)}},
        {.name = "404027", .code = 404027, .calls = {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}},
        {.name = "500001 tagged userMessage", .code = 500001, .requestFlag = "userMessage", .calls = {notice("无法连接服务器")}},
        {.name = "500001 untagged", .code = 500001, .calls = {}},
        {.name = "500001 controller without record", .code = 500001, .requestFlag = "userMessageController",
         .calls = {notice("无法连接服务器")}},
        {.name = "500001 controller with record", .code = 500001, .requestFlag = "userMessageController", .storedRecord = true,
         .calls = {}},
        {.name = "403047", .code = 403047, .calls = {alert(kErrmsg)}},
        {.name = "time-out tagged userMessage", .transportError = -1001, .requestFlag = "userMessage",
         .calls = {notice("您的请求已超时")}},
        {.name = "time-out untagged", .transportError = -1001, .calls = {}},
        {.name = "time-out tagged download", .transportError = -1001, .requestFlag = "download", .calls = {}},
        {.name = "cannot connect controller without record", .transportError = -1004,
         .requestFlag = "userMessageController", .calls = {notice("无法连接服务器")}},
        {.name = "cannot connect controller with record", .transportError = -1004,
         .requestFlag = "userMessageController", .storedRecord = true, .calls = {}},
        {.name = "error page tagged userMessage", .body = "<html>502</html>", .status = 502,
         .requestFlag = "userMessage", .calls = {notice("无法连接服务器")}},
        {.name = "error page untagged", .body = "<html>502</html>", .status = 502, .calls = {}},
        {.name = "no data no error", .calls = {}},
    });
INSTANTIATE_TEST_SUITE_P(UserRecord, AccountMemberTest, testing::ValuesIn(kUserRecord), caseName);

// ---- T: the ticket sign-in

const auto kUnitCertify = casesOf(
    M::UnitCertify,
    {
        {.name = "500001 in the server's words", .code = 500001, .calls = {notice(kErrmsg)}},
        {.name = "401003 in the server's words", .code = 401003, .calls = {alert(kErrmsg)}},
        {.name = "401012 plain", .code = 401012, .calls = {alert(kErrmsg)}},
        {.name = "401013 plain", .code = 401013, .calls = {alert(kErrmsg)}},
        {.name = "404006 whatever the flag", .code = 404006, .requestFlag = "download", .calls = {alert(kErrmsg)}},
        {.name = "401001", .code = 401001, .calls = {"IPDisabled", alert(kExpired)}},
        {.name = "401033", .code = 401033, .calls = {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
        {.name = "401036", .code = 401036, .calls = {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}},
        {.name = "401051", .code = 401051, .calls = {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}},
        {.name = "403171", .code = 403171, .calls = {alert("无法执行上传操作，您的账号已被冻结")}},
        {.name = "time-out reachable", .transportError = -1001, .calls = {notice("您的请求已超时")}},
        {.name = "time-out unreachable", .transportError = -1001, .reachable = false, .calls = {notice("网络连接失败")}},
        {.name = "cannot connect", .transportError = -1004, .calls = {notice("无法连接服务器")}},
        {.name = "error page", .body = "<html>502</html>", .status = 502, .calls = {notice("无法连接服务器")}},
        {.name = "error page unreachable", .body = "<html>502</html>", .status = 502, .reachable = false,
         .calls = {notice("网络连接失败")}},
        {.name = "no data no error", .calls = {}},
    });
INSTANTIATE_TEST_SUITE_P(UnitCertify, AccountMemberTest, testing::ValuesIn(kUnitCertify), caseName);

// ---- V: the image code

const auto kGetVcode = casesOf(
    M::GetVcode,
    {
        {.name = "401001 signed in without a sign-out", .code = 401001, .calls = {alert(kExpired)}},
        {.name = "401001 signed out shows nothing", .code = 401001, .signedIn = false, .calls = {}},
        {.name = "401003", .code = 401003, .calls = {alert("账号或密码不正确")}},
        {.name = "401004 logs the device out", .code = 401004, .calls = {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")}},
        {.name = "401009 its own text", .code = 401009, .calls = {"InvalidDevice(nil)", alert("登录失败，本设备已被当前账号禁用")}},
        {.name = "401010", .code = 401010, .calls = {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
        {.name = "401011 without a sign-out", .code = 401011, .calls = {alert(kBound)}},
        {.name = "401012 plain", .code = 401012, .calls = {alert(kErrmsg)}},
        {.name = "401020 with minutes", .code = 401020, .extra = R"(,"detail":{"remainlockTime":30})", .calls = {alert("账号已被锁定，锁定后的30分钟内无法登录，请稍后重试")}},
        {.name = "401020 with minutes as text", .code = 401020, .extra = R"(,"detail":{"remainlockTime":"30"})", .calls = {alert("账号已被锁定，锁定后的30分钟内无法登录，请稍后重试")}},
        {.name = "401020 without detail", .code = 401020, .calls = {alert("账号已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
        {.name = "401020 detail without minutes", .code = 401020, .extra = R"(,"detail":{})", .calls = {alert("账号已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
        {.name = "401031 its own text without a sign-out", .code = 401031, .calls = {alert("您受到IP网段限制，无法登录，\n请联系管理员")}},
        {.name = "401033 without a sign-out", .code = 401033, .calls = {alert("管理员已禁止此类客户端登录")}},
        {.name = "401051", .code = 401051, .calls = {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}},
        {.name = "404006 while opening", .code = 404006, .requestFlag = "open", .calls = {}},
        {.name = "404027 without a sign-out", .code = 404027, .calls = {notice("服务器资源不足，无法访问")}},
        {.name = "500001", .code = 500001, .calls = {notice("无法连接服务器")}},
        {.name = "time-out reachable", .transportError = -1001, .calls = {notice("您的请求已超时")}},
        {.name = "time-out unreachable", .transportError = -1001, .reachable = false, .calls = {notice("网络连接失败")}},
    });
INSTANTIATE_TEST_SUITE_P(GetVcode, AccountMemberTest, testing::ValuesIn(kGetVcode), caseName);

// ---- S: the security device

const auto kSecurityDevice = casesOf(
    M::SecondSecurityDeviceCertify,
    {
        {.name = "401003 in the server's words", .code = 401003, .calls = {alert(kErrmsg)}},
        {.name = "401017 plain", .code = 401017, .calls = {alert(kErrmsg)}},
        {.name = "401011", .code = 401011, .calls = {"LogoutWithoutClearCache", alert(kBound)}},
        {.name = "404006 whatever the flag", .code = 404006, .requestFlag = "open", .calls = {alert(kErrmsg)}},
        {.name = "500001", .code = 500001, .calls = {notice("无法连接服务器")}},
        {.name = "a code of no row", .code = 401016, .calls = {alert(kErrmsg)}},
        {.name = "time-out reachable", .transportError = -1001, .calls = {notice("您的请求已超时")}},
        {.name = "time-out unreachable", .transportError = -1001, .reachable = false, .calls = {notice("网络连接失败")}},
        {.name = "error page", .body = "<html>502</html>", .status = 502, .calls = {notice("无法连接服务器")}},
    });
INSTANTIATE_TEST_SUITE_P(SecurityDevice, AccountMemberTest, testing::ValuesIn(kSecurityDevice), caseName);

// ---- O: the sign-out

const auto kLogout = casesOf(
    M::LogoutAccount,
    {
        {.name = "400003 silent", .code = 400003, .calls = {}},
        {.name = "401031 silent", .code = 401031, .calls = {}},
        {.name = "404027 silent", .code = 404027, .calls = {}},
        {.name = "500001 silent", .code = 500001, .calls = {}},
        {.name = "time-out silent", .transportError = -1001, .calls = {}},
        {.name = "cannot connect silent", .transportError = -1004, .calls = {}},
        {.name = "401001", .code = 401001, .calls = {"IPDisabled", alert(kExpired)}},
        {.name = "401003", .code = 401003, .calls = {alert("用户名或密码不正确")}},
        {.name = "401009", .code = 401009, .calls = {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
        {.name = "401013 offers the change", .code = 401013, .calls = {offer("您的密码安全系数过低，是否立即修改密码？")}},
        {.name = "404006 while downloading", .code = 404006, .requestFlag = "mutilDownload", .calls = {}},
        {.name = "404006", .code = 404006, .calls = {alert(kErrmsg)}},
    });
INSTANTIATE_TEST_SUITE_P(Logout, AccountMemberTest, testing::ValuesIn(kLogout), caseName);

// ---- A: the terms consent

const auto kAgreement = casesOf(
    M::AgreeUserAgreement,
    {
        {.name = "403002", .code = 403002, .calls = {alert("加载失败，您的访问权限不足")}},
        {.name = "403142", .code = 403142, .calls = {alert("加载失败，评论功能没有正常启用，请联系管理员")}},
        {.name = "403143", .code = 403143, .calls = {alert("删除失败，评论功能没有正常启用，请联系管理员")}},
        {.name = "403146", .code = 403146, .calls = {alert("......")}},
        {.name = "403173", .code = 403173, .calls = {alert("无法执行权限配置，您没有该文件或文件夹的所有者权限")}},
        {.name = "403144 default", .code = 403144, .calls = {alert(kErrmsg)}},
        {.name = "403145 default", .code = 403145, .calls = {alert(kErrmsg)}},
        {.name = "403171 default", .code = 403171, .calls = {alert(kErrmsg)}},
        {.name = "500001 default", .code = 500001, .calls = {alert(kErrmsg)}},
        {.name = "404006 in its own words", .code = 404006, .requestFlag = "download", .calls = {alert("该文件或目录不存在")}},
        {.name = "401003", .code = 401003, .calls = {alert("用户名或密码不正确")}},
        {.name = "401017 offers the change", .code = 401017, .calls = {offer("无法使用初始密码，是否立即修改密码？")}},
        {.name = "401001", .code = 401001, .calls = {"IPDisabled", alert(kExpired)}},
        {.name = "time-out", .transportError = -1001, .calls = {notice("您的请求已超时")}},
    });
INSTANTIATE_TEST_SUITE_P(Agreement, AccountMemberTest, testing::ValuesIn(kAgreement), caseName);

// ---- X: the outside web application (the short form)

const auto kExtApp = casesOf(
    M::GetExtAppInfo,
    {
        {.name = "time-out jump failed", .transportError = -1001, .calls = {alert("跳转失败", "确定")}},
        {.name = "time-out unreachable jump failed", .transportError = -1001, .reachable = false,
         .calls = {alert("跳转失败", "确定")}},
        {.name = "401001", .code = 401001, .calls = {"IPDisabled", alert(kExpired, "确定")}},
        {.name = "401051", .code = 401051, .calls = {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录", "确定")}},
        {.name = "401003 jump failed", .code = 401003, .calls = {alert("跳转失败", "确定")}},
        {.name = "401009", .code = 401009, .calls = {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
        {.name = "401010", .code = 401010, .calls = {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
        {.name = "401011", .code = 401011, .calls = {"LogoutWithoutClearCache", alert(kBound)}},
        {.name = "401031", .code = 401031, .calls = {"LogoutWithoutClearCache", alert(kIP)}},
        {.name = "401033", .code = 401033, .calls = {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
        {.name = "403171", .code = 403171, .calls = {notice("无法执行上传操作，您的账号已被冻结")}},
        {.name = "403172", .code = 403172, .calls = {notice("无法执行上传操作，您的账号已被冻结")}},
        {.name = "404027", .code = 404027, .calls = {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}},
        {.name = "500001", .code = 500001, .calls = {notice("无法连接服务器")}},
        {.name = "no data no error", .calls = {}},
        {.name = "no errcode under an error status", .body = R"({"x":1})", .status = 500, .calls = {}},
    });
INSTANTIATE_TEST_SUITE_P(ExtApp, AccountMemberTest, testing::ValuesIn(kExtApp), caseName);

// ---- what the members share and where they part

class AccountFamily : public OldRequestFixture {
 protected:
  void TearDown() override {
    KMData::sharedInstance()->setLanguageType(std::nullopt);
    PXDData::sharedInstance()->setLanguageType(std::nullopt);
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    OldRequestFixture::TearDown();
  }

  // The member's check of an error answer of the local server, on a request
  // the caller made.
  ErrorDecision checkCode(M member, KMBaseRequest& request, long code, int status = 401) {
    const std::string body = code == 0 ? std::string(R"({"x":1})") : coded(code);
    vlsp().on("/runner", "list", [body, status](const ServerRequest&, ServerResponse& out) { out.jsonText(body, status); });
    RequestOutcome outcome = std::make_shared<KMBaseRequest>()->sendRequestAndWait(fileServiceRequest("/runner", "list"));
    ErrorDecision decision = KMAccountChecks::check(member, request, outcome.data, outcome.response, outcome.error);
    ns::RunLoop::main().drain();
    return decision;
  }
  ErrorDecision checkCode(M member, long code, int status = 401) {
    return checkCode(member, *std::make_shared<KMBaseRequest>(), code, status);
  }

  static constexpr M kAll[] = {M::UserAccountMessage, M::UnitCertify, M::GetVcode, M::SecondSecurityDeviceCertify,
                               M::LogoutAccount, M::AgreeUserAgreement, M::GetExtAppInfo};
};

TEST_F(AccountFamily, TheImageCodeReadsItsTextsInTheNewStoreAndTheIdentityCardTextInTheOld) {
  KMData::sharedInstance()->setLanguageType(3);
  PXDData::sharedInstance()->setLanguageType(1);
  checkCode(M::UserAccountMessage, 401006);
  checkCode(M::GetVcode, 401006);
  checkCode(M::GetVcode, 401051);
  EXPECT_EQ(performer().recorded(),
            (Lines{"alert:Notice|The account or password is incorrect|OK", alert("账号或密码不正确"), "IPDisabled",
                   alert("Your administrator has turned off sign-in by ID card number. Please sign in again")}));
}

TEST_F(AccountFamily, OnlyTheImageCodeAlertsOnTheNewAlertView) {
  KMBaseRequest::setPerformer(KMDataErrorPerformer::sharedPerformer());
  for (M member : kAll) {
    SCOPED_TRACE(static_cast<int>(member));
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    PXDSingleAlertView::sharedAlertView()->setAlert(nullptr);
    checkCode(member, 401006);
    const bool onNewView = member == M::GetVcode;
    EXPECT_EQ(static_cast<bool>(PXDSingleAlertView::sharedAlertView()->alert()), onNewView);
    EXPECT_EQ(static_cast<bool>(SingleAlertView::sharedAlertView()->alert()), !onNewView);
  }
}

TEST_F(AccountFamily, TheSignOutAndTheTermsConsentLeaveTheLiveListOnEveryWayOut) {
  for (M member : kAll) {
    // A success, a silent code, a shown one.
    for (auto [code, status] : std::vector<std::pair<long, int>>{{0, 200}, {400003, 400}, {401006, 401}}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(member)) + " " + std::to_string(code));
      auto request = std::make_shared<KMBaseRequest>();
      request->joinLiveList();
      checkCode(member, *request, code, status);
      const auto live = KMRequestManager::sharedManager()->requests();
      const bool listed = std::find(live.begin(), live.end(), request) != live.end();
      EXPECT_EQ(listed, member != M::LogoutAccount && member != M::AgreeUserAgreement);
      request->leaveLiveList();
    }
  }
}

TEST_F(AccountFamily, TheMessageFieldsKeepTheServersTextOrTheRowsOwn) {
  struct Row {
    const char* name;
    M member;
    long code;
    std::optional<std::string> errorMessage;
    std::optional<std::string> strDeviceMsg;
  };
  const Row rows[] = {
      {"the server's text", M::UserAccountMessage, 401003, kErrmsg, std::nullopt},
      {"a fixed text replaces it", M::UnitCertify, 401006, "账号或密码不正确", std::nullopt},
      {"the device text", M::SecondSecurityDeviceCertify, 401009, kErrmsg, "本设备已被当前账号禁用，将退出登录"},
      {"the image code's device text", M::GetVcode, 401009, kErrmsg, "登录失败，本设备已被当前账号禁用"},
      {"the short form keeps no server text", M::GetExtAppInfo, 401031, std::nullopt, std::nullopt},
      {"nor its jump text", M::GetExtAppInfo, 401003, std::nullopt, std::nullopt},
      {"but its fixed texts", M::GetExtAppInfo, 401001, kExpired, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto request = std::make_shared<KMBaseRequest>();
    checkCode(row.member, *request, row.code);
    EXPECT_EQ(request->errorMessage(), row.errorMessage);
    EXPECT_EQ(request->strDeviceMsg(), row.strDeviceMsg);
  }
}

TEST_F(AccountFamily, TheTermsConsentShowsOneNoticeBoxASecondForAFailedConnection) {
  auto window = ui::Window::create();
  window->setRootViewController(std::make_shared<ui::ViewController>());
  window->makeKeyAndVisible();
  KMBaseRequest::setPerformer(KMDataErrorPerformer::sharedPerformer());
  KMData::sharedInstance()->setIsMyDefineViewAppeared(false);

  auto failOnce = [&] { checkCode(M::AgreeUserAgreement, 0, 502); };
  failOnce();
  EXPECT_EQ(noticeBoxTexts(*window), (Lines{"无法连接服务器"}));
  EXPECT_TRUE(KMData::sharedInstance()->isMyDefineViewAppeared());
  failOnce();
  EXPECT_EQ(noticeBoxTexts(*window).size(), 1u) << "a second failure within the second shows nothing more";
  ns::Clock::advance(1.05);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(noticeBoxTexts(*window).empty());
  EXPECT_FALSE(KMData::sharedInstance()->isMyDefineViewAppeared());
  failOnce();
  EXPECT_EQ(noticeBoxTexts(*window).size(), 1u) << "the next second shows it again";
  ns::Clock::advance(1.05);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(notices().empty()) << "not the store's notice";
  window->setHidden(true);
}

}  // namespace
