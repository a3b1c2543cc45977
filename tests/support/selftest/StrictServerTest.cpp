// The Corvane services refuse what a real server would: each case sends one
// request with an independent client and reads the refusal (or the answer)
// and the violation the server recorded.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "platform/foundation/Base64.h"
#include "tests/support/CorvaneRoutes.h"
#include "tests/support/ServerText.h"
#include "tests/support/TestServer.h"

namespace corvane::test {
namespace {

// Starts a korp and a vlsp server on the real route tables, sends them requests through httplib
// and compares both the answer and what the server recorded. The first test is a table of single
// requests, each sent to a fresh pair of the version it names: an accepted one must give 200 and
// no violation, a refused one 400 and exactly one violation with the expected text. The second
// test covers requests without a row or a route, rows a test declares itself, and the failure
// raised when a server ends with records nobody took.
constexpr const char* kNewServer = "6.0.10-20200101-1000";
// Lies just below 6.0.7, where the rule for "userid" in the query turns: required here, refused
// for kNewServer. Versions have to be compared by number, since 6.0.10 would sort before 6.0.7 as
// text.
constexpr const char* kOldServer = "6.0.6-20190901-900";
// Used both as the X-Request-MAC header and as the sign-in's udid, because the server checks the
// one against the other.
constexpr const char* kDeviceId = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

// Both services with every route of their tables answered, version `version`.
struct StrictPair {
  std::unique_ptr<TestServer> korp, vlsp;

