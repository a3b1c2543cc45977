// The ticket sign-in against the local server: which body goes out for
// which host, hand-over state and server version, on both roads; the
// answer's session; the class's check and its raising answer reader.
#include <gtest/gtest.h>

#include "common/errors/ErrorTables.h"
#include "common/errors/KMRequestExceptions.h"
#include "common/request/DeviceInfo.h"
#include "newgen/requests/account/PXDUnitCertifyRequest.h"
#include "tests/newgen/certify/CertifyFixture.h"

namespace {

// The two ways a ticket goes out: Waited lets the request send itself and return the parsed
// answer, while Built only makes the URL request, which the test then runs and parses in separate
// steps.
enum class Road { Waited, Built };
// TicketOnly puts ostype and the ticket together inside params. WithDeviceRecord makes the ticket
// the whole of params and adds a deviceinfo object beside it.
enum class Body { TicketOnly, WithDeviceRecord };

// One row of the table: the host, hand-over state and version that go in, the road taken, and the
// form of the body that must reach the server.
struct BodyCase {
  const char* name;
  // Which edition host the server's address is ("" for neither).
  const char* edition;
  // Stored as the store's hand-over state before the request is created.
  bool isCertify;
  // Handed to the request itself and not to the store; empty means the version is not known.
  std::optional<std::string> serverVersion;
  Road road;
  Body expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BodyCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

// The ticket goes alone only to an edition host whose version is unknown or older than
// 5.0.12-20170413-5571; that version itself already gets the device record. The waited road also
// requires the hand-over, the built one ignores it: Hexmoor without hand-over and with no version
// gives the device record when waited for, but the bare ticket when built.
const BodyCase kBodyCases[] = {
    {"HexmoorHandOverVersionUnknown", "Hexmoor", true, std::nullopt, Road::Waited, Body::TicketOnly},
    {"HexmoorNotHandedOver", "Hexmoor", false, std::nullopt, Road::Waited, Body::WithDeviceRecord},
    {"NordvaleHandOverVersionUnknown", "Nordvale", true, std::nullopt, Road::Waited, Body::TicketOnly},
    {"HexmoorAtTheDeviceRecordVersion", "Hexmoor", true, "5.0.12-20170413-5571", Road::Waited,
     Body::WithDeviceRecord},
    {"HexmoorNewServer", "Hexmoor", true, "6.0.10-20200101-1000", Road::Waited, Body::WithDeviceRecord},
    {"HexmoorOlderServer", "Hexmoor", true, "5.0.11-20170301-5000", Road::Waited, Body::TicketOnly},
    {"OtherHost", "", true, std::nullopt, Road::Waited, Body::WithDeviceRecord},
    {"BuiltForHexmoorWhateverTheHandOver", "Hexmoor", false, std::nullopt, Road::Built, Body::TicketOnly},
    {"BuiltForNordvaleOlderServer", "Nordvale", false, "5.0.11-20170301-5000", Road::Built, Body::TicketOnly},
    {"BuiltForHexmoorNewServer", "Hexmoor", false, "6.0.10-20200101-1000", Road::Built, Body::WithDeviceRecord},
    {"BuiltForOtherHost", "", true, std::nullopt, Road::Built, Body::WithDeviceRecord},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the one CertifyFixture already derives from.
class TicketBody : public CertifyFixture, public testing::WithParamInterface<BodyCase> {};

TEST_P(TicketBody, IsChosenByHostHandOverAndServerVersion) {
  const BodyCase& c = GetParam();
  const std::string here = "127.0.0.1";
  // The local server plays the edition named by the case: that edition's host becomes the address
  // the requests go to, and the other keeps a name that is not it. With an empty edition neither
  // matches, which makes the server some other host.
  setEditionHosts(std::string(c.edition) == "Hexmoor" ? here : "docs.hexmoor.invalid",
                  std::string(c.edition) == "Nordvale" ? here : "files.nordvale.invalid");
  store().setIsCertify(c.isCertify);
  // The second key shows that the ticket dictionary travels whole, in both forms of the body.
  const ns::Dictionary ticket{{"ticket", kAliceTicket}, {"service", "https://sso.example.test/app"}};
  auto request = PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(ticket, kThirdPartyId,
                                                                                     c.serverVersion);
  EXPECT_EQ(request->serverVersion(), c.serverVersion);

  std::optional<ns::Dictionary> answer;
  if (c.road == Road::Waited) {
    answer = request->sendRequestNativeSyncResult();
  } else {
    auto built = request->getMutableURLRequtestIp_port_useHttps(here, korp().port(), false);
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->allHTTPHeaderFields().empty());
    EXPECT_EQ(built->timeoutInterval(), 3);
    EXPECT_TRUE(korp().requestsFor("/auth1", "getbythirdparty").empty()) << "built only, not sent";
    PXDRequestOutcome outcome = runAndCheck(request, *built);
    ASSERT_TRUE(outcome.isSuccess());
    // On this road the caller reads the answer itself; the waited road returns it already parsed.
    auto parsed = request->afterSend(outcome.data);
    ASSERT_TRUE(parsed && parsed->isDictionary());
    answer = parsed->dictionary();
  }

  // The server signed alice in with the ticket.
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get("userid").stringValue(), aliceId());
  // Looks the returned token up on the server, so the answer has to name a session that really
  // exists there.
  auto signedIn = org().userForToken(answer->get("tokenid").stringValue());
  ASSERT_TRUE(signedIn);
  EXPECT_EQ(signedIn->account, "alice");

