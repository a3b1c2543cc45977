// The three probes of a submit (the access-control ping, the file service's
// ping, the configuration), in that order, to the address and scheme that
// were submitted; a failing step ends the probe and leaves the previous
// server in force; a status-200 configuration switches the generation.
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "common/views/PXDNavigationBar.h"
#include "oldgen/screens/login/KMLoginController.h"
#include "tests/PXDController/server/ServerSettingsFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// Each service keeps its own request log, which cannot show the order between the two. One shared
// list, filled by the routes of both, can.
class Probe : public ServerSettingsFixture {
 protected:
  // Routes that note each probe as it arrives, across both services.
  void recordProbes(ns::Dictionary configChanges = {}, bool withoutVersion = false) {
    // Each route keeps its own copy of this closure, but all of them append to the same list
    // through `this`. The lock keeps an append from overlapping another one or a read by the test.
    auto note = [this](std::string what) {
      std::lock_guard lock(m_);
      arrived_.push_back(std::move(what));
    };
    // The entry is noted before the answer is written, so a step that waits for this answer cannot
    // be noted ahead of it. The target is recorded as received: the route is registered as /ping,
    // yet the entry reads `korp ping POST /v1/ping https`.
    korp().on("/ping", "", [note](const ServerRequest& in, ServerResponse& out) {
      note(std::string("korp ping ") + in.httpMethod + " " + in.target + (in.https ? " https" : " http"));
      out.json(ns::Value(ns::Dictionary{}));
    });
    vlsp().onPath("/ping", "", [note](const ServerRequest& in, ServerResponse& out) {
      note(std::string("vlsp ping ") + in.httpMethod + " " + in.target + (in.https ? " https" : " http"));
      out.json(ns::Value(ns::Dictionary{}));
    });
    ns::Dictionary answer = server().serverConfigWith(configChanges);
    // Removes the key itself, so the answer has no version at all, which is a different case from
    // a key that is present with an empty value.
    if (withoutVersion) answer.remove("server_version");
    ns::Value config(answer);
    korp().on("/auth1", "getconfig", [note, config](const ServerRequest& in, ServerResponse& out) {
      note(std::string("getconfig ") + in.httpMethod + " " + in.target + (in.https ? " https" : " http"));
      out.json(config);
    });
  }
  // Returns a copy made under the lock, so the caller can go through it while routes are still
  // adding entries.
  std::vector<std::string> arrived() {
    std::lock_guard lock(m_);
    return arrived_;
  }
  // Cuts off whatever arrives after the first n entries, so requests that follow the probe do not
  // disturb the comparison. With fewer than n the list comes back as it is: two entries for n = 3
  // stay two, and the mismatch shows which step is absent.
  std::vector<std::string> firstArrived(std::size_t n) {
    auto all = arrived();
    if (all.size() > n) all.resize(n);
    return all;
  }
  // Whether the user heard of the failure: a notice or an alert.
  bool userWasTold() { return !notices().empty() || !ui::ListAutomation::alertButtonTitles().empty(); }

 private:
  std::mutex m_;
  std::vector<std::string> arrived_;
};

// Service, step, method, target and scheme are all part of each entry, so a probe sent to the
// right path over plain http fails the comparison too.
const std::vector<std::string> kProbeOrder = {
    "korp ping POST /v1/ping https",
    "vlsp ping POST /ping https",
    "getconfig POST /v1/auth1?method=getconfig https",
};

