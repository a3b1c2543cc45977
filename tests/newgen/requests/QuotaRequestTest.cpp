// The quota question: its wire form against the local service, and its
// check's answer codes and transport failures as the user meets them.
#include <gtest/gtest.h>

#include "common/errors/ErrorTables.h"
#include "newgen/requests/account/PXDQuotaRequest.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

namespace {

// Puts two quota resources on top of the base fixture, so that a quota question has entries to
// answer with. QuotaCodes derives from this class too, so the answer-code cases run against the
// same server state.
class QuotaRequestTest : public EntryRequestFixture {
 protected:
  void SetUp() override {
    EntryRequestFixture::SetUp();
    server().addQuotaResources({{100, 40}, {50, 5}});
  }
  corvane::test::TestServer& korp() { return server().korp(); }
};

TEST_F(QuotaRequestTest, IsABodilessPostOnTheAccessControlPortThatStaysListed) {
  auto request = PXDQuotaRequest::init();
  auto built = request->sendRequestNativeSync();
  ASSERT_TRUE(built);
  // The second build's result is dropped on purpose: it is there to list the same object again.
  // Building sends nothing, which is why one request is expected at the server below although two
  // were built.
  request->sendRequestNativeSync();
  // Each build lists it once more, and nothing takes it off.
  std::size_t listed = 0;
  // Each match adds 1, because the comparison is a bool. Two builds of one object must therefore
  // count 2; a list that dropped duplicates would give 1.
  for (const auto& r : PXDRequestManager::sharedManager()->requests()) listed += r.get() == request.get();
  EXPECT_EQ(listed, 2u);
  EXPECT_EQ(built->HTTPMethod(), "POST");
  EXPECT_EQ(built->timeoutInterval(), PXDQuotaRequest::kTimeout);
  // Holds both for a body that is absent and for one that is present but empty.
  EXPECT_FALSE(built->HTTPBody() && !built->HTTPBody()->empty());

  // The strict route takes it and the answer carries the entries.
  const PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
  ASSERT_TRUE(outcome.isSuccess());
  const auto sent = korp().requestsFor("/quota", "getuserquota");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].hasQuery("tokenid"));
  // A 6.0.10 server takes the session without "userid".
  EXPECT_FALSE(sent[0].hasQuery("userid"));
  EXPECT_TRUE(sent[0].body.empty());
  EXPECT_NE(text(outcome.data).find("\"quotainfos\""), std::string::npos);
}

// The counterpart of the 6.0.10 case above, where "userid" is left out. Compared as plain text,
// "6.0.10" sorts before "6.0.6", so the two tests together also catch a version check that
// compares strings instead of numbers.
TEST_F(QuotaRequestTest, AnOlderServerGetsTheUserId) {
  server().setServerVersion("6.0.6");
  // The version is set twice, on the server and in the store, so that both sides agree on 6.0.6
  // before the request is built.
  store().setServerVersion(std::string("6.0.6"));
  auto request = PXDQuotaRequest::init();
  ASSERT_TRUE(request->sendRequestAndWait(*request->sendRequestNativeSync()).isSuccess());
  const auto sent = korp().requestsFor("/quota", "getuserquota");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].hasQuery("userid"));
}