  auto sent = korp().requestsFor("/auth1", "getbythirdparty");
  ASSERT_EQ(sent.size(), 1u);
  const auto& in = sent.front();
  EXPECT_EQ(in.httpMethod, "POST");
  // The whole query is compared: neither user id nor token of the session already open goes along
  // with the ticket.
  EXPECT_EQ(in.query, (corvane::test::QueryList{{"method", "getbythirdparty"}}));
  EXPECT_EQ(in.json["thirdpartyid"].stringValue(), kThirdPartyId);
  // The device header belongs to the waited road only; the built request was found without any
  // headers above.
  if (c.road == Road::Waited) {
    EXPECT_EQ(in.header("X-Request-MAC"), RequestDeviceInfo::vendorIdentifier());
    // Comparing the two values alone would also pass if both were empty.
    EXPECT_EQ(in.header("X-Request-MAC").size(), 36u);
  } else {
    EXPECT_FALSE(in.hasHeader("X-Request-MAC"));
  }
  if (c.expected == Body::TicketOnly) {
    // The two keys are thirdpartyid and params, so the count rules out a device record.
    EXPECT_EQ(in.json.dictionary().size(), 2u);
    EXPECT_EQ(in.json["params"], ns::Value(ns::Dictionary{{"ostype", 1}, {"ticket", ticket}}));
  } else {
    EXPECT_EQ(in.json.dictionary().size(), 3u);
    EXPECT_EQ(in.json["params"], ns::Value(ticket));
    const ns::Value& device = in.json["deviceinfo"];
    EXPECT_EQ(device["ostype"], ns::Value(1));
    EXPECT_EQ(device["udid"].stringValue(), RequestDeviceInfo::vendorIdentifier());
    EXPECT_EQ(device["version"].stringValue(), PXDData::appVersion());
    // Name and device type depend on the machine running the test, so they need only be present.
    EXPECT_FALSE(device["name"].stringValue().empty());
    EXPECT_FALSE(device["devicetype"].stringValue().empty());
  }
  EXPECT_TRUE(performer_->calls.empty());
}

// The case names become part of the test names, which GoogleTest limits to letters, digits and
// underscores and requires to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, TicketBody, testing::ValuesIn(kBodyCases),
                         [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

using TicketSignIn = CertifyFixture;

TEST_F(TicketSignIn, WithoutTicketOrSystemNothingIsSent) {
  auto noTicket = PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(std::nullopt, kThirdPartyId,
                                                                                      std::nullopt);
  EXPECT_FALSE(noTicket->sendRequestNativeSyncResult());
  auto noSystem = PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(
      ns::Dictionary{{"ticket", kAliceTicket}}, std::nullopt, std::nullopt);
  // The missing system already stops the building, so the built road has no request to run.
  EXPECT_FALSE(noSystem->getMutableURLRequtestIp_port_useHttps("127.0.0.1", korp().port(), false));
  EXPECT_FALSE(noSystem->sendRequestNativeSyncResult());
  EXPECT_TRUE(korp().requestsFor("/auth1", "getbythirdparty").empty());
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_TRUE(storeNotices().empty());
}

// What the class's check shows for a refused ticket sign-in, against the
// template of the account requests: only 500001 differs (the server's text).
TEST_F(TicketSignIn, RefusedAnswersShowTheirMessage) {
  struct Refusal {
    long errcode;
    const char* errmsg;
    std::vector<std::string> calls;
  };
  // For 500001, 401003 and 400003 the server's text is passed on, the first as a notice and the
  // others as alerts. The last two codes ignore that text: the sign-out is recorded first, then an
  // alert in the client's own words.
  const Refusal refusals[] = {
      {500001, "ticket service unavailable", {"notice:ticket service unavailable|哭脸"}},
      {401003, "ticket invalid", {"alert:提示|ticket invalid|好"}},
      {400003, "no such method", {"alert:提示|no such method|好"}},
      {401011, "bound device", {"LogoutWithoutClearCache", "alert:提示|当前设备无法登录，请使用绑定的设备登录或联系管理员|好"}},
      {401010, "erased", {"InvalidDevice(erase)", "alert:提示|远程擦除数据成功，请重新登录|好"}},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.errcode);
    performer_->calls.clear();
    korp().answerError("/auth1", "getbythirdparty", 401, r.errcode, r.errmsg);
    auto request = PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(
        ns::Dictionary{{"ticket", kAliceTicket}}, kThirdPartyId, std::nullopt);
    EXPECT_FALSE(request->sendRequestNativeSyncResult());
    EXPECT_EQ(performer_->calls, r.calls);
  }
}

TEST_F(TicketSignIn, UnknownTicketFromTheServerAndBodiesThatAreNotAnAnswer) {
  // This refusal comes from the server's own list, which knows only alice's ticket, and not from
  // an answer arranged by the test.
  auto unknown = PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(
      ns::Dictionary{{"ticket", "ST-forged"}}, kThirdPartyId, std::nullopt);
  EXPECT_FALSE(unknown->sendRequestNativeSyncResult());
  EXPECT_EQ(performer_->calls, (std::vector<std::string>{"alert:提示|ticket invalid|好"}));

  performer_->calls.clear();
  korp().on("/auth1", "getbythirdparty", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.text("<html>signed in</html>", "text/html");
  });
  auto request = PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(
      ns::Dictionary{{"ticket", kAliceTicket}}, kThirdPartyId, std::nullopt);
  EXPECT_FALSE(request->sendRequestNativeSyncResult());
  // A body that is no JSON signs nobody in and tells nothing.
  EXPECT_TRUE(performer_->calls.empty());