// ---- failing steps
struct FailCase {
  const char* name;
  // Run after recordProbes, on the same server, to put one fault over the normal routes.
  std::function<void(Probe&, corvane::test::TestCorvane&)> arrange;
  std::size_t probesSent;  // how many of the three arrived
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages;
// otherwise it would dump the bytes of the struct.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

// A function-local static is built on first use and lives until the program ends, so the reference
// stays valid for as long as the parameter generator needs it.
const std::vector<FailCase>& failCases() {
  static const std::vector<FailCase> all = {
      {"KorpPingAnswers500", [](Probe&, auto& s) { s.korp().failWith("/ping", "", 500); }, 1},
      {"KorpPingDropped", [](Probe&, auto& s) { s.korp().dropConnections("/ping"); }, 1},
      {"VlspPingAnswers503", [](Probe&, auto& s) { s.vlsp().failWith("/ping", "", 503); }, 2},
      {"VlspPingDropped", [](Probe&, auto& s) { s.vlsp().dropConnections("/ping"); }, 2},
      {"ConfigAnswers500", [](Probe&, auto& s) { s.korp().failWith("/auth1", "getconfig", 500); }, 3},
      {"ConfigDropped", [](Probe&, auto& s) { s.korp().dropConnections("/auth1", "getconfig"); }, 3},
      {"ConfigNamesAnErrorWithStatus200",
       [](Probe&, auto& s) {
         // For the configuration a 200 is not enough: an error object in the body must fail the
         // step, although the same kind of body is accepted from a ping.
         s.korp().failWith("/auth1", "getconfig", 200,
                           ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "internal error"}}));
       },
       3},
      // Only a 200 answers a ping or the configuration.
      {"KorpPingAnswers201", [](Probe&, auto& s) { s.korp().failWith("/ping", "", 201, ns::Value(ns::Dictionary{})); },
       1},
      {"VlspPingAnswers201", [](Probe&, auto& s) { s.vlsp().failWith("/ping", "", 201, ns::Value(ns::Dictionary{})); },
       2},
      {"ConfigAnswers201",
       [](Probe&, auto& s) {
         // The body is a complete configuration with a version that would otherwise switch the
         // generation, so only the status 201 can be what ends the probe.
         s.korp().failWith("/auth1", "getconfig", 201, ns::Value(s.serverConfigWith({{"server_version", "6.0.7"}})));
       },
       3},
  };
  return all;
}

class ProbeFailure : public Probe, public testing::WithParamInterface<FailCase> {};

