// The error maps of the old password change and token revocation side by
// side: each case an answer of the old local Corvane (or a transport
// failure) handed to both requests' own checks, with what each shows. The
// expected lines are the two columns of the account requests' code table.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "oldgen/requests/account/KMAuthRemoveRequest.h"
#include "oldgen/requests/account/KMChangeLoginPasswordRequest.h"
#include "platform/foundation/URLResponse.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;
using Lines = std::vector<std::string>;

// Gives one outcome to the checks of two requests, the password change and the token revocation,
// and compares what each shows with its column in the row. exchange makes the outcome from a
// transport error, a real answer of the local server, or nothing at all; checked runs a request's
// check and returns the lines which that check added. The network is switched off after the
// exchange, because the exchange needs it and the checks then read the changed state. Rows that
// expect this text show the server's own words; the others show a fixed text or nothing.
constexpr const char* kErrmsg = "服务器的原话";

// These three build lines in the form the performer records them, so one comparison covers the
// title, the text and the buttons in their order: alert("x") gives "alert:提示|x|好".
std::string alert(const std::string& message) { return "alert:提示|" + message + "|好"; }
std::string notice(const std::string& text) { return "notice:" + text + "|哭脸"; }
std::string offer(const std::string& message) { return "alert:登录失败|" + message + "|否|是"; }

// exchange takes the first source that is set, in the order transport error, code, body. A row
// that sets none of them stands for no data and no error.
struct SideBySide {
  const char* name;
  // An error answer of the code (with the extra members), a body (nullptr:
  // none) under a status, or a transport error.
  long code = 0;
  // Appended straight after the errmsg value, so it has to begin with a comma, as in the row with
  // the lock minutes.
  const char* extra = "";
  const char* body = nullptr;
  // Rows with a code mostly leave this at 401, even for codes like 400003 or 500001, so the
  // expected lines follow from the errcode in the body and not from the status.
  int status = 401;
  long transportError = 0;
  bool reachable = true;
  Lines change = {};
  Lines revocation = {};
};

void PrintTo(const SideBySide& c, std::ostream* os) { *os << c.name; }

// Both strings must stay above kCases: objects at namespace scope in one source file are
// initialised in the order they are defined, and the table copies these.
const std::string kBound = alert("当前设备无法登录，请使用绑定的设备登录或联系管理员");
const std::string kFrozen = alert("无法执行上传操作，您的账号已被冻结");