  explicit StrictPair(const std::string& version) {
    // The prefix is set here, so the resources below are named without /v1.
    auto make = [&](const char* name, RouteTable routes) {
      TestServerOptions o;
      o.name = name;
      o.prefix = "/v1";
      o.routes = std::move(routes);
      o.serverVersion = version;
      return std::make_unique<TestServer>(o);
    };
    korp = make("korp", korpRoutes());
    vlsp = make("vlsp", vlspRoutes());
    // An empty method answers every method of the resource. With an answer in place for the
    // accepted cases, a refusal comes from the rules of the route table and not from a missing
    // handler.
    for (TestServer* s : {korp.get(), vlsp.get()}) {
      s->answerJSON("/auth1", "", ns::Value(ns::Dictionary{{"ok", true}}));
      // /config is not among these: its one case in the table is refused, so it never needs an
      // answer.
      for (const char* resource : {"/user", "/device", "/update", "/message", "/dir", "/file", "/ping", "/redirect",
                                   "/link", "/perm2", "/perm1", "/owner"})
        s->answerJSON(resource, "", ns::Value(ns::Dictionary{{"ok", true}}));
    }
    vlsp->onPath("/ping", "", [](const ServerRequest&, ServerResponse& out) { out.json(ns::Value(ns::Dictionary{})); });
  }
};

// The password as the client writes it: Base64 in lines of 64 with line feeds.
std::string strictCasePassword(unsigned options) {
  // 128 bytes make 172 Base64 characters: lines of 64, 64 and 44 with the line option, a single
  // line with options 0.
  return ns::base64EncodedString(ns::Data(128, 0x5a), options);
}

// A complete sign-in that a server from 6 on accepts. The cases derive theirs from it by changing
// one thing, so a key added here reaches all of them.
ns::Dictionary strictCaseSignIn() {
  return ns::Dictionary{
      {"account", "alice"},
      {"password", strictCasePassword(ns::Base64Encoding64CharacterLineLength | ns::Base64EncodingEndLineWithLineFeed)},
      {"deviceinfo", ns::Dictionary{{"name", "phone"},
                                    {"devicetype", "iPhone"},
                                    {"udid", kDeviceId},
                                    {"ostype", 1},
                                    {"version", "812"}}},
      {"vcodeinfo", ns::Dictionary{{"uuid", ""}, {"vcode", ""}, {"ismodify", false}}},
      {"dualfactorauthinfo", ns::Dictionary{{"validcode", ns::Dictionary{}}, {"OTP", ns::Dictionary{}}, {"UKey", ""}}},
  };
}

// Works on a copy, so the shared sign-in stays as it was. It replaces a key that is there, such as
// "password", and adds one that is not, such as "remember".
ns::Dictionary strictCaseWith(ns::Dictionary d, const std::string& key, ns::Value value) {
  d.set(key, std::move(value));
  return d;
}

// One request and its expected outcome. fileService picks vlsp over korp, and problem is a piece
// of the recorded text, not the whole of it.
struct StrictCase {
  const char* name;
  bool fileService;
  std::string version;
  std::string verb;
  std::string target;
  ns::Value body;  // Nil: no body
  httplib::Headers headers;
  std::string problem;  // "" when the request is accepted
};

TEST(StrictServer, RefusesWhatARealServerWouldAndRecordsWhy) {
  const httplib::Headers mac{{"X-Request-MAC", kDeviceId}};
  const ns::Dictionary signIn = strictCaseSignIn();
  // Only the udid inside deviceinfo changes while the header keeps kDeviceId, so the two disagree.
  ns::Dictionary otherDevice = signIn;
  otherDevice.set("deviceinfo", strictCaseWith(signIn["deviceinfo"].dictionary(), "udid",
                                                 "00000000-0000-0000-0000-000000000000"));
  // The inner dictionary is replaced whole to leave out "ismodify"; the server names the missing
  // key by its path, "vcodeinfo.ismodify".
  ns::Dictionary vcodeWithoutFlag = signIn;
  vcodeWithoutFlag.set("vcodeinfo", ns::Dictionary{{"uuid", ""}, {"vcode", ""}});
  const std::string getnew = "/v1/auth1?method=getnew";
  // Expected to be right for a server before 6 and wrong from 6 on; the full sign-in is the
  // reverse. Both directions are in the table.
  ns::Dictionary withoutFactors = signIn;
  withoutFactors.remove("dualfactorauthinfo");
  // kOldServer will not do here: it is a 6 already and so wants the second factor.
  constexpr const char* kBefore6 = "5.2.1-20190101-1000";
  // Refused requests sit beside accepted ones that differ in little, such as a comment id as
  // number and as text, so that a rule grown too strict shows as well as one grown too lax. The
  // expected text should name the one thing that is wrong, or another problem could satisfy the
  // case.
  const StrictCase cases[] = {
      {"the sign-in without a second factor to a server before 6", false, kBefore6, "POST", getnew,
       ns::Value(withoutFactors), mac, ""},
      {"the sign-in without a second factor to a server from 6 on", false, kNewServer, "POST", getnew,
       ns::Value(withoutFactors), mac, "dualfactorauthinfo"},
      {"a second factor to a server before 6", false, kBefore6, "POST", getnew, ns::Value(signIn), mac,
       "dualfactorauthinfo"},
      {"a sign-in as the interface gives it", false, kNewServer, "POST", getnew, ns::Value(signIn), mac, ""},
      {"another verb", false, kNewServer, "PUT", getnew, ns::Value(signIn), mac, "verb PUT"},
      {"no device header", false, kNewServer, "POST", getnew, ns::Value(signIn), {}, "X-Request-MAC"},
      {"a header of another device", false, kNewServer, "POST", getnew, ns::Value(otherDevice), mac, "not the device's"},
      {"the password in one line", false, kNewServer, "POST", getnew,
       ns::Value(strictCaseWith(signIn, "password", strictCasePassword(0))), mac, "lines of 64"},
      {"the password in lines ended by CR LF", false, kNewServer, "POST", getnew,
       ns::Value(strictCaseWith(signIn, "password",
                                strictCasePassword(ns::Base64Encoding64CharacterLineLength |
                                                   ns::Base64EncodingEndLineWithCarriageReturn |
                                                   ns::Base64EncodingEndLineWithLineFeed))),
       mac, "lines of 64"},
      {"a sign-in key of its own", false, kNewServer, "POST", getnew,
       ns::Value(strictCaseWith(signIn, "remember", true)), mac, "\"remember\" not taken"},
      {"a sign-in without the image code's flag", false, kNewServer, "POST", getnew, ns::Value(vcodeWithoutFlag), mac,
       "\"vcodeinfo.ismodify\" missing"},
      {"a session in a sign-in's query", false, kNewServer, "POST", getnew + "&tokenid=t", ns::Value(signIn), mac,
       "session ids"},
      {"a doubled slash", false, kNewServer, "POST", "/v1//auth1?method=getconfig", {}, {}, "doubled slash"},
      {"a body on a call without one", false, kNewServer, "POST", "/v1/auth1?method=getconfig",
       ns::Value(ns::Dictionary{}), {}, "a body on a call"},
      {"a token refresh without its expiry type", false, kNewServer, "POST", "/v1/auth1?method=refreshtoken",
       ns::Value(ns::Dictionary{{"tokenid", "t"}, {"userid", "u"}}), {}, "\"expirestype\" missing"},
      {"a folder listing without its attributes", true, kNewServer, "POST", "/v1/dir?method=list&tokenid=t",
       ns::Value(ns::Dictionary{{"docid", "gns://A"}}), {}, "\"attr\" missing"},
      {"messages without a stamp", false, kNewServer, "POST", "/v1/message?method=get&tokenid=t",
       ns::Value(ns::Dictionary{}), {}, "\"stamp\" missing"},
      {"an update check without the platform", false, kNewServer, "POST", "/v1/update?method=check",
       ns::Value(ns::Dictionary{{"version", "812"}}), {}, "\"platform\" missing"},
      {"the user id to a server from 6.0.7 on", false, kNewServer, "POST", "/v1/user?method=get&userid=u&tokenid=t",
       {}, {}, "\"userid\" in the query"},
      {"no user id to an older server", false, kOldServer, "POST", "/v1/user?method=get&tokenid=t", {}, {},
       "no \"userid\""},
      {"the user id to an older server", false, kOldServer, "POST", "/v1/user?method=get&userid=u&tokenid=t", {}, {},
       ""},
      {"no token on a signed-in call", false, kNewServer, "POST", "/v1/user?method=get", {}, {}, "no \"tokenid\""},
      {"the wipe acknowledgement names the user always", false, kNewServer, "POST",
       "/v1/device?method=onerasesuc&userid=u&tokenid=t", ns::Value(ns::Dictionary{{"udid", kDeviceId}}), {}, ""},
      {"a query key of its own", false, kNewServer, "POST", "/v1/user?method=get&tokenid=t&debug=1", {}, {},
       "\"debug\" not taken"},
      {"a password change without its signature", false, kNewServer, "POST", "/v1/auth1?method=modifypassword",
       ns::Value(ns::Dictionary{{"account", "alice"}, {"oldpwd", "YQ=="}, {"newpwd", "Yg=="}}), {}, "\"sign\" missing"},
      {"the file service's bare probe", true, kNewServer, "POST", "/ping", {}, {}, ""},
      {"the link host without a body", false, kNewServer, "POST", "/v1/redirect?method=gethostinfo&tokenid=t", {}, {},
       ""},
      {"a played file's host", false, kNewServer, "POST", "/v1/redirect?method=gethostinfo&tokenid=t",
       ns::Value(ns::Dictionary{{"docid", "gns://A"}, {"rev", ""}, {"definition", "sd"}}), {}, ""},
      {"a host query with half a played file", false, kNewServer, "POST", "/v1/redirect?method=gethostinfo&tokenid=t",
       ns::Value(ns::Dictionary{{"docid", "gns://A"}}), {}, "\"rev\" missing"},
      {"a link opening without its limit", true, kNewServer, "POST", "/v1/link?method=open&tokenid=t",
       ns::Value(ns::Dictionary{{"docid", "gns://A"}, {"open", false}, {"endtime", 1}, {"perm", 1}}), {},
       "\"limittimes\" missing"},
      {"newer permission entries in the older form's write", false, kNewServer, "POST",
       "/v1/perm1?method=set&tokenid=t",
       ns::Value(ns::Dictionary{{"docid", "gns://A"},
                                {"permconfigs", ns::Array{ns::Value(ns::Dictionary{{"accessorid", "u"},
                                                                                   {"accessortype", "user"},
                                                                                   {"allowvalue", 1},
                                                                                   {"denyvalue", 0},
                                                                                   {"endtime", -1},
                                                                                   {"inheritpath", ""}})}}}),
       {}, "lacks \"isallowed\""},
      {"an owner entry with a name", false, kNewServer, "POST", "/v1/owner?method=set&tokenid=t",
       ns::Value(ns::Dictionary{
           {"docid", "gns://A"},
           {"userconfigs", ns::Array{ns::Value(ns::Dictionary{{"userid", "u"}, {"inheritpath", ""}, {"name", "U"}})}}}),
       {}, "\"name\", which the route does not take"},
      {"the newer permission write without its switch", false, kNewServer, "POST", "/v1/perm2?method=set&tokenid=t",
       ns::Value(ns::Dictionary{{"docid", "gns://A"}, {"perminfos", ns::Array{}}}), {}, "\"inherit\" missing"},
      {"a comment id as a number", true, kNewServer, "POST", "/v1/file?method=deletecomment&tokenid=t",
       ns::Value(ns::Dictionary{{"docid", "gns://A"}, {"commentid", 12}}), {}, "\"commentid\" is not a text"},
      {"a comment id as text", true, kNewServer, "POST", "/v1/file?method=deletecomment&tokenid=t",
       ns::Value(ns::Dictionary{{"docid", "gns://A"}, {"commentid", "12"}}), {}, ""},
      {"a new comment without its answered user", true, kNewServer, "POST", "/v1/file?method=submitcomment&tokenid=t",
       ns::Value(ns::Dictionary{{"docid", "gns://A"}, {"comment", "x"}}), {}, "\"answertoid\" missing"},
      {"message ids that are not texts", false, kNewServer, "POST", "/v1/message?method=read2&tokenid=t",
       ns::Value(ns::Dictionary{{"msgids", ns::Array{1}}}), {}, "\"msgids\" holds"},
      {"message ids as texts", false, kNewServer, "POST", "/v1/message?method=read2&tokenid=t",
       ns::Value(ns::Dictionary{{"msgids", ns::Array{"m1"}}}), {}, ""},
      {"the watermark configuration with a session", false, kNewServer, "POST",
       "/v1/config?method=getdocwatermarkconfig&tokenid=t", {}, {}, "session ids"},
  };
  for (const StrictCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new pair for each case, since the version is fixed at construction and the violations read
    // below must come from this request alone.
    StrictPair services(c.version);
    TestServer& server = c.fileService ? *services.vlsp : *services.korp;
    httplib::Client client("127.0.0.1", server.port());
    // Nil sends no body at all, while an empty dictionary sends "{}". The case of a body on a call
    // without one depends on that difference.
    const std::string body = c.body.isNil() ? std::string() : text::toJSON(c.body);
    // The request is built by hand because the verb comes from the table; the lambda is called on
    // the spot.
    auto res = client.send([&] {
      httplib::Request req;
      req.method = c.verb;
      req.path = c.target;
      req.headers = c.headers;
      req.body = body;
      // Set only along with a body, so that calls without one carry no type.
      if (!body.empty()) req.set_header("Content-Type", "application/json");
      return req;
    }());
    // Without an answer there is nothing to read through res. A failure here ends the whole test,
    // not just this case.
    ASSERT_TRUE(res);
    // Taken rather than looked at: violations left in the server would fail the test once more
    // when the pair ends with this round.
    auto violations = server.takeViolations();
    if (c.problem.empty()) {
      EXPECT_EQ(res->status, 200) << res->body;
      EXPECT_TRUE(violations.empty()) << (violations.empty() ? "" : violations[0].problems.at(0));
      continue;
    }
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(text::parseJSON(res->body)["errcode"].integerValue(), kViolationErrcode);
    // Has to stop the test on any other count, as the lines below index the first violation.
    ASSERT_EQ(violations.size(), 1u);
    // One refused request can carry several problems, so they are joined and the expected text may
    // be in any of them.
    std::string all;
    for (const auto& p : violations[0].problems) all += p + "\n";
    EXPECT_NE(all.find(c.problem), std::string::npos) << all;
    // The target is recorded as it was sent, query included; the doubled slash of
    // "/v1//auth1?method=getconfig" is still there.
    EXPECT_EQ(violations[0].request.target, c.target);
  }
}

// Sends two requests for the same unknown method, before and after the catch-all route is removed,
// and only then reads the records. The first must have become a violation and the second an
// unexpected request, which is why each list holds exactly one.
TEST(StrictServer, AnswersOnlyWhatItsTableNamesAndFailsTheTestOnWhatNobodyTook) {
  StrictPair services(kNewServer);
  TestServer& korp = *services.korp;
  httplib::Client client("127.0.0.1", korp.port());

  // An API the service does not offer: 404001, recorded as unexpected.
  auto res = client.Post("/v1/auth1?method=nosuchthing");
  ASSERT_TRUE(res);
  // A route of the test's that answers any method does not make an unknown
  // method the service's: without a row it is refused; without the route it
  // is not found.
  korp.removeRoute("/auth1", "");
  res = client.Post("/v1/auth1?method=nosuchthing");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  EXPECT_EQ(text::parseJSON(res->body)["errcode"].integerValue(), 404001);
  // Taking empties the list. Together with takeViolations below, this lets the checks at the end
  // of this part speak for the later requests alone.
  auto unexpected = korp.takeUnexpectedRequests();
  ASSERT_EQ(unexpected.size(), 1u);
  EXPECT_EQ(unexpected[0].apiMethod(), "nosuchthing");
  auto ruleless = korp.takeViolations();
  ASSERT_EQ(ruleless.size(), 1u) << "the first one reached a route without a rule";
  // The problem text tells a method without a row from a declared one that was called wrongly.
  EXPECT_NE(ruleless[0].problems.at(0).find("no rule declared"), std::string::npos);

  // A route of the test's own is declared as a row.
  korp.declareRoute({.resource = "/auth1", .method = "own", .ids = SessionIds::None, .body = BodyRule::any()});
  // The row only says what may be sent; the answer needs a route as well. BodyRule::any() is what
  // lets the plain text below through.
  korp.answerJSON("/auth1", "own", ns::Value(ns::Dictionary{}));
  res = client.Post("/v1/auth1?method=own", "anything", "text/plain");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // Hosted files need no row.
  korp.putFile("/files/a.bin", "abc");
  res = client.Get("/files/a.bin");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "abc");
  EXPECT_TRUE(korp.violations().empty());
  EXPECT_TRUE(korp.unexpectedRequests().empty());

  // What the test leaves behind fails it when the server ends.
  EXPECT_NONFATAL_FAILURE(
      {
        StrictPair left(kNewServer);
        httplib::Client other("127.0.0.1", left.korp->port());
        other.Post("/v1/auth1?method=getconfig&tokenid=t");
        other.Post("/v1/nowhere?method=x");
      },
      "session ids in the query of a call that sends none");
  // The macro wants exactly one non-fatal failure containing the text, so the run above, which
  // leaves both a violation and an unexpected request, has to report them in one. This run leaves
  // only the unexpected request, to show that it fails the test by itself. The pair lives inside
  // the block because the failure is raised as it is destroyed, which must happen while the macro
  // is still watching.
  EXPECT_NONFATAL_FAILURE(
      {
        StrictPair left(kNewServer);
        httplib::Client other("127.0.0.1", left.korp->port());
        other.Post("/v1/nowhere?method=x");
      },
      "unexpected POST /v1/nowhere");
}

}  // namespace
}  // namespace corvane::test