TEST_P(ProbeFailure, EndsThereAndKeepsThePreviousServer) {
  const FailCase& c = GetParam();
  // Gives the saved list one entry to keep. The check at the end then catches both a lost entry
  // and an added one.
  insertSavedServer("kept.localhost", 100);
  recordProbes({{"server_version", "6.0.7"}});
  c.arrange(*this, server());
  openScreen();
  fillWithServer();
  // Read before the submit to compare with the file afterwards. A missing file is read as an empty
  // dictionary, so having no file before and none after also counts as unchanged.
  const std::string fileBefore = ns::dictionaryWithContentsOfFile(ns::Sandbox::documentsDirectory() + "/Data.txt")
                                     .value_or(ns::Dictionary{})
                                     .get("korp")
                                     .stringValue();
  submitAndWait();

  // Faults answer in place of the routes, so only the steps before the
  // failing one are noted; the failing one is counted on its server.
  const std::size_t noted = arrived().size();
  // For VlspPingAnswers503 probesSent is 2: the first ping is noted by its route and the second is
  // answered by the fault, which leaves one entry. The counts below then expect one request on the
  // file service and none for the configuration.
  EXPECT_EQ(noted, c.probesSent - 1) << testing::PrintToString(arrived());
  // Exactly one in every case, including the dropped connection, so a failed ping must not be
  // retried.
  EXPECT_EQ(korp().requestsFor("/ping").size(), 1u);
  EXPECT_EQ(vlsp().requestCount(), c.probesSent >= 2 ? 1u : 0u);
  EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), c.probesSent >= 3 ? 1u : 0u);

  EXPECT_TRUE(userWasTold());
  EXPECT_TRUE(screen().OkButton()->isEnabled());
  expectPreviousServerInForce();
  // The version stays unset even where the failing answer carried one, as in ConfigAnswers201.
  EXPECT_EQ(store().serverVersion(), std::nullopt);
  EXPECT_TRUE(store().isRefreshLoginPage());
  EXPECT_EQ(savedServers(), std::vector<std::string>{"kept.localhost"});
  EXPECT_EQ(ns::dictionaryWithContentsOfFile(ns::Sandbox::documentsDirectory() + "/Data.txt")
                .value_or(ns::Dictionary{})
                .get("korp")
                .stringValue(),
            fileBefore);
  // Still on the settings screen; nobody was switched.
  EXPECT_TRUE(screen().isVisible());
  EXPECT_EQ(delegate().window()->rootViewController(), opener());
  EXPECT_TRUE(RecordingSignInTarget::calls().empty());
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which limits what a new case may be called.
INSTANTIATE_TEST_SUITE_P(Steps, ProbeFailure, testing::ValuesIn(failCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A ping is answered by its status alone: a 200's body, whatever it holds,
// is the service there, and the probe goes on to the configuration.
struct PingBody {
  const char* name;
  const char* body;
  const char* type;
};
void PrintTo(const PingBody& c, std::ostream* os) { *os << c.name; }

class PingAnswered : public Probe, public testing::WithParamInterface<PingBody> {};

TEST_P(PingAnswered, ByAPingsTwoHundredTheProbeGoesOnWhateverItsBodyHolds) {
  const PingBody& c = GetParam();
  recordProbes({{"server_version", "6.0.7"}});
  // With status 200 failWith serves as a plain override of body and content type. It also replaces
  // the noting route, so these pings are not in arrived() and are checked through the servers' own
  // counts.
  korp().failWith("/ping", "", 200, ns::Value(std::string(c.body)), c.type);
  vlsp().failWith("/ping", "", 200, ns::Value(std::string(c.body)), c.type);
  openScreen();
  fillWithServer();
  submitAndWait();
  EXPECT_EQ(vlsp().requestCount(), 1u);
  EXPECT_FALSE(korp().requestsFor("/auth1", "getconfig").empty());
  EXPECT_FALSE(userWasTold());
  // The sign-in screen being called once shows that the probe ran through to the switch and did
  // not merely get past the pings.
  EXPECT_EQ(RecordingSignInTarget::calls().size(), 1u);
  EXPECT_EQ(store().sIpAddress(), std::optional<std::string>("127.0.0.1"));
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, PingAnswered,
    testing::Values(PingBody{"NoBody", "", "text/plain"},
                    PingBody{"APage", "<!DOCTYPE html><html><body>portal</body></html>", "text/html"},
                    PingBody{"TheServersErrorObject", R"({"errcode":500001,"errmsg":"busy"})", "application/json"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the generation switch
struct VersionCase {
  const char* name;
  ns::Value version;  // Nil: the answer has none
  bool isNew;
  // The digits of the version joined together, separators dropped: 6.0.7 gives 607 and 7.1-2 gives
  // 712. The value does not rank versions, since 10.0 gives 100, which is below 521 for 5.2.1.
  std::int64_t number;  // as the shell keeps it
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

// The generation follows the first digit alone: 6 and 7 are new and 5 is old, while 10.0 is read
// as 1 and therefore also counts as old.
const std::vector<VersionCase>& versionCases() {
  static const std::vector<VersionCase> all = {
      {"Six", ns::Value("6.0.7"), true, 607},
      {"SevenWithDash", ns::Value("7.1-2"), true, 712},
      {"Five", ns::Value("5.2.1"), false, 521},
      {"TenCountsByItsFirstDigit", ns::Value("10.0"), false, 100},
      {"Empty", ns::Value(""), false, 0},
      {"Missing", ns::Value(), false, 0},
  };
  return all;
}

class GenerationSwitch : public Probe, public testing::WithParamInterface<VersionCase> {};

TEST_P(GenerationSwitch, TheServersVersionChoosesTheSignInScreen) {
  const VersionCase& c = GetParam();
  // The second argument removes the key when the case has no version.
  recordProbes({{"server_version", c.version}}, c.version.isNil());
  openScreen();
  fillWithServer();
  submitAndWait();

  // Only the first three entries are compared, so a request made after the switch would not fail
  // the case.
  EXPECT_EQ(firstArrived(3), kProbeOrder);
  // The stores hold the submitted server and the version.
  const std::int64_t korpPort = korp().port();
  const std::int64_t vlspPort = vlsp().port();
  EXPECT_EQ(store().sIpAddress(), std::optional<std::string>("127.0.0.1"));
  EXPECT_TRUE(store().sUseHttps());
  // A version that came as a string is kept exactly as sent, for instance 7.1-2 with its dash;
  // only the shell's number is reduced to digits. Without a version the store holds no value.
  EXPECT_EQ(store().serverVersion(), c.version.isString() ? std::optional(c.version.string()) : std::nullopt);
  // The version and the generation flag must agree in both stores and in the shell, whichever
  // sign-in screen follows.
  EXPECT_EQ(KMData::sharedInstance()->serverVersion(), store().serverVersion());
  EXPECT_EQ(PXUtility::sharedInstance()->isNewBigVersion(), c.isNew);
  EXPECT_EQ(PXUtility::sharedInstance()->serverVersion(), c.number);
  EXPECT_EQ(store().isNewBigVersion(), c.isNew);
  EXPECT_EQ(KMData::sharedInstance()->isNewBigVersion(), c.isNew);
  EXPECT_EQ(savedServers(), std::vector<std::string>{"127.0.0.1"});
  EXPECT_FALSE(screen().isVisible());

  auto root = std::dynamic_pointer_cast<ui::NavigationController>(delegate().window()->rootViewController());
  ASSERT_TRUE(root);
  const ns::Dictionary file =
      ns::dictionaryWithContentsOfFile(ns::Sandbox::documentsDirectory() + "/Data.txt").value_or(ns::Dictionary{});
  // Address, scheme and version reach the new store in both branches. What differs is where the
  // ports go, whether the old store is touched, and which screen becomes the root's top.
  if (c.isNew) {
    EXPECT_EQ(store().sPortKORP(), korpPort);
    EXPECT_EQ(store().sPortVLSPFORMAT(), vlspPort);
    EXPECT_FALSE(store().isRefreshLoginPage());
    EXPECT_EQ(file.get("korp").integerValue(), korpPort);
    EXPECT_EQ(file.get("vlspformat").integerValue(), vlspPort);
    // The new sign-in screen comes from the router, without animation.
    ASSERT_EQ(RecordingSignInTarget::calls().size(), 1u);
    EXPECT_FALSE(RecordingSignInTarget::calls()[0].params["isAnimation"].boolValue());
    // The navigation controller must show the same screen object that the router handed out.
    EXPECT_EQ(root->topViewController(), RecordingSignInTarget::calls()[0].screen);
    // The old store keeps its server.
    EXPECT_EQ(KMData::sharedInstance()->sIpAddress(), std::optional<std::string>(kPreviousAddress));
  } else {
    EXPECT_TRUE(RecordingSignInTarget::calls().empty());
    auto login = std::dynamic_pointer_cast<KMLoginController>(root->topViewController());
    ASSERT_TRUE(login);
    // The old sign-in screen is the only controller on the stack, so there is nothing to go back
    // to.
    EXPECT_EQ(root->viewControllers().size(), 1u);
    EXPECT_FALSE(login->isAnimation());
    EXPECT_FALSE(login->hideLoginInfo());
    // The delegate must refer to the login screen on display, not to another instance.
    EXPECT_EQ(delegate().LoginController(), login);
    auto old = KMData::sharedInstance();
    EXPECT_EQ(old->sIpAddress(), std::optional<std::string>("127.0.0.1"));
    EXPECT_TRUE(old->sUseHttps());
    EXPECT_EQ(old->sPortKORP(), korpPort);
    EXPECT_EQ(old->sPortVLSPFORMAT(), vlspPort);
    // The new store's ports stay as they were.
    EXPECT_EQ(store().sPortKORP(), kPreviousKorp);
    EXPECT_EQ(store().sPortVLSPFORMAT(), kPreviousVlsp);
    // Data.txt receives the submitted port for the old generation too, even though the new store
    // keeps its previous one.
    EXPECT_EQ(file.get("korp").integerValue(), korpPort);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, GenerationSwitch, testing::ValuesIn(versionCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- one reading of the fields
TEST_F(Probe, FieldsEditedDuringTheProbeChangeNothing) {
  recordProbes({{"server_version", "6.0.7"}});
  openScreen();
  fillWithServer();
  // Set before the tap, so that the probe stops at its second step, with the first answered and
  // the configuration not yet asked for.
  auto held = vlsp().hold("/ping");
  // The access-control ping's success marks the server reachable just
  // before it hands the next step to the main queue.
  store().setSIsAvailableNetwork(false);
  // The flag was cleared just above, so seeing it true afterwards proves that this probe's first
  // ping succeeded. Draining the queue then runs the step that sends the second ping, and
  // waitUntilHeld confirms that it arrived.
  ui::Automation::tap(screen().OkButton());
  ns::RunLoop::main().runUntil([&] { return store().sIsAvailableNetwork(); });
  ns::RunLoop::main().drain();
  ASSERT_TRUE(held.waitUntilHeld());
  // The person types another server while the probe is out.
  retype(screen().ipAddress(), "other.localhost");
  // None of the typed values matches the test servers, so reading the fields again later would
  // show in the stored address and ports.
  retype(screen().korp(), "1");
  retype(screen().vlspformat(), "2");
  // Neither typing nor the return key starts a second probe.
  EXPECT_FALSE(screen().OkButton()->isEnabled());
  // Return in the last field normally submits. Here it must do nothing, which the count of one
  // access-control ping confirms below.
  ui::Automation::pressReturn(screen().vlspformat());
  held.release();
  // The button is enabled again when the probe has ended, so this is the signal to wait for before
  // checking the result.
  ns::RunLoop::main().runUntil([&] { return screen().OkButton()->isEnabled(); });
  ui::Automation::finishAnimations();
  ASSERT_EQ(RecordingSignInTarget::calls().size(), 1u);

  EXPECT_EQ(firstArrived(3), kProbeOrder);
  EXPECT_EQ(korp().requestsFor("/ping").size(), 1u);
  EXPECT_EQ(store().sIpAddress(), std::optional<std::string>("127.0.0.1"));
  EXPECT_EQ(store().sPortKORP(), korp().port());
  EXPECT_EQ(store().sPortVLSPFORMAT(), vlsp().port());
  EXPECT_EQ(savedServers(), std::vector<std::string>{"127.0.0.1"});
}

// ---- leaving without a probe
TEST_F(Probe, BackLeavesWithoutSendingOrStoring) {
  // No probe is expected here; the routes are set up so that one sent by mistake would be noted
  // and fail the empty check.
  recordProbes({{"server_version", "6.0.7"}});
  openScreen();
  EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("服务器设置")));
  // The fields hold a server that would pass the probe, so anything stored or sent on the way out
  // would be visible.
  fillWithServer();
  auto back = screen().navigationBar()->leftBarButtonItems().at(0);
  ui::Automation::tap(back);
  ui::Automation::finishAnimations();
  EXPECT_FALSE(screen().isVisible());
  EXPECT_EQ(opener()->presentedViewController(), nullptr);
  EXPECT_TRUE(arrived().empty());
  expectPreviousServerInForce();
  EXPECT_TRUE(savedServers().empty());
  EXPECT_TRUE(RecordingSignInTarget::calls().empty());
}

// ---- the scheme
struct SchemeCase {
  const char* name;
  bool kestro;
  // No value means there are no customer settings at all, while a dictionary without IsHttps means
  // settings that do not name a scheme. Both are covered.
  std::optional<ns::Dictionary> customer;
  std::int64_t korpPort, vlspPort;
  bool https;
};
void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }

class Scheme : public ServerSettingsFixture, public testing::WithParamInterface<SchemeCase> {};

TEST_P(Scheme, PortsOrTheCustomerEntryDecide) {
  const SchemeCase& c = GetParam();
  // The rule is called on the class with the ports alone and takes the rest from the store, so
  // both settings have to be in place before the call.
  store().setIsKestro(c.kestro);
  store().setCertifyCustomerMessageDic(c.customer);
  EXPECT_EQ(PXDServerSettingsViewController::useHttpsForKorpPort_vlspPort(c.korpPort, c.vlspPort), c.https);
}

// Without Kestro only the exact pair 9998 and 9123 gives http; changing either port gives https.
// With Kestro the results for the same pairs are reversed, because the presence of the IsHttps key
// decides, not its value: false with 9998 and 9123 still gives https, and no key with 9999 and
// 9124 gives http.
INSTANTIATE_TEST_SUITE_P(
    Rule, Scheme,
    testing::Values(SchemeCase{"PlainPair", false, std::nullopt, 9998, 9123, false},
                    SchemeCase{"OtherFileServicePort", false, std::nullopt, 9998, 9124, true},
                    SchemeCase{"OtherAccessPort", false, std::nullopt, 9999, 9123, true},
                    SchemeCase{"Defaults", false, std::nullopt, 9999, 9124, true},
                    SchemeCase{"KestroEntryFalseStillHttps", true, ns::Dictionary{{"IsHttps", false}}, 9998, 9123, true},
                    SchemeCase{"KestroWithoutEntry", true, ns::Dictionary{{"ip", "127.0.0.1"}}, 9999, 9124, false},
                    SchemeCase{"KestroWithoutSettings", true, std::nullopt, 9999, 9124, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
