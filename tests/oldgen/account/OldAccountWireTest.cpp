// The old account requests of the sign-in, settings and browser screens
// against the strict old local Corvane: what each puts on the wire, whether
// it is a live request, what its own send hands back, and the outside
// sign-out, OAuth information and cloud team queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "common/errors/ErrorTables.h"
#include "common/request/DeviceInfo.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAgreeUserAgreementRequest.h"
#include "oldgen/requests/account/KMGetExtAppInfoRequest.h"
#include "oldgen/requests/account/KMGetOAuthRequest.h"
#include "oldgen/requests/account/KMGetOEMConfigRequest.h"
#include "oldgen/requests/account/KMGetUserOpRequest.h"
#include "oldgen/requests/account/KMGetVcodeRequest.h"
#include "oldgen/requests/account/KMLogoutAccountRequest.h"
#include "oldgen/requests/account/KMLogoutThirdpartyReuqest.h"
#include "oldgen/requests/account/KMSecondSecurityDeviceCertifyRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Window.h"
#include "platform/security/Trust.h"
#include "tests/oldgen/account/OldAccountRequestsFixture.h"
#include "tests/support/CorvaneRoutes.h"
#include "tests/support/TestCertificates.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

using OldAccountWire = OldAccountRequestsFixture;

// ---- the requests the caller sends

struct BuiltCase {
  const char* name;
  // A factory rather than a finished request: the object is made inside the loop, after the server
  // has been cleared and given this row's answer.
  std::function<std::shared_ptr<KMBaseRequest>()> make;
  const char* resource;
  const char* method;
  // Only the sorted keys. The values of userid and tokenid are compared separately, with the
  // fixture's user and token.
  std::vector<std::string> query;
  std::optional<ns::Value> body;  // nothing: no body at all
  bool deviceHeader;
  // Whether building the request puts it on the live list. The sign-out is the one row that stays
  // off it.
  bool live;
};

TEST_F(OldAccountWire, EachBuiltRequestMeetsItsServerRow) {
  // Shared by both ways of making the request: the port 9999 and the type "x" given to the second
  // one leave no trace in the body.
  const ns::Value extAppBody(ns::Dictionary{
      {"apptype", 1}, {"params", ns::Dictionary{{"grant_type", "client_credentials"}, {"scope", "api_h5login"}}}});
  // Has to be written in alphabetical order, because queryKeys sorts what it finds before the
  // comparison.
  const std::vector<std::string> session{"method", "tokenid", "userid"};
  const BuiltCase cases[] = {
      {"sign-out", [] { return KMLogoutAccountRequest::init(); }, "/auth1", "logout", session,
       ns::Value(ns::Dictionary{{"ostype", 1}}), true, false},
      {"terms of use", [] { return KMAgreeUserAgreementRequest::init(); }, "/user", "agreedtotermsofuse", session,
       std::nullopt, false, true},
      {"outside web application", [] { return KMGetExtAppInfoRequest::init(); }, "/auth1", "getextappinfo", session,
       extAppBody, false, true},
      {"outside web application, port and type", [] { return KMGetExtAppInfoRequest::initWithPort_withType(9999, "x"); },
       "/auth1", "getextappinfo", session, extAppBody, false, true},
      {"branding section", [] { return KMGetOEMConfigRequest::init(); }, "/config", "getoemconfigbysection", session,
       ns::Value(ns::Dictionary{{"section", "corvane"}}), false, true},
  };
  for (const BuiltCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Two rows use getextappinfo, so without clearing the second would count the first one's
    // request as well and miss the expected one.
    korp().clearRequests();
    korp().answerJSON(c.resource, c.method, ns::Value(ns::Dictionary{{"result", "ok"}}));
    auto request = c.make();
    auto built = request->sendRequestNativeSync();
    // Stops the test here if nothing was built, because the lines below dereference the result.
    ASSERT_TRUE(built);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    EXPECT_DOUBLE_EQ(built->timeoutInterval(), KMBaseRequest::kDefaultTimeout);
    // Checked between building and sending, which shows that the listing comes from the building.
    EXPECT_EQ(listed(request), c.live);
    // Building sends nothing.
    EXPECT_TRUE(korp().requestsFor(c.resource, c.method).empty());

    RequestOutcome outcome = request->sendRequestAndWait(*built);
    EXPECT_TRUE(outcome.isSuccess()) << outcome.statusCode();
    auto sent = korp().requestsFor(c.resource, c.method);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].httpMethod, "POST");
    EXPECT_EQ(sent[0].path, path(c.resource));
    EXPECT_EQ(queryKeys(sent[0]), c.query);
    EXPECT_EQ(sent[0].queryValue("userid"), user_.id);
    EXPECT_EQ(sent[0].queryValue("tokenid"), token_);
    if (c.body) {
      EXPECT_EQ(sent[0].json, *c.body);
    } else {
      EXPECT_TRUE(sent[0].body.empty());
    }
    // Checked in both directions: the sign-out must carry the header, and the other rows must not.
    EXPECT_EQ(sent[0].hasHeader("X-Request-MAC"), c.deviceHeader);
    if (c.deviceHeader) {
      EXPECT_EQ(sent[0].header("X-Request-MAC"), RequestDeviceInfo::vendorIdentifier());
    }
    // Neither the request's own send nor its check runs in this test, so the listed ones are taken
    // off by hand and not left in the shared manager.
    if (c.live) request->leaveLiveList();
  }
}

