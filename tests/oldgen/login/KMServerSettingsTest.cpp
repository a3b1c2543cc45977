// The old generation's server settings: what the fields take, the checks of
// a confirm, the three probes and the generation they choose, the saved
// servers, the OEM default address, and a failed probe that keeps the
// previous server.
#include <filesystem>
#include <string>
#include <vector>

#include "oldgen/screens/login/KMLoginController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/PropertyList.h"
#include "tests/oldgen/login/KMServerSettingsFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Confirms server entries on the old screen and checks what that leaves in both stores, the saved
// list, the servers' request counts and the window. Tables drive the typing filter, the entry
// checks, the version switch and the ping statuses, while single tests cover the saved list and
// the starting values. Where a probe has to fail, recordProbes comes first and failWith then takes
// over one route, so that route's requests are counted by the server but no longer noted in
// arrived(). Saved servers are inserted before the screen opens and read back newest first.
constexpr const char* kHostNameMessage = "域名只能包含英文、数字及-.字符，长度范围3~100个字符，请重新输入";
constexpr const char* kIPv4Message = "IP地址格式形如XXX.XXX.XXX.XXX，每段必须是0~255之间的整数，请重新输入";
constexpr const char* kPortMessage = "端口号必须是1~65535之间的整数，请重新输入";

class OldServerSettings : public KMServerSettingsFixture {};