// A column left out is an expectation too: that request must show nothing. So a time-out is told
// by the password change alone, and code 401016, which has no row of its own, gives the server's
// words for the change and silence for the revocation. For 401020 the text names the minutes when
// detail holds them (30 in the row) and otherwise falls back to one hour. Designated initialisers
// must follow the order of the members in the struct.
const SideBySide kCases[] = {
    {.name = "time-out reachable", .transportError = -1001, .change = {notice("您的请求已超时")}},
    {.name = "time-out unreachable", .transportError = -1001, .reachable = false, .change = {notice("网络连接失败")}},
    {.name = "cannot connect", .transportError = -1004, .change = {notice("无法连接服务器")}},
    {.name = "no data no error"},
    {.name = "error page", .body = "<html>502</html>", .status = 502, .change = {notice("无法连接服务器")},
     .revocation = {notice("无法连接服务器")}},
    {.name = "error page unreachable", .body = "<html>502</html>", .status = 502, .reachable = false,
     .change = {notice("网络连接失败")}, .revocation = {notice("网络连接失败")}},
    {.name = "200 without errcode", .body = "{}", .status = 200},
    {.name = "400003", .code = 400003, .change = {alert(kErrmsg)}, .revocation = {alert(kErrmsg)}},
    {.name = "401001", .code = 401001, .change = {"IPDisabled", alert("账户已失效或过期,请重新登录")},
     .revocation = {"IPDisabled"}},
    {.name = "401003", .code = 401003, .change = {alert("账号或密码不正确")}, .revocation = {alert(kErrmsg)}},
    {.name = "401004", .code = 401004, .change = {alert("账户已被禁用，请联系管理员")}},
    {.name = "401006", .code = 401006, .change = {alert("账号或密码不正确")}},
    {.name = "401009", .code = 401009, .change = {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")},
     .revocation = {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
    {.name = "401010", .code = 401010, .change = {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")},
     .revocation = {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
    {.name = "401011", .code = 401011, .change = {"LogoutWithoutClearCache", kBound},
     .revocation = {"LogoutWithoutClearCache", kBound}},
    {.name = "401012", .code = 401012, .change = {offer("你的登录密码已失效，是否立即修改密码？")},
     .revocation = {alert(kErrmsg)}},
    {.name = "401013", .code = 401013, .change = {offer("您的密码安全系数过低，是否立即修改密码？")},
     .revocation = {alert(kErrmsg)}},
    {.name = "401014", .code = 401014,
     .change = {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")},
     .revocation = {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}},
    {.name = "401015", .code = 401015,
     .change = {alert("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")},
     .revocation = {alert("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")}},
    {.name = "401017", .code = 401017, .change = {offer("无法使用初始密码，是否立即修改密码？")},
     .revocation = {alert(kErrmsg)}},
    {.name = "401020 with minutes", .code = 401020, .extra = R"(,"detail":{"remainlockTime":30})",
     .change = {alert("账号已被锁定，锁定后的30分钟内无法登录，请稍后重试")}},
    {.name = "401020 without detail", .code = 401020, .change = {alert("账号已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
    {.name = "401020 detail without minutes", .code = 401020, .extra = R"(,"detail":{})",
     .change = {alert("账号已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
    {.name = "401031", .code = 401031,
     .change = {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}},
    {.name = "401033", .code = 401033, .change = {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")},
     .revocation = {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
    {.name = "401036", .code = 401036,
     .change = {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")},
     .revocation = {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}},
    {.name = "401051", .code = 401051, .change = {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")},
     .revocation = {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}},
    {.name = "403047", .code = 403047, .change = {alert(kErrmsg)}, .revocation = {alert(kErrmsg)}},
    {.name = "403171", .code = 403171, .change = {kFrozen}, .revocation = {kFrozen}},
    {.name = "403172", .code = 403172, .change = {kFrozen}, .revocation = {kFrozen}},
    {.name = "404006", .code = 404006, .change = {alert(kErrmsg)}, .revocation = {alert(kErrmsg)}},
    {.name = "404027", .code = 404027, .change = {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}},
    {.name = "500001", .code = 500001, .change = {notice("无法连接服务器")}, .revocation = {notice("无法连接服务器")}},
    {.name = "a code of no row", .code = 401016, .change = {alert(kErrmsg)}},
};

class OldAccountErrorMapTest : public OldRequestFixture, public testing::WithParamInterface<SideBySide> {
 protected:
  // The case's exchange with the local server.
  RequestOutcome exchange(const SideBySide& c) {
    RequestOutcome outcome;
    // A transport failure is made by hand, with neither data nor response, so no request is sent
    // for these rows.
    if (c.transportError != 0) {
      outcome.error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, c.transportError);
      return outcome;
    }
    std::string body;
    if (c.code != 0) {
      // For code 401020 with minutes this gives
      // {"errcode":401020,"errmsg":"...","detail":{"remainlockTime":30}}; with an empty extra the
      // object closes right after errmsg.
      body = R"({"errcode":)" + std::to_string(c.code) + R"(,"errmsg":")" + kErrmsg + "\"" + c.extra + "}";
    } else if (c.body) {
      body = c.body;
    } else {
      return outcome;
    }
    // Body and status are captured by value, because the route stays registered after this
    // function's locals are gone.
    vlsp().on("/runner", "list", [body, status = c.status](const ServerRequest&, ServerResponse& out) {
      out.jsonText(body, status);
    });
    // A plain base request fetches the answer, so the two requests under test are not sent
    // themselves and meet the outcome first in their own check.
    return std::make_shared<KMBaseRequest>()->sendRequestAndWait(fileServiceRequest("/runner", "list"));
  }

  // What the request's own check shows for the outcome.
  Lines checked(KMBaseRequest& request, const RequestOutcome& outcome) {
    // The record grows through the whole test. Without this mark the revocation's result would
    // also contain the lines of the password change checked before it.
    const std::size_t before = performer().recorded().size();
    request.checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    // Lines that the check posts to the main loop must have run before the record is read.
    ns::RunLoop::main().drain();
    Lines all = performer().recorded();
    return Lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }

  // Compares addresses, so another request of the same class on the list does not count.
  static bool inLiveList(const KMBaseRequest* request) {
    for (const auto& r : KMRequestManager::sharedManager()->requests())
      if (r.get() == request) return true;
    return false;
  }
};

TEST_P(OldAccountErrorMapTest, EachRequestShowsWhatItsColumnSays) {
  const SideBySide& c = GetParam();
  RequestOutcome outcome = exchange(c);
  // Must come after the exchange, which talks to the local server. In the unreachable rows the
  // same error or page then gives the text for a missing network.
  if (!c.reachable) kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);

  auto change = KMChangeLoginPasswordRequest::initWithAccountMessage(ns::Dictionary{});
  // The request is not sent here, so it is put on the live list by hand; otherwise its absence
  // after the check would prove nothing.
  change->joinLiveList();
  EXPECT_EQ(checked(*change, outcome), c.change) << "password change";
  EXPECT_FALSE(inLiveList(change.get())) << "the password change leaves the live list";

  auto revocation = KMAuthRemoveRequest::init();
  revocation->joinLiveList();
  EXPECT_EQ(checked(*revocation, outcome), c.revocation) << "revocation";
  // This is where the two checks differ apart from their texts: the revocation's check does not
  // take its request off the list, so whoever relies on that must remove it elsewhere.
  EXPECT_TRUE(inLiveList(revocation.get())) << "the revocation's check leaves it on the live list";
}

std::string caseName(const testing::TestParamInfo<SideBySide>& info) {
  std::string name = info.param.name;
  // Test names may hold letters, digits and underscores, so "401020 with minutes" becomes
  // "401020_with_minutes". Two row names must not become equal this way. The cast matters because
  // isalnum is undefined for negative char values.
  std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(OldAccount, OldAccountErrorMapTest, testing::ValuesIn(kCases), caseName);

TEST_F(OldAccountErrorMapTest, YesOnThePasswordChangesOfferOpensTheChangePasswordScreen) {
  RequestOutcome outcome = exchange({.name = "401012", .code = 401012});
  auto change = KMChangeLoginPasswordRequest::initWithAccountMessage(ns::Dictionary{});
  checked(*change, outcome);
  // Stops the test here when no alert was recorded, since back() on an empty list is undefined.
  ASSERT_FALSE(performer().alertBlocks.empty());
  // The block takes the button's index in the order shown: 0 is 否 and 1 is 是. After 0 the last
  // recorded line is still the offer itself, so nothing followed it.
  performer().alertBlocks.back()(0);
  EXPECT_EQ(performer().recorded().back(), offer("你的登录密码已失效，是否立即修改密码？")) << "否 does nothing";
  performer().alertBlocks.back()(1);
  EXPECT_EQ(performer().recorded().back(), "changePassword");
}

}  // namespace