TEST_F(OldAccountWire, TheSignOutBuildsAFreshEqualRequestEachTimeWithTheSessionOfTheMoment) {
  auto request = KMLogoutAccountRequest::init();
  // Both are built before the token changes, which is why they can be expected to be equal in
  // address and body.
  auto first = request->sendRequestNativeSync(), second = request->sendRequestNativeSync();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->URLString(), second->URLString());
  EXPECT_EQ(first->HTTPBody(), second->HTTPBody());
  // Changes the session under a request object that already exists. The next build must pick up
  // "t-later", which shows that the token is read at each build and not kept from init.
  store().setSTokenId(std::string("t-later"));
  auto later = request->sendRequestNativeSync();
  EXPECT_NE(later->URLString().find("tokenid=t-later"), std::string::npos);
  // The earlier result is a finished value: the new token in the store does not reach back into
  // it.
  EXPECT_NE(first->URLString().find("tokenid=" + token_), std::string::npos);
  EXPECT_TRUE(korp().requestsFor("/auth1", "logout").empty());
}

// ---- the image code

struct CodeResult {
  // Counted rather than flagged, so that a completion called twice shows up as 2.
  std::atomic<int> calls{0};
  std::optional<ns::Value> answer;
};

// The completion shares ownership of the result, so a late answer still has somewhere to write
// even if the test has let go of its own pointer.
std::shared_ptr<CodeResult> startCodeFetch(const std::shared_ptr<KMGetVcodeRequest>& request) {
  auto result = std::make_shared<CodeResult>();
  request->sendAsyncRequestWithCompletion([result](std::optional<ns::Value> answer) {
    // The answer is stored before the counter goes up. A reader that waits for a count above zero
    // then finds the answer in place; the other way round it could read it half written.
    result->answer = std::move(answer);
    result->calls.fetch_add(1);
  });
  return result;
}