// One refusal and what it must leave behind: the exact calls in order, and the device message kept
// on the request. A row that gives no deviceMessage expects none to be set.
struct QuotaCodeCase {
  const char* name;
  long errcode;
  std::vector<std::string> seen;
  std::optional<std::string> deviceMessage = std::nullopt;
};
// GoogleTest finds this overload by argument type and prints the row's name in a failure instead
// of its raw bytes.
void PrintTo(const QuotaCodeCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is used rather than TestWithParam because the fixture already brings in
// testing::Test, and a second copy of that base would not work.
class QuotaCodes : public QuotaRequestTest, public testing::WithParamInterface<QuotaCodeCase> {};

TEST_P(QuotaCodes, TellTheUserAsAQuotaQuestionDoes) {
  const QuotaCodeCase& c = GetParam();
  auto request = PXDQuotaRequest::init();
  const auto outcome = failWithErrcode(korp(), request, *request->sendRequestNativeSync(), "/quota", "getuserquota",
                                       c.errcode);
  // Clears whatever was recorded while the request was sent, so the comparison below covers the
  // check alone.
  performer_->calls.clear();
  request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  EXPECT_EQ(performer_->calls, c.seen);
  EXPECT_EQ(request->strDeviceMsg(), c.deviceMessage);
  EXPECT_TRUE(isLive(request.get()));
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores. Where a row lists two calls, their order counts: the sign-out or device call comes
// before the alert.
INSTANTIATE_TEST_SUITE_P(
    Codes, QuotaCodes,
    testing::Values(
        QuotaCodeCase{"ExpiredSessionIsSilent", 401001, {}},
        QuotaCodeCase{"BoundDeviceIsSilent", 401011, {}},
        QuotaCodeCase{"AddressRangeIsSilent", 401031, {}},
        QuotaCodeCase{"ScarceResourcesAreSilent", 404027, {}},
        QuotaCodeCase{"DisabledAccountLogsTheDeviceOut", 401004,
                 {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")}},
        QuotaCodeCase{"DisabledDeviceOnlyKeepsItsMessage", 401009, {}, std::string("本设备已被当前账号禁用，将退出登录")},
        QuotaCodeCase{"ErasedDeviceOnlyKeepsItsMessage", 401010, {}, std::string("远程擦除数据成功，请重新登录")},
        QuotaCodeCase{"WeakPasswordHasOneButton", 401013, {alert(kServerText)}},
        QuotaCodeCase{"WrongPasswordShowsTheServersText", 401003, {alert(kServerText)}},
        QuotaCodeCase{"PasswordRule", 401014,
                 {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}},
        QuotaCodeCase{"SignOutCodeIsLikeAnyOther", 400003, {alert(kServerText)}},
        QuotaCodeCase{"MissingEntryShowsTheServersText", 404006, {alert(kServerText)}},
        QuotaCodeCase{"RefusedClientSignsOutKeepingTheCache", 401033,
                 {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
        QuotaCodeCase{"ChangedNetworkSignsOutKeepingTheCache", 401036,
                 {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}},
        QuotaCodeCase{"IdentityCardClosedClearsTheCache", 401051,
                 {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}},
        QuotaCodeCase{"FrozenAccount", 403171, {alert("无法执行上传操作，您的账号已被冻结")}},
        QuotaCodeCase{"ServerFailureIsANotice", 500001, {notice("无法连接服务器")}}),
    [](const testing::TestParamInfo<QuotaCodeCase>& info) { return std::string(info.param.name); });

// The same time-out is worded differently by connection: as an unreachable server on Wi-Fi and as
// a timed-out request on cellular.
TEST_F(QuotaRequestTest, ATimeOutIsToldByTheConnection) {
  struct Case {
    ns::NetworkKind network;
    std::string seen;
  };
  for (const Case& c : {Case{ns::NetworkKind::WiFi, notice("无法连接服务器")},
                        Case{ns::NetworkKind::Cellular, notice("您的请求已超时")}}) {
    // Both rows start on Wi-Fi with the server marked reachable. The row's own network is handed
    // to the helper, so nothing from the first pass colours the second.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    // The first time-out marked the server unreachable.
    store().setSIsAvailableNetwork(true);
    performer_->calls.clear();
    auto request = PXDQuotaRequest::init();
    const auto outcome =
        timeOutThenCheck(korp(), request, *request->sendRequestNativeSync(), "/quota", "getuserquota", c.network);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code(), ns::NSURLErrorTimedOut);
    EXPECT_EQ(performer_->calls, (std::vector<std::string>{c.seen}));
  }
}

// The old generation's frame, where it differs from the new base.
TEST(OldSynchronousTable, DiffersFromTheNewBaseWhereTheOldGenerationDoes) {
  // Returns the key itself as the text, so the reasons compared below do not depend on loaded
  // translations.
  const Localizer same = [](std::string_view key) { return std::string(key); };
  // Builds a signed-out refusal. The status is 401 whatever the code, even for 400003, so
  // differing decisions come from the errcode and the request kinds.
  auto answerWith = [](long errcode, std::vector<std::string> kinds) {
    ErrorAnswer a;
    const std::string body = "{\"errcode\":" + std::to_string(errcode) + ",\"errmsg\":\"x\"}";
    a.data = ns::Data(body.begin(), body.end());
    a.statusCode = 401;
    a.signedIn = false;
    a.requestKinds = std::move(kinds);
    return a;
  };
  const auto& old = *ErrorTables::oldSynchronous();
  // Signed out or not, an expired session signs out and is told.
  ErrorDecision expired = ErrorMapping::decide(answerWith(401001, {"KMBaseRequest"}), old, same);
  EXPECT_EQ(expired.raised, ErrorClass::KMRequestLoginInfoException);
  ASSERT_EQ(expired.beforeRaise.size(), 1u);
  EXPECT_EQ(expired.beforeRaise[0].signOut, SignOutKind::IPDisabled);
  // A disabled account logs no device out.
  EXPECT_TRUE(ErrorMapping::decide(answerWith(401004, {"KMBaseRequest"}), old, same).beforeRaise.empty());
  // The sign-out code is silent only for the old sign-out request.
  EXPECT_EQ(ErrorMapping::decide(answerWith(400003, {"KMLogoutAccountRequest"}), old, same).outcome,
            ErrorDecision::Outcome::Silent);
  EXPECT_EQ(ErrorMapping::decide(answerWith(400003, {"PXDLogoutAccountRequest"}), old, same).outcome,
            ErrorDecision::Outcome::Caught);
  // A time-out on Wi-Fi reads as one.
  ErrorAnswer timedOut;
  timedOut.error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut);
  // With 2 here the old table says the request timed out, while the new quota check above tells a
  // Wi-Fi time-out as an unreachable server.
  timedOut.reachability = 2;
  EXPECT_EQ(ErrorMapping::decide(timedOut, old, same).reason, "您的请求已超时");
}

}  // namespace