// ---- the typing filter
struct TypingCase {
  const char* name;
  const char* field;  // "ip", "korp"
  const char* before;
  const char* typed;
  const char* shown;
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class Typing : public KMServerSettingsFixture, public testing::WithParamInterface<TypingCase> {};

TEST_P(Typing, TheFieldTakesOnlyWhatItAllows) {
  const TypingCase& c = GetParam();
  openOldScreen();
  // Any name other than "ip" picks the korp field, so a misspelt field in a row would quietly test
  // the port filter instead.
  auto field = std::string(c.field) == "ip" ? old().ipAddress() : old().korp();
  retype(field, c.before);
  // The text goes in by typing, because the filter under test acts on typed input; the starting
  // text is put there beforehand by retype.
  ui::Automation::typeText(field, c.typed);
  EXPECT_EQ(field->text(), c.shown);
}

// The two zero rows differ in what already stands in the field: after "8" the zero gives "80",
// while in an empty field it is refused, so a port cannot be typed with a leading zero. A refused
// character leaves the earlier text as it was.
INSTANTIATE_TEST_SUITE_P(Filter, Typing,
                         testing::Values(TypingCase{"ChineseCharacterRefused", "ip", "a.b", "中", "a.b"},
                                         TypingCase{"SpaceRefused", "ip", "a.b", " ", "a.b"},
                                         TypingCase{"LettersDigitsDashDot", "ip", "", "Ab-1.c", "Ab-1.c"},
                                         TypingCase{"ZeroIntoEmptyPortRefused", "korp", "", "0", ""},
                                         TypingCase{"ZeroAfterEightTaken", "korp", "8", "0", "80"},
                                         TypingCase{"LetterIntoPortRefused", "korp", "8", "a", "8"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the checks of a confirm
struct CheckCase {
  const char* name;
  // These are std::string and not const char* because some rows compute an address of an exact
  // length.
  std::string address, korpText, vlspText;
  const char* message;  // "" when the entries pass
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// A function-local static is built on first use, so the table is ready when the suite below asks
// for it during static initialisation. The lengths sit on both sides of the limit: 97 letters plus
// ".com" make 101 and are refused, 96 plus ".com" make 100 and pass. "1.2.3" and the empty address
// get the IPv4 message and not the host name one, so the choice of message is tested along with
// the refusal.
const std::vector<CheckCase>& checkCases() {
  static const std::vector<CheckCase> all = {
      {"ShortDomain", "a.b", "9998", "9123", ""},
      {"TwoLetters", "ab", "9998", "9123", kHostNameMessage},
      {"DomainOf101", std::string(97, 'a') + ".com", "9998", "9123", kHostNameMessage},
      {"DomainOf100", std::string(96, 'a') + ".com", "9998", "9123", ""},
      {"ChineseCharacter", "服务.com", "9998", "9123", kHostNameMessage},
      {"Space", "a b.com", "9998", "9123", kHostNameMessage},
      {"LeadingZeros", "192.168.001.010", "9998", "9123", ""},
      {"PartAbove255", "192.168.1.256", "9998", "9123", kIPv4Message},
      {"ThreeParts", "1.2.3", "9998", "9123", kIPv4Message},
      {"Empty", "", "9998", "9123", kIPv4Message},
      {"PortZero", "127.0.0.1", "0", "9123", kPortMessage},
      {"Port65536", "127.0.0.1", "9998", "65536", kPortMessage},
      {"PortsAtTheEdges", "127.0.0.1", "1", "65535", ""},
  };
  return all;
}

class Checks : public KMServerSettingsFixture, public testing::WithParamInterface<CheckCase> {};

TEST_P(Checks, FirstFailingCheckNamesItsMessage) {
  const CheckCase& c = GetParam();
  // The static check needs no screen, so each row is first judged on its strings alone; the screen
  // is then expected to show the same message.
  const auto message =
      KMServerSettingsViewController::validationMessageForAddress_korp_vlspformat(c.address, c.korpText, c.vlspText);
  EXPECT_EQ(message.value_or(""), c.message);
  // Passing rows stop here, since confirming them would start real probes to addresses such as
  // "a.b".
  if (std::string(c.message).empty()) return;

  // A refused entry shows the alert, sends nothing and stores nothing.
  recordProbes();
  openOldScreen();
  // setText puts the entry in directly. Typing would not do, because the filter refuses some of
  // these entries, such as a space in the address or "0" in an empty port.
  old().ipAddress()->setText(c.address);
  old().korp()->setText(c.korpText);
  old().vlspformat()->setText(c.vlspText);
  ui::Automation::tap(old().OkButton());
  EXPECT_EQ(validationAlert(), c.message);
  EXPECT_TRUE(old().OkButton()->isEnabled());
  EXPECT_TRUE(arrived().empty());
  // arrived() knows just the three recorded routes; the servers' own counts also catch a request
  // to some other path.
  EXPECT_EQ(korp().requestCount() + vlsp().requestCount(), 0u);
  expectPreviousServerInForce();
  closeAlerts();
}

INSTANTIATE_TEST_SUITE_P(Table, Checks, testing::ValuesIn(checkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OldServerSettings, EmptyAddressByTheReturnKeyGetsTheIPMessage) {
  recordProbes();
  openOldScreen();
  fillOld("", "9998", "9123");
  // Return in the last field is a second way to confirm, and it has to run the same checks as the
  // OK button before anything is sent.
  ui::Automation::pressReturn(old().vlspformat());
  EXPECT_EQ(validationAlert(), kIPv4Message);
  EXPECT_TRUE(arrived().empty());
  closeAlerts();
}

// ---- probes and the generation switch
struct VersionCase {
  const char* name;
  const char* version;
  bool isNew;
  // The version's digits with the dots dropped: "6.0.7" gives 607, "5.2.1" gives 521 and "10.0"
  // gives 100.
  std::int64_t number;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class Switch : public KMServerSettingsFixture, public testing::WithParamInterface<VersionCase> {};

TEST_P(Switch, TheServersFirstDigitChoosesTheGeneration) {
  const VersionCase& c = GetParam();
  const ns::Dictionary thirdAuth{{"wechat", "1"}};
  // The routes are set before the screen opens, with the row's version in the configuration
  // answer; thirdauth is there so that the new sign-in's parameters can be compared with it
  // further down.
  recordProbes({{"server_version", c.version}, {"thirdauth", ns::Value(thirdAuth)}});
  openOldScreen();
  fillOldWithServer();
  submitOldAndWait();

  // The whole list is compared, so an extra, missing or reordered probe fails. The korp targets
  // carry the "/v1" prefix, the vlsp ping does not.
  EXPECT_EQ(arrived(), (std::vector<std::string>{"korp ping POST /v1/ping", "vlsp ping POST /ping",
                                                 "getconfig POST /v1/auth1?method=getconfig"}));
  EXPECT_EQ(PXUtility::sharedInstance()->isNewBigVersion(), c.isNew);
  EXPECT_EQ(PXUtility::sharedInstance()->serverVersion(), c.number);
  // The version and the generation flag go to both stores whichever generation is chosen; the
  // address and the ports, checked below, go to one.
  EXPECT_EQ(KMData::sharedInstance()->serverVersion(), std::optional<std::string>(c.version));
  EXPECT_EQ(store().serverVersion(), std::optional<std::string>(c.version));
  EXPECT_EQ(KMData::sharedInstance()->isNewBigVersion(), c.isNew);
  EXPECT_EQ(store().isNewBigVersion(), c.isNew);
  EXPECT_EQ(oldSavedServers(), std::vector<std::string>{"127.0.0.1"});
  EXPECT_FALSE(old().isVisible());

  // Both stores are cast to their common base so that one set of expectations serves either
  // outcome, with the roles swapped by the row.
  auto chosen = c.isNew ? std::static_pointer_cast<DataStoreCore>(PXDData::sharedInstance())
                        : std::static_pointer_cast<DataStoreCore>(KMData::sharedInstance());
  auto other = c.isNew ? std::static_pointer_cast<DataStoreCore>(KMData::sharedInstance())
                       : std::static_pointer_cast<DataStoreCore>(PXDData::sharedInstance());
  EXPECT_EQ(chosen->sIpAddress(), std::optional<std::string>("127.0.0.1"));
  EXPECT_TRUE(chosen->sUseHttps());
  EXPECT_EQ(chosen->sPortKORP(), korp().port());
  EXPECT_EQ(chosen->sPortVLSPFORMAT(), vlsp().port());
  // The store that was not chosen keeps its previous address and port, so confirming a server for
  // one generation does not move the other one.
  EXPECT_EQ(other->sIpAddress(), std::optional<std::string>(kPreviousAddress));
  EXPECT_EQ(other->sPortKORP(), kPreviousKorp);

  if (c.isNew) {
    // The new sign-in at the window's root, without animation, with the
    // answer's "thirdauth", held by the delegate.
    ASSERT_EQ(RecordingSignInTarget::calls().size(), 1u);
    const auto& call = RecordingSignInTarget::calls()[0];
    EXPECT_FALSE(call.params["isAnimation"].boolValue());
    EXPECT_EQ(call.params["thirdAuth"], ns::Value(thirdAuth));
    auto root = std::dynamic_pointer_cast<ui::NavigationController>(delegate().window()->rootViewController());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->topViewController(), call.screen);
    EXPECT_EQ(call.screen->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
    EXPECT_EQ(delegate().LoginController(), call.screen);
  } else {
    // Back to the old sign-in that opened the screen.
    EXPECT_TRUE(RecordingSignInTarget::calls().empty());
    EXPECT_EQ(delegate().window()->rootViewController(), oldOpener());
    EXPECT_EQ(oldOpener()->presentedViewController(), nullptr);
  }
}

// "10.0" is the row that separates the two readings of a version: as a number 10 is above 6, but
// its first character is "1", so it counts as old.
INSTANTIATE_TEST_SUITE_P(Versions, Switch,
                         testing::Values(VersionCase{"Six", "6.0.7", true, 607},
                                         VersionCase{"Five", "5.2.1", false, 521},
                                         VersionCase{"TenCountsByItsFirstCharacter", "10.0", false, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OldServerSettings, FailedFileServicePingKeepsThePreviousServer) {
  insertOldSavedServer("kept.localhost", 100);
  recordProbes({{"server_version", "5.2.1"}});
  vlsp().failWith("/ping", "", 503);
  openOldScreen();
  fillOldWithServer();
  submitOldAndWait();

  // The failing route has replaced the one that notes pings, so just the korp ping appears here;
  // the count on the next line shows that the file service was asked, and asked once.
  EXPECT_EQ(arrived(), std::vector<std::string>{"korp ping POST /v1/ping"});
  EXPECT_EQ(vlsp().requestCount(), 1u);
  EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), 0u);
  EXPECT_TRUE(userWasTold());
  EXPECT_TRUE(old().OkButton()->isEnabled());
  EXPECT_TRUE(old().isVisible());
  expectPreviousServerInForce();
  // The new address is missing from the list, which shows that a server is saved after its probes
  // succeed and not when OK is tapped.
  EXPECT_EQ(oldSavedServers(), std::vector<std::string>{"kept.localhost"});
}

// A ping is answered by its status alone: a 200 whose body is a page or the
// server's error object is the service there, and the probe goes on; a 201
// is no 200.
struct PingCase {
  const char* name;
  int status;
  const char* body;
  const char* type;
  // True when the probe moves on to getconfig. As the configured version is an old one, that also
  // means the screen closes and no message is shown.
  bool goesOn;
};
void PrintTo(const PingCase& c, std::ostream* os) { *os << c.name; }

class OldPing : public KMServerSettingsFixture, public testing::WithParamInterface<PingCase> {};

TEST_P(OldPing, IsAnsweredByItsStatusAlone) {
  const PingCase& c = GetParam();
  recordProbes({{"server_version", "5.2.1"}});
  // Despite its name, failWith simply scripts an answer with the given status, body and type, so
  // it serves the 200 rows as well.
  vlsp().failWith("/ping", "", c.status, ns::Value(std::string(c.body)), c.type);
  openOldScreen();
  fillOldWithServer();
  submitOldAndWait();
  EXPECT_EQ(vlsp().requestCount(), 1u);
  // The three outcomes must agree: either the configuration is asked for, the screen goes and
  // nothing is said, or it is not asked for, the screen stays and the user is told.
  EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), c.goesOn ? 1u : 0u);
  EXPECT_EQ(old().isVisible(), !c.goesOn);
  EXPECT_EQ(userWasTold(), !c.goesOn);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, OldPing,
    testing::Values(PingCase{"APageUnder200", 200, "<!DOCTYPE html><html><body>portal</body></html>", "text/html",
                             true},
                    PingCase{"TheServersErrorObjectUnder200", 200, R"({"errcode":500001,"errmsg":"busy"})",
                             "application/json", true},
                    PingCase{"AnObjectUnder201", 201, "{}", "application/json", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A configuration answered with the server's error object under 200 is no
// configuration: nothing of it is recorded as an old server's, the check
// tells it, and the previous server stays in force.
TEST_F(OldServerSettings, AConfigurationThatIsTheServersErrorObjectKeepsThePreviousServer) {
  insertOldSavedServer("kept.localhost", 100);
  recordProbes({{"server_version", "5.2.1"}});
  // The status is 200, so the body alone shows the failure. A ping with such a body goes on, but a
  // configuration has to be read, and this one has no settings to take.
  korp().failWith("/auth1", "getconfig", 200,
                  ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "internal error"}}));
  openOldScreen();
  fillOldWithServer();
  submitOldAndWait();

  EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), 1u);
  EXPECT_TRUE(userWasTold());
  EXPECT_TRUE(old().OkButton()->isEnabled());
  EXPECT_TRUE(old().isVisible());
  expectPreviousServerInForce();
  // Still nullopt: the confirm ended before a version was recorded in the old store.
  EXPECT_EQ(KMData::sharedInstance()->serverVersion(), std::nullopt);
  EXPECT_EQ(oldSavedServers(), std::vector<std::string>{"kept.localhost"});
  EXPECT_EQ(delegate().window()->rootViewController(), oldOpener());
}

// ---- saved servers
TEST_F(OldServerSettings, ASixthServerDropsTheLeastRecentlyUsed) {
  // The time is raised before each insert, so s1 gets 200 and s5 gets 600, which makes s1 the
  // least recently used.
  std::int64_t time = 100;
  for (const char* address : {"s1.localhost", "s2.localhost", "s3.localhost", "s4.localhost", "s5.localhost"})
    insertOldSavedServer(address, time += 100);
  recordProbes({{"server_version", "5.2.1"}});
  openOldScreen();
  fillOldWithServer();
  submitOldAndWait();
  // Five stay: the confirmed server on top, then s5 down to s2. s1 with time 200 is the one
  // dropped.
  EXPECT_EQ(oldSavedServers(), (std::vector<std::string>{"127.0.0.1", "s5.localhost", "s4.localhost",
                                                         "s3.localhost", "s2.localhost"}));
}

TEST_F(OldServerSettings, ConfirmingASavedServerMovesItToTheTop) {
  // Saved with the older time, so it starts below s2 and has to move for the test to pass.
  insertOldSavedServer("127.0.0.1", 100);
  insertOldSavedServer("s2.localhost", 200);
  recordProbes({{"server_version", "5.2.1"}});
  openOldScreen();
  ui::Automation::tap(old().showIPButton());
  ui::ListAutomation::selectCellShowing("127.0.0.1");
  EXPECT_EQ(old().ipAddress()->text(), "127.0.0.1");
  // Choosing the row fills in the address; the ports must still be those of the local servers for
  // the probes to be answered.
  fillOldWithServer();
  submitOldAndWait();
  // Two entries and not three: confirming renews the time of the existing record and adds no
  // second one for the same address.
  EXPECT_EQ(oldSavedServers(), (std::vector<std::string>{"127.0.0.1", "s2.localhost"}));
}

TEST_F(OldServerSettings, DeletingTheStoredServerClearsTheOldStoresAddress) {
  insertOldSavedServer("other.localhost", 100);
  insertOldSavedServer(kPreviousAddress, 200);
  openOldScreen();
  ui::Automation::tap(old().showIPButton());
  // The tag is the base plus the row's index. Rows run newest first, so row 0 is the previous
  // address with time 200, above the other one with time 100.
  ui::Automation::tap(ui::ViewQuery::withTag(KMServerSettingsViewController::kDeleteButtonTagBase + 0));
  EXPECT_EQ(KMData::sharedInstance()->sIpAddress(), std::nullopt);
  // Deleting touches the old store's address alone; this store still holds its own copy.
  EXPECT_EQ(store().sIpAddress(), std::optional<std::string>(kPreviousAddress));
  EXPECT_EQ(oldSavedServers(), std::vector<std::string>{"other.localhost"});

  // The remaining server has moved up to row 0, so the same tag now deletes it. With the list
  // empty, the button that opens it is hidden.
  ui::Automation::tap(ui::ViewQuery::withTag(KMServerSettingsViewController::kDeleteButtonTagBase + 0));
  EXPECT_TRUE(oldSavedServers().empty());
  EXPECT_FALSE(ui::Automation::isShown(*old().showIPButton()));
}

TEST_F(OldServerSettings, FieldsStartFromTheOldStore) {
  // Set before the screen opens, and in the old store, so that 8080 in the field shows where the
  // starting values are read from.
  KMData::sharedInstance()->setSPortKORP(8080);
  openOldScreen();
  EXPECT_EQ(old().ipAddress()->text(), kPreviousAddress);
  EXPECT_EQ(old().korp()->text(), "8080");
  EXPECT_EQ(old().vlspformat()->text(), std::to_string(kPreviousVlsp));
}

// An edition whose OEM configuration names a default address.
class OldDefaultAddress : public KMServerSettingsFixture {
 protected:
  // Works on a copy of the resources, so the edited configuration does not reach the other tests'
  // package. The bundle path is switched last, once the changed file is in place.
  void preparePackage() override {
    namespace fs = std::filesystem;
    fs::copy(CORVANE_RESOURCES_DIR, package_.path(), fs::copy_options::recursive);
    const std::string oemPath = package_.path() + "/CorvaneOEMConfig.plist";
    // A missing or unreadable file gives an empty dictionary, so the default address can be added
    // either way.
    ns::Dictionary oem = ns::dictionaryWithContentsOfFile(oemPath).value_or(ns::Dictionary{});
    oem.set("DefaultIP", "default.localhost");
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(oem), oemPath));
    ns::Bundle::setMainBundlePath(package_.path());
  }
  // Held by the fixture so that the directory exists for as long as the test uses it as the main
  // bundle.
  corvane::test::TempDir package_;
};

TEST_F(OldDefaultAddress, WinsOverTheStoredAddress) {
  openOldScreen();
  // The old store holds the previous address at this point, so the field has two candidates and
  // the configured default has to be preferred.
  EXPECT_EQ(old().ipAddress()->text(), "default.localhost");
}

}  // namespace