TEST_F(OldAccountWire, AnImageCodeIsAskedWithTheIdentifierAloneAndHandedBackWhole) {
  corvane().addImageCodeResources({ns::Data{'p', 'i', 'c'}});
  auto request = KMGetVcodeRequest::initWithUUID("");
  auto result = startCodeFetch(request);
  waitFor([&] { return result->calls.load() > 0; });
  EXPECT_EQ(result->calls.load(), 1);
  // Both conditions stop the test, because the subscripts below need a dictionary to look into.
  ASSERT_TRUE(result->answer && result->answer->isDictionary());
  EXPECT_EQ((*result->answer)["uuid"].stringValue(), "vcode-1");
  EXPECT_FALSE((*result->answer)["vcode"].stringValue().empty());
  EXPECT_FALSE(listed(request)) << "the answer takes it off the live list";

  auto sent = korp().requestsFor("/auth1", "getvcode");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, path("/auth1"));
  // Compares the full query list, so a user or token added to it would fail. Nobody need be signed
  // in when the code is asked for.
  EXPECT_EQ(sent[0].query, (corvane::test::QueryList{{"method", "getvcode"}}));
  EXPECT_EQ(sent[0].json, ns::Value(ns::Dictionary{{"uuid", ""}}));
  EXPECT_FALSE(sent[0].hasHeader("X-Request-MAC"));
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldAccountWire, AnImageCodeIsListedWhileAskedAndWaitsSevenSeconds) {
  // The hold comes before the start, so the request is surely still open when the live list is
  // looked at.
  auto hold = korp().hold("/auth1", "getvcode");
  korp().answerJSON("/auth1", "getvcode", ns::Value(ns::Dictionary{{"uuid", "u-1"}, {"vcode", "cGlj"}}));
  auto request = KMGetVcodeRequest::initWithUUID("");
  auto result = startCodeFetch(request);
  ASSERT_TRUE(hold.waitUntilHeld());
  EXPECT_TRUE(listed(request));
  // Past the builder's three seconds the answer still arrives.
  ns::Clock::advance(3.5);
  // Only now does the answer set up above go out, after the clock has already passed 3.5 seconds.
  hold.release();
  waitFor([&] { return result->calls.load() > 0; });
  ASSERT_TRUE(result->answer);
  EXPECT_EQ((*result->answer)["uuid"].stringValue(), "u-1");

  // The second half needs a hold of its own, since the first one has been released.
  auto late = korp().hold("/auth1", "getvcode");
  auto timedOut = startCodeFetch(KMGetVcodeRequest::initWithUUID(""));
  ASSERT_TRUE(late.waitUntilHeld());
  ns::Clock::advance(KMGetVcodeRequest::kTimeout + 0.5);
  waitFor([&] { return timedOut->calls.load() > 0; });
  EXPECT_EQ(timedOut->calls.load(), 1);
  // A time-out still calls the completion once, but with nothing in it. The caller is not left
  // waiting and can tell it from an answer.
  EXPECT_FALSE(timedOut->answer);
  late.drop();
}

// A 200 with no picture is nothing for the screen, and nothing is told.
TEST_F(OldAccountWire, AnImageCodeAnswerThatIsNotJSONIsNothingAndTellsNothing) {
  korp().on("/auth1", "getvcode", [](const ServerRequest&, ServerResponse& out) { out.text("<html/>", "text/html", 200); });
  auto result = startCodeFetch(KMGetVcodeRequest::initWithUUID(""));
  waitFor([&] { return result->calls.load() > 0; });
  // Empties the main loop before looking at the record, so that a notice still queued there could
  // not be missed.
  ns::RunLoop::main().drain();
  EXPECT_FALSE(result->answer);
  EXPECT_TRUE(performer().recorded().empty()) << testing::PrintToString(performer().recorded());
}