  // Only a 200 is the session: one under 201 signs nobody in and is told.
  korp().on("/auth1", "getbythirdparty", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.json(ns::Value(ns::Dictionary{{"userid", "u-1"}, {"tokenid", "t-1"}}), 201);
  });
  // The same request object is sent a second time, and only the server's answer has changed. The
  // body holds a user id and a token, yet the status keeps it from being taken as a session.
  EXPECT_FALSE(request->sendRequestNativeSyncResult());
  EXPECT_FALSE(performer_->calls.empty());
}

TEST_F(TicketSignIn, OfflineAnswersNothingAtOnceWithTheRunnersNoticeOnly) {
  store().setSIsAvailableNetwork(false);
  auto request = PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(
      ns::Dictionary{{"ticket", kAliceTicket}}, kThirdPartyId, std::nullopt);
  EXPECT_FALSE(request->sendRequestNativeSyncResult());
  EXPECT_TRUE(korp().requestsFor("/auth1", "getbythirdparty").empty());
  // Being offline is told by the store's own notice; the class's check, which reports to the
  // performer, adds nothing.
  EXPECT_TRUE(performer_->calls.empty());
  EXPECT_EQ(storeNotices(), (std::vector<std::string>{"无法连接服务器|哭脸"}));
}

TEST_F(TicketSignIn, AnswerReaderRaisesForAnErrcodeAndOtherwiseHandsTheAnswerBack) {
  auto request = PXDUnitCertifyRequest::initWithTicket_withCertifyType_serverVersion(
      ns::Dictionary{{"ticket", kAliceTicket}}, kThirdPartyId, std::nullopt);
  auto bytes = [](const std::string& text) { return std::optional<ns::Data>(ns::Data(text.begin(), text.end())); };

  // No data gives no answer and does not raise, unlike a body with an errcode.
  EXPECT_FALSE(request->afterSend(std::nullopt));
  auto answer = request->afterSend(bytes(R"({"userid":"u1","tokenid":"t1"})"));
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["userid"].stringValue(), "u1");

  // The body carries both errmsg and causemsg, and the reason is taken from causemsg. The code
  // travels as a number under errorCode in the user info.
  try {
    request->afterSend(bytes(R"({"errcode":401001,"errmsg":"expired","causemsg":"ticket expired"})"));
    // FAIL records the failure and returns from the test; it throws nothing the handler below
    // could catch.
    FAIL() << "no error raised";
  } catch (const KMRequestProductionException& e) {
    EXPECT_EQ(e.name(), "yvRequestProductionException");
    EXPECT_EQ(e.reason(), "ticket expired");
    EXPECT_EQ(e.userInfo().get("errorCode"), ns::Value(401001));
  }
}

}  // namespace