// Offline: the base's one notice, nothing for the caller before the send
// returns, and nothing reaches the server but the probe.
TEST_F(OldAccountWire, OfflineEachSendAnswersNothingAtOnceWithOneNotice) {
  struct Case {
    const char* name;
    std::function<bool()> answers;  // whether the caller got anything
    std::function<std::size_t()> sent;
  } cases[] = {
      {"image code",
       [] {
         auto result = startCodeFetch(KMGetVcodeRequest::initWithUUID(""));
         // Read with no wait in between: offline, the completion has to run before the sending
         // call returns. Waiting here would hide a late one.
         EXPECT_EQ(result->calls.load(), 1);
         return result->answer.has_value();
       },
       [this] { return korp().requestsFor("/auth1", "getvcode").size(); }},
      {"security device",
       [] {
         return KMSecondSecurityDeviceCertifyRequest::initWithParamsDic_withCertifyType(
                    ns::Dictionary{{"account", kAccount}, {"key", "1"}}, "plvrk")
             ->sendRequestNativeSyncResult()
             .has_value();
       },
       [this] { return korp().requestsFor("/auth1", "validatesecuritydevice").size(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, because the probe at the end of the case before has turned it back
    // on.
    store().setSIsAvailableNetwork(false);
    korp().clearRequests();
    // Notices pile up over the cases, so the count is taken first and the growth compared: exactly
    // one more, not one in all.
    const auto before = notices().size();
    EXPECT_FALSE(c.answers());
    EXPECT_EQ(c.sent(), 0u);
    auto shown = notices();
    // Stops before the next line reads the last element, which an empty list does not have.
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back(), "无法连接服务器|哭脸");
    EXPECT_TRUE(performer().recorded().empty());
    // The offline send's probe answers later and turns the network flag back
    // on: that answer belongs to this case, not to the next one.
    waitFor([&] { return !korp().requestsFor("/ping").empty() && store().sIsAvailableNetwork(); });
  }
}

// ---- the security device

TEST_F(OldAccountWire, TheSecurityDeviceCodeIsCheckedForTheAccountWithoutTheSession) {
  corvane::test::TestCorvane::CertifySettings settings;
  // The server knows one code for the account, "246810". The other two keys, one wrong and one
  // empty, are refused.
  settings.deviceCodes = {{kAccount, "246810"}};
  corvane().addCertifyResources(settings);
  struct Case {
    const char* key;
    bool accepted;
  } cases[] = {{"246810", true}, {"111111", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    korp().clearRequests();
    auto request = KMSecondSecurityDeviceCertifyRequest::initWithParamsDic_withCertifyType(
        ns::Dictionary{{"account", kAccount}, {"key", c.key}}, "plvrk");
    auto answer = request->sendRequestNativeSyncResult();
    // A refused code is an answer as well: the result is present and its "result" is false. A
    // missing result would mean that the exchange failed, which callers must keep apart.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->get("result").boolValue(), c.accepted);
    EXPECT_FALSE(listed(request));
    auto sent = korp().requestsFor("/auth1", "validatesecuritydevice");
    ASSERT_EQ(sent.size(), 1u);
    // The query holds the method and nothing else. The account travels in the body, under
    // "params", and no user or token goes along.
    EXPECT_EQ(sent[0].query, (corvane::test::QueryList{{"method", "validatesecuritydevice"}}));
    EXPECT_EQ(sent[0].json, ns::Value(ns::Dictionary{{"thirdpartyid", "plvrk"},
                                                      {"params", ns::Dictionary{{"account", kAccount}, {"key", c.key}}}}));
  }
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldAccountWire, ASecurityDeviceAnswerOf200IsAnAnswerEvenWithAnErrcode) {
  // Sent with status 200. The same code under a 401 raises an alert on this road, so it is the
  // status and not the body that decides whether the mapping runs.
  korp().answerJSON("/auth1", "validatesecuritydevice", ns::Value(ns::Dictionary{{"errcode", 401003}, {"errmsg", "x"}}));
  auto answer = KMSecondSecurityDeviceCertifyRequest::initWithParamsDic_withCertifyType(
                    ns::Dictionary{{"account", kAccount}, {"key", "1"}}, "plvrk")
                    ->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->get("errcode").integerValue(), 401003);
  EXPECT_TRUE(performer().recorded().empty());

  // A 200 with no body is no result, and nothing is told.
  korp().on("/auth1", "validatesecuritydevice", [](const ServerRequest&, ServerResponse& out) { out.text("", "text/plain", 200); });
  EXPECT_FALSE(KMSecondSecurityDeviceCertifyRequest::initWithParamsDic_withCertifyType(
                   ns::Dictionary{{"account", kAccount}, {"key", "1"}}, "plvrk")
                   ->sendRequestNativeSyncResult());
  EXPECT_TRUE(performer().recorded().empty()) << testing::PrintToString(performer().recorded());
}

// ---- the OAuth information

TEST_F(OldAccountWire, TheOAuthInformationIsAskedOfAuthWithTheMethodAlone) {
  const ns::Dictionary info{{"enable", true}, {"authurl", "https://idp.example.test/authorize"}};
  korp().answerJSON("/auth", "getoauthinfo", ns::Value(info));
  auto request = KMGetOAuthRequest::init();
  auto answer = request->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  // The dictionary is handed back unchanged, with no field picked out or added.
  EXPECT_EQ(*answer, ns::Value(info));
  EXPECT_FALSE(listed(request));
  auto sent = korp().requestsFor("/auth", "getoauthinfo");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, path("/auth"));
  EXPECT_EQ(sent[0].query, (corvane::test::QueryList{{"method", "getoauthinfo"}}));
  EXPECT_TRUE(sent[0].body.empty());
  // Builds the request once more just to read its time-out. This stands after the count of sent
  // requests, which it therefore cannot disturb.
  EXPECT_DOUBLE_EQ(request->sendRequestNativeSync()->timeoutInterval(), KMBaseRequest::kDefaultTimeout);
}

TEST_F(OldAccountWire, AFailedOAuthAnswerIsLoggedOnceAndGivesNothing) {
  // The sink may be called from whichever thread logs, so the list is guarded while lines are
  // added.
  std::mutex m;
  std::vector<std::string> lines;
  ns::setLogSink([&](const std::string& line) {
    std::lock_guard lock(m);
    lines.push_back(line);
  });
  // A plain text body, so the logged line can be followed: the status 500, five plus signs and the
  // body "down" make "500+++++down".
  korp().on("/auth", "getoauthinfo", [](const ServerRequest&, ServerResponse& out) { out.text("down", "text/plain", 500); });
  EXPECT_FALSE(KMGetOAuthRequest::init()->sendRequestNativeSyncResult());
  // The sink refers to the locals of this test and has to be gone before they are. Removing it
  // here also lets the count below read the list without the lock.
  ns::setLogSink(nullptr);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "500+++++down"), 1);
  // A connection failure is told to nobody.
  EXPECT_TRUE(performer().recorded().empty());
}

// ---- the outside sign-out

TEST_F(OldAccountWire, TheOutsideSignOutCallsItsAddressAsGiven) {
  // A server apart from the fixture's one: the sign-out address belongs to someone else and is
  // given whole by the caller.
  corvane::test::TestServer outside(corvane::test::TestServerOptions{"outside"});
  int status = 200;
  std::string body = R"({"result":"ok"})";
  // Status and body are captured by reference, so the assignments further down change the next
  // answer without installing a new handler.
  outside.onPath("/sso/logout", "", [&](const ServerRequest&, ServerResponse& out) { out.text(body, "application/json", status); });
  const std::string address = outside.urlForPath("/sso/logout") + "?service=https%3A%2F%2Fapp.example&lang=zh";
  auto answer = KMLogoutThirdpartyReuqest::initWithUrl(address)->sendRequestNativeSyncResult();
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["result"].stringValue(), "ok");
  ASSERT_EQ(outside.requests().size(), 1u);
  const ServerRequest in = outside.requests().back();
  EXPECT_EQ(in.httpMethod, "POST");
  // The target matches character for character. Decoding and encoding the query again could change
  // "%3A%2F%2F", and a method or session parameter added to it would show here.
  EXPECT_EQ(in.target, "/sso/logout?service=https%3A%2F%2Fapp.example&lang=zh");
  EXPECT_TRUE(in.body.empty());

  // Any 404 or 500 gives nothing, although the body is still the valid JSON that was accepted
  // under 200.
  for (int failing : {404, 500}) {
    SCOPED_TRACE(failing);
    status = failing;
    EXPECT_FALSE(KMLogoutThirdpartyReuqest::initWithUrl(address)->sendRequestNativeSyncResult());
  }
  status = 200;
  // The reverse case: the status is fine but the body is not JSON, and the result is nothing
  // again.
  body = "bye";
  EXPECT_FALSE(KMLogoutThirdpartyReuqest::initWithUrl(address)->sendRequestNativeSyncResult());
  // One success, two failing statuses and one unreadable body make four requests, so the failures
  // were not sent again.
  EXPECT_EQ(outside.requests().size(), 4u);
  // Text that is no address gives nothing and does not crash, and the count stays at four.
  EXPECT_FALSE(KMLogoutThirdpartyReuqest::initWithUrl("not an address")->sendRequestNativeSyncResult());
  EXPECT_EQ(outside.requests().size(), 4u);
  EXPECT_TRUE(performer().recorded().empty());
  EXPECT_TRUE(notices().empty());
}

// ---- the cloud team query

class OldCloudTeam : public OldAccountWire {
 protected:
  void SetUp() override {
    OldAccountWire::SetUp();
    // The query is not an ordinary resource with a method parameter but a path of its own, so its
    // route is declared on the server before a test uses it.
    korp().declareRoute(corvane::test::cloudTeamQueryRoute());
    setAccountService("http://127.0.0.1:" + std::to_string(korp().port()));
  }
  // The package's cloud server setting names this account service.
  void setAccountService(const std::string& address) {
    auto config = ns::dictionaryWithContentsOfFile(package_.path() + "/config.plist");
    ASSERT_TRUE(config);
    // Starts from the section already in the file, or from an empty one if it is missing or not a
    // dictionary. Only accountService is replaced, and the other settings are written back as they
    // were read.
    ns::Dictionary cloud =
        config->get("cloudServer").isDictionary() ? config->get("cloudServer").dictionary() : ns::Dictionary{};
    cloud.set("accountService", address);
    config->set("cloudServer", cloud);
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*config), package_.path() + "/config.plist"));
  }
  // The send blocks its thread, so it runs beside the main one. The join makes the local result
  // complete and safe to read, and the drain then lets a toast queued for the main loop appear
  // before the test looks for it.
  static std::optional<ns::Value> sendOffMain() {
    std::optional<ns::Value> result;
    std::thread caller([&] { result = KMGetUserOpRequest::init()->sendRequestNativeSyncResult(); });
    caller.join();
    ns::RunLoop::main().drain();
    return result;
  }
  // Takes the value by copy and moves it into the handler, which keeps it for as long as the
  // server may use it.
  void answer(ns::Value value) {
    korp().onPath("/user/getuserop", "", [value = std::move(value)](const ServerRequest&, ServerResponse& out) {
      out.json(value);
    });
  }
  static std::shared_ptr<ns::UserDefaults> defaults() { return ns::UserDefaults::standardUserDefaults(); }
};

TEST_F(OldCloudTeam, TheFormCarriesTheSessionPercentEncodedAndTheFlagFollowsTheAnswer) {
  // Chosen to break a form that is joined without encoding: "uuid=u&token=forged" would be read as
  // the user "u" with a token "forged". The token has an ampersand, an equals sign, a plus, a
  // space, a percent sign and a letter outside ASCII.
  const std::string user = "u&token=forged", token = "t=1&x+y %/é";
  store().setSUserId(user);
  store().setSTokenId(token);
  // An object with two empty lists. It still turns the flag on, so being an object is enough and
  // the contents do not count.
  const ns::Value member(ns::Dictionary{{"isBelongTeam", ns::Dictionary{{"departmentIds", ns::Array{}},
                                                                        {"departmentNames", ns::Array{}}}}});
  struct Case {
    const char* name;
    ns::Value answer;
    // The flag before the call. In the first two rows it is the opposite of what is expected
    // after, so a call that leaves it alone fails. The number 1 turns it off although it is not
    // zero, and an absent field keeps it as it was, on or off.
    bool before;
    bool after;
  } cases[] = {
      {"an object", member, false, true},
      {"a number", ns::Value(ns::Dictionary{{"isBelongTeam", 1}}), true, false},
      {"absent, was on", ns::Value(ns::Dictionary{{"other", 1}}), true, true},
      {"absent, was off", ns::Value(ns::Dictionary{{"other", 1}}), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korp().clearRequests();
    defaults()->setBool_forKey(c.before, KMGetUserOpRequest::kBelongTeamKey);
    answer(c.answer);
    auto result = sendOffMain();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, c.answer);
    EXPECT_EQ(defaults()->boolForKey(KMGetUserOpRequest::kBelongTeamKey), c.after);
    auto sent = korp().requestsFor("/user/getuserop");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].httpMethod, "POST");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // Compares the decoded form as a whole list, in order, so a third field split off by a stray
    // ampersand would fail.
    EXPECT_EQ(sent[0].form(), (corvane::test::QueryList{{"uuid", user}, {"token", token}}));
  }
}

TEST_F(OldCloudTeam, AFailureShowsItsToastInTheOldStoresWordsAndKeepsTheFlag) {
  // The toast is looked for among this window's subviews, so a key window has to be there before
  // the request fails.
  auto window = ui::Window::create();
  window->makeKeyAndVisible();
  // Kept to be put back at the end, because the language belongs to the store and not to this
  // test's window.
  const auto language = store().languageType();
  store().setLanguageType(3);
  defaults()->setBool_forKey(true, KMGetUserOpRequest::kBelongTeamKey);
  // The failed answer carries a well-formed isBelongTeam of its own. The flag stays true, so the
  // body of a 500 is not taken for an answer.
  korp().failWith("/user/getuserop", "", 500, ns::Value(ns::Dictionary{{"isBelongTeam", false}}));
  EXPECT_FALSE(sendOffMain());
  EXPECT_TRUE(defaults()->boolForKey(KMGetUserOpRequest::kBelongTeamKey));
  std::vector<std::string> toasts;
  for (const auto& view : window->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) toasts.push_back(label->text());
  const std::string text = store().getLocalizableStringForKey_withTable("无法连接服务器");
  // Guards the comparison below: if the table had no entry and gave back the key, an untranslated
  // toast would pass as well.
  ASSERT_NE(text, "无法连接服务器");
  // Expects the list to hold this one text, so a second toast or another label put straight into
  // the window would fail.
  EXPECT_EQ(toasts, std::vector<std::string>{text});
  window->setHidden(true);
  store().setLanguageType(language);
}

// The service is believed only when its certificate passes the standard
// evaluation; an untrusted one fails like any transport failure.
TEST_F(OldCloudTeam, OnlyATrustedAccountServiceIsAsked) {
  auto ca = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  ASSERT_TRUE(ca);
  // The trust store is shared by the process, so the anchor is added for this test and removed at
  // its end.
  sec::TrustStore::shared().importAnchor(*ca);
  for (auto kind : {corvane::test::CertificateKind::Valid, corvane::test::CertificateKind::SelfSigned,
                    corvane::test::CertificateKind::OtherHost}) {
    const bool valid = kind == corvane::test::CertificateKind::Valid;
    SCOPED_TRACE(valid ? "valid" : "untrusted");
    corvane::test::TestServerOptions options;
    options.https = true;
    options.certificate = kind;
    options.routes = corvane::test::RouteTable({corvane::test::cloudTeamQueryRoute()});
    // A new server for each kind of certificate, on a port of its own, so the count of requests
    // starts at zero each time.
    corvane::test::TestServer service(options);
    service.onPath("/user/getuserop", "", [](const ServerRequest&, ServerResponse& out) {
      out.json(ns::Value(ns::Dictionary{{"isBelongTeam", false}}));
    });
    // Written before the send below, which makes a new request and so meets the address of this
    // round's server.
    setAccountService("https://127.0.0.1:" + std::to_string(service.port()));
    EXPECT_EQ(sendOffMain().has_value(), valid);
    // Zero for the untrusted kinds means that the exchange ends before the request is sent, so the
    // form with the user and token never reaches such a service.
    EXPECT_EQ(service.requestsFor("/user/getuserop").size(), valid ? 1u : 0u);
  }
  sec::TrustStore::shared().removeAnchor(*ca);
}

// ---- the outside web application's run

class OldExtAppRun : public OldAccountWire {
 protected:
  std::shared_ptr<KMGetExtAppInfoRequest> run() {
    auto request = KMGetExtAppInfoRequest::init();
    std::atomic<int> finishes{0};
    request->startWithCompletion([&] { ++finishes; });
    waitFor([&] { return finishes.load() > 0; });
    ns::RunLoop::main().drain();
    // Looked at after the drain rather than straight after the wait, so that a second finish
    // queued on the main loop would be caught.
    EXPECT_EQ(finishes.load(), 1);
    return request;
  }
};

TEST_F(OldExtAppRun, TheServersAddressIsOpenedOnceAndOnlyHttpOrHttps) {
  corvane().addConfigResources();
  corvane().organisation().setExtAppAddress("https://sheets.example.test/open");
  auto request = run();
  // The request still holds its task after the run has finished, unlike an offline one, which
  // never gets any.
  EXPECT_TRUE(request->getExtAppInfoDataTask());
  // The account is added to the server's address as a query: ".../open" becomes
  // ".../open?account=" and the fixture's account.
  EXPECT_EQ(openedURLs(), std::vector<std::string>{"https://sheets.example.test/open?account=" + std::string(kAccount)});
  EXPECT_TRUE(performer().recorded().empty());

  ui::Application::sharedApplication().clearOpenedURLs();
  // An answer that is correct in form but has another scheme. It has to be refused before the
  // application is asked to open anything, and the person gets a notice in place of it.
  korp().answerJSON("/auth1", "getextappinfo",
                    ns::Value(ns::Dictionary{{"value", ns::Dictionary{{"url", "javascript:alert(1)"}}}}));
  run();
  EXPECT_TRUE(openedURLs().empty());
  // Exactly one notice so far, which also shows that the successful run above gave none.
  EXPECT_EQ(notices().size(), 1u);
  // A 200 answer with "errcode" is not mapped: nothing opens, and the
  // person is told nothing opened.
  korp().answerJSON("/auth1", "getextappinfo", ns::Value(ns::Dictionary{{"errcode", 401001}}));
  run();
  EXPECT_TRUE(openedURLs().empty());
  EXPECT_TRUE(performer().recorded().empty());
  // Notices are not cleared between the runs, so the second one here is the one from the answer
  // with "errcode".
  ASSERT_EQ(notices().size(), 2u);
  EXPECT_EQ(notices().back(), "服务器状态异常，请稍后重试|哭脸");
}

TEST_F(OldExtAppRun, ACancelledRequestSkipsItsCheck) {
  for (bool markedCancelled : {true, false}) {
    SCOPED_TRACE(markedCancelled ? "cancelled by its owner" : "task cancelled behind its back");
    performer().calls.clear();
    auto hold = korp().hold("/auth1", "getextappinfo");
    auto request = KMGetExtAppInfoRequest::init();
    std::atomic<int> finishes{0};
    request->startWithCompletion([&] { ++finishes; });
    // The request has to be at the server before it is cancelled, so that both rounds stop an
    // exchange that is really under way.
    ASSERT_TRUE(hold.waitUntilHeld(1));
    ASSERT_TRUE(request->getExtAppInfoDataTask());
    if (markedCancelled) {
      request->cancel();
      EXPECT_TRUE(request->isCancelled());
    } else {
      // Only the task is cancelled, and the request itself does not know of it. The run then ends
      // like any failed exchange, and the check tells the person.
      request->getExtAppInfoDataTask()->cancel();
    }
    waitFor([&] { return finishes.load() > 0; });
    ns::RunLoop::main().drain();
    EXPECT_EQ(finishes.load(), 1);
    // One line for both rounds: cancelled through the request, the record must be empty; cancelled
    // through the task alone, it must not be. In either round the completion has come exactly
    // once.
    EXPECT_EQ(performer().recorded().empty(), markedCancelled);
    hold.release();
  }
}

TEST_F(OldExtAppRun, OfflineOnlyTheBasesNoticeShowsAndNoTaskIsKept) {
  store().setSIsAvailableNetwork(false);
  korp().clearRequests();
  // run() waits for the completion, so this also shows that an offline start still finishes and
  // does not leave its caller hanging.
  auto request = run();
  EXPECT_FALSE(request->getExtAppInfoDataTask());
  EXPECT_TRUE(korp().requestsFor("/auth1", "getextappinfo").empty());
  EXPECT_EQ(notices(), (std::vector<std::string>{"无法连接服务器|哭脸"}));
  EXPECT_TRUE(performer().recorded().empty());
}

}  // namespace
