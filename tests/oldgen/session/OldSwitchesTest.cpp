// The old store's server switches against the old local Corvane: the unread
// count by message type, with its badge and the settings table; the
// share-link switches; the configuration's switches read once; the probe's
// warnings; the test for a request the server does not offer; and the user
// record kept at launch.
#include <gtest/gtest.h>

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/TableView.h"
#include "tests/oldgen/request/OldRequestFixture.h"

namespace {

using corvane::test::ServerRequest;
using corvane::test::ServerResponse;

// Counts the reloads of the settings table.
class CountingSource : public ui::TableViewDataSource {
 public:
  std::int64_t tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) override {
    ++asked;
    return 0;
  }
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return nullptr;
  }
  int asked = 0;
};

class OldSwitches : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    corvane().addPermissionAndMessageResources();
    corvane().addConfigResources();
    alice_ = corvane().organisation().userByAccount("alice")->id;
    store().setSUserId(alice_);
    store().setSTokenId(corvane().signIn("alice"));
  }
  void TearDown() override {
    store().setSettingTableView(nullptr);
    store().setSFlagIsLogin(true);
    OldRequestFixture::TearDown();
  }
  // Until every run has ended and what it queued has run.
  static void settle() {
    ns::RunLoop::main().runUntil([] {
      return ns::ActivityToken::liveCount() == 0 && KMRequestManager::sharedManager()->requests().empty();
    });
    ns::RunLoop::main().drain();
  }
  std::vector<bool> shareSwitches() {
    return {store().enable_user_doc_inner_link_share(), store().enable_group_doc_inner_link_share(),
            store().enable_user_doc_out_link_share(), store().enable_group_doc_out_link_share()};
  }
  void setShareSwitches(bool on) {
    store().setEnable_user_doc_inner_link_share(on);
    store().setEnable_group_doc_inner_link_share(on);
    store().setEnable_user_doc_out_link_share(on);
    store().setEnable_group_doc_out_link_share(on);
  }
  // A failure notice as the store shows it, in the store's language.
  std::string shown(const std::string& key) { return store().getLocalizableStringForKey_withTable(key) + "|哭脸"; }

  std::string alice_;
};

ns::Value message(std::int64_t type, std::optional<std::int64_t> isread) {
  ns::Dictionary m{{"type", static_cast<long long>(type)}};
  if (isread) m.set("isread", static_cast<long long>(*isread));
  return ns::Value(std::move(m));
}

TEST_F(OldSwitches, TheUnreadCountTakesOnlyTheListedKindsThatSayUnread) {
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    std::optional<std::uint64_t> count;  // nothing: the earlier count stays
  } cases[] = {
      {"listed and unlisted kinds",
       [](corvane::test::TestServer& korp) {
         korp.answerJSON("/message", "get",
                         ns::Value(ns::Dictionary{{"msgs", ns::Array{message(1, 0), message(4, 0), message(28, 0),
                                                                     message(5, 0), message(27, 0), message(29, 0),
                                                                     message(2, std::nullopt), message(3, 1)}}}));
       },
       3},
      {"an empty list", [](corvane::test::TestServer& korp) {
         korp.answerJSON("/message", "get", ns::Value(ns::Dictionary{{"msgs", ns::Array{}}}));
       },
       0},
      {"no list", [](corvane::test::TestServer& korp) {
         korp.answerJSON("/message", "get", ns::Value(ns::Dictionary{{"other", 1}}));
       },
       std::nullopt},
      {"an answer that is no object", [](corvane::test::TestServer& korp) {
         korp.answerJSON("/message", "get", ns::Value(ns::Array{message(1, 0)}));
       },
       std::nullopt},
      {"refused", [](corvane::test::TestServer& korp) {
         korp.answerError("/message", "get", 500, 500001, "internal");
       },
       std::nullopt},
  };
  auto source = std::make_shared<CountingSource>();
  auto table = std::make_shared<ui::TableView>(ui::RectMake(0, 0, 375, 600));
  table->setDataSource(source);
  store().setSettingTableView(table);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.answer(korp());
    korp().clearRequests();
    store().setMsgNotReadNumber(7);
    ui::Application::sharedApplication().setApplicationIconBadgeNumber(7);
    store().setRequestIsFinishForMyView(false);
    source->asked = 0;
    store().checkMessageNumberNotRead();
    settle();
    EXPECT_TRUE(store().requestIsFinishForMyView());
    EXPECT_EQ(store().msgNotReadNumber(), c.count.value_or(7));
    EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(),
              static_cast<std::int64_t>(c.count.value_or(7)));
    EXPECT_EQ(source->asked > 0, c.count.has_value()) << "the settings table is reloaded with a new count";

    auto sent = korp().requestsFor("/message", "get");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].httpMethod, "POST");
    EXPECT_EQ(sent[0].json, ns::Value(ns::Dictionary{{"stamp", 0}}));
    EXPECT_EQ(sent[0].queryValue("userid"), alice_);
  }
}

TEST_F(OldSwitches, SignedOutTheCountLeavesTheSettingsTableAlone) {
  korp().answerJSON("/message", "get", ns::Value(ns::Dictionary{{"msgs", ns::Array{message(1, 0)}}}));
  auto source = std::make_shared<CountingSource>();
  auto table = std::make_shared<ui::TableView>(ui::RectMake(0, 0, 375, 600));
  table->setDataSource(source);
  store().setSettingTableView(table);
  store().setSFlagIsLogin(false);
  store().setRequestIsFinishForMyView(false);
  store().checkMessageNumberNotRead();
  settle();
  EXPECT_EQ(store().msgNotReadNumber(), 1u);
  EXPECT_EQ(source->asked, 0);
}

TEST_F(OldSwitches, OfflineTheCountStaysAndTheWaitStillEnds) {
  store().setSIsAvailableNetwork(false);
  store().setMsgNotReadNumber(4);
  store().setRequestIsFinishForMyView(false);
  store().checkMessageNumberNotRead();
  settle();
  EXPECT_TRUE(store().requestIsFinishForMyView());
  EXPECT_EQ(store().msgNotReadNumber(), 4u);
  EXPECT_TRUE(korp().requestsFor("/message").empty());
  EXPECT_EQ(notices(), (std::vector<std::string>{shown("无法连接服务器")}));
}

TEST_F(OldSwitches, TheShareLinkSwitchesFollowTheAnswerAndOpenWithoutOne) {
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&, KMData&)> answer;
    bool startsAs;
    std::vector<bool> expected;
  } cases[] = {
      {"answered",
       [](corvane::test::TestServer& korp, KMData&) {
         korp.answerJSON("/perm1", "getsharedocconfig",
                         ns::Value(ns::Dictionary{{"enable_user_doc_inner_link_share", true},
                                                  {"enable_group_doc_out_link_share", true}}));
       },
       false,
       {true, false, false, true}},
      // A 200 answer that is no JSON object names no switch: all four close.
      {"an answer that is no JSON object",
       [](corvane::test::TestServer& korp, KMData&) {
         korp.answerJSON("/perm1", "getsharedocconfig", ns::Value(std::string("enabled")));
       },
       true,
       {false, false, false, false}},
      // A list is no object: it closes all four.
      {"a list",
       [](corvane::test::TestServer& korp, KMData&) {
         korp.answerJSON("/perm1", "getsharedocconfig",
                         ns::Value(ns::Array{ns::Value(ns::Dictionary{{"enable_user_doc_inner_link_share", true}})}));
       },
       true,
       {false, false, false, false}},
      {"refused",
       [](corvane::test::TestServer& korp, KMData&) {
         korp.answerError("/perm1", "getsharedocconfig", 401, 401001, "invalid token");
       },
       false,
       {true, true, true, true}},
      {"offline", [](corvane::test::TestServer&, KMData& store) { store.setSIsAvailableNetwork(false); }, false,
       {true, true, true, true}},
      // Only a 200 is the server's word: an object under 201 opens all four.
      {"an object under 201",
       [](corvane::test::TestServer& korp, KMData&) {
         korp.answerJSON("/perm1", "getsharedocconfig",
                         ns::Value(ns::Dictionary{{"enable_user_doc_inner_link_share", true}}), 201);
       },
       false,
       {true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store().setSIsAvailableNetwork(true);
    c.answer(korp(), store());
    setShareSwitches(c.startsAs);
    store().checkShareLinkAuthority();
    settle();
    EXPECT_EQ(shareSwitches(), c.expected);
  }
  // Five went out; the offline one answered at once.
  EXPECT_EQ(korp().requestsFor("/perm1", "getsharedocconfig").size(), 5u);
}

TEST_F(OldSwitches, TheConfigurationSetsTheSwitchesOnceUntilTheFlagIsCleared) {
  using ns::Value;
  struct Case {
    const char* name;
    ns::Dictionary changes;
    bool spreadsheet, secret, comment;
    std::optional<std::string> version;
    bool newProtocol;
  } cases[] = {
      {"every switch on",
       {{"extapp", Value(ns::Dictionary{{"enable_dirozorododu", 1}})},
        {"enable_secret_mode", 1},
        {"enable_doc_comment", 1},
        {"server_version", "5.0.13-20170518-5877"}},
       true, true, true, std::string("5.0.13-20170518-5877"), true},
      // Missing keys: the spreadsheet app is off, secret mode and comments
      // keep what the last answer set, and the version is cleared.
      {"keys missing",
       {{"extapp", Value::null()},
        {"enable_secret_mode", Value::null()},
        {"enable_doc_comment", Value::null()},
        {"server_version", Value::null()}},
       false, true, true, std::nullopt, false},
      {"switches off, an older version",
       {{"extapp", Value(ns::Dictionary{{"enable_dirozorododu", 0}})},
        {"enable_secret_mode", 0},
        {"enable_doc_comment", 0},
        {"server_version", "5.0.12-20170413-5571"}},
       false, false, false, std::string("5.0.12-20170413-5571"), false},
  };
  store().setIsSecretMode(false);
  store().setEnable_comment(false);
  store().setEnable_dirozorododuFlag(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    corvane().setServerConfigChanges(c.changes);
    korp().clearRequests();
    store().setRequestSuccessed_dirozorododuFlag(false);
    store().checkDirozorododuFlag();
    ns::RunLoop::main().runUntil([&] { return store().requestSuccessed_dirozorododuFlag(); });
    ns::RunLoop::main().drain();
    EXPECT_EQ(store().enable_dirozorododuFlag(), c.spreadsheet);
    EXPECT_EQ(store().isSecretMode(), c.secret);
    EXPECT_EQ(store().enable_comment(), c.comment);
    EXPECT_EQ(store().serverVersion(), c.version);
    EXPECT_EQ(store().isNewOpenProtocol(), c.newProtocol);
    EXPECT_EQ(store().serverConfigDic(), std::optional(corvane().serverConfigWith(c.changes)));
    EXPECT_TRUE(store().sIsAvailableNetwork());

    // Handled once: a second call sends nothing.
    store().checkDirozorododuFlag();
    settle();
    EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), 1u);
  }
}

// The server's error object is a failure under 200 as under 500, and only a
// 200 is the configuration: an object under 201 is no more one.
TEST_F(OldSwitches, AFailedConfigurationChangesNothingAndTheNextCallAsksAgain) {
  for (const int status : {500, 200, 201}) {
    SCOPED_TRACE(status);
    korp().clearRequests();
    store().setEnable_dirozorododuFlag(true);
    store().setServerVersion(std::string("5.0.13-20170518-5877"));
    store().setServerConfigDic(ns::Dictionary{{"server_version", "5.0.13-20170518-5877"}});
    store().setRequestSuccessed_dirozorododuFlag(false);
    if (status == 201)
      korp().failWith("/auth1", "getconfig", 201,
                      ns::Value(ns::Dictionary{{"server_version", "6.0.7"},
                                               {"extapp", ns::Value(ns::Dictionary{{"enable_dirozorododu", 0}})}}));
    else
      korp().answerError("/auth1", "getconfig", status, 500001, "internal");
    store().checkDirozorododuFlag();
    ASSERT_TRUE(korp().waitForRequests(1));
    settle();
    EXPECT_FALSE(store().requestSuccessed_dirozorododuFlag());
    EXPECT_TRUE(store().enable_dirozorododuFlag());
    EXPECT_EQ(store().serverVersion(), std::optional<std::string>("5.0.13-20170518-5877"));
    EXPECT_EQ(store().serverConfigDic(), std::optional(ns::Dictionary{{"server_version", "5.0.13-20170518-5877"}}));
    EXPECT_TRUE(performer().recorded().empty()) << "only logged, nobody is told";
    store().checkDirozorododuFlag();
    ASSERT_TRUE(korp().waitForRequests(2));
    settle();
  }
}

TEST_F(OldSwitches, TheServerVersionIsWaitedForAndReadFromTheConfiguration) {
  corvane().setServerConfigChanges(ns::Dictionary{{"server_version", "5.0.14-20171010-6001"}});
  auto config = store().getServerVersion();
  ASSERT_TRUE(config);
  EXPECT_EQ(KMData::formattServerVersion(config), std::optional<std::string>("5.0.14-20171010-6001"));
  EXPECT_EQ(KMData::formattServerVersion(ns::Dictionary{}), std::nullopt);
}

TEST_F(OldSwitches, TheProbeWarnsWithoutAConnectionAndThenSendsNoPing) {
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  KMData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(nullptr, true, true);
  ns::RunLoop::main().drain();
  EXPECT_EQ(notices(), (std::vector<std::string>{shown("网络连接失败")}));
  EXPECT_TRUE(korp().requestsFor("/ping").empty());

  // Connected while the server is marked unreachable: warned, then probed.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  store().setSIsAvailableNetwork(false);
  KMData::pingServerToCheckNetworAndkMethodBlock_isNeedNotice_isNeedPingServer(nullptr, true, true);
  ASSERT_TRUE(korp().waitForRequests(1));
  ns::RunLoop::main().runUntil([&] { return store().sIsAvailableNetwork(); });
  ns::RunLoop::main().drain();
  EXPECT_EQ(notices(), (std::vector<std::string>{shown("网络连接失败"), shown("无法连接服务器")}));
  EXPECT_EQ(korp().requestsFor("/ping").size(), 1u);
}

TEST(OldUnsupportedRequest, OnlyTheTwoNotOfferedCodesSayNo) {
  struct Case {
    std::optional<std::string> body;
    bool offered;
  } cases[] = {
      {R"({"errcode":501002,"errmsg":"not supported"})", false},
      {R"({"errcode":400003})", false},
      {R"({"errcode":"400003"})", false},
      {R"({"errcode":401001})", true},
      {R"({"errmsg":"no code"})", true},
      {R"([501002])", true},
      {"not json", true},
      {std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.value_or("(no bytes)"));
    std::optional<ns::Data> data;
    if (c.body) data = ns::Data(c.body->begin(), c.body->end());
    EXPECT_EQ(KMData::sharedInstance()->checkErrorIsSupportWithData(data), c.offered);
  }
}

TEST(OldLenientJSON, AnObjectTextParsesAndBrokenTextGivesNothing) {
  auto object = KMData::jsonFormatFromJsonData(ns::Value(std::string(R"({"a":[1,2]})")));
  ASSERT_TRUE(object && object->isDictionary());
  EXPECT_EQ(object->dictionary().get("a"), ns::Value(ns::Array{ns::Value(1), ns::Value(2)}));
  const std::string bytes = R"(["x"])";
  auto array = KMData::jsonFormatFromJsonData(ns::Value(ns::Data(bytes.begin(), bytes.end())));
  ASSERT_TRUE(array && array->isArray());
  EXPECT_FALSE(KMData::jsonFormatFromJsonData(ns::Value(std::string("{broken"))));
  EXPECT_FALSE(KMData::jsonFormatFromJsonData(ns::Value(std::string("42"))));
}

}  // namespace

namespace {
ns::Dictionary oldSettingsFile() {
  return ns::dictionaryWithContentsOfFile(ns::Sandbox::documentsDirectory() + "/Data.txt").value_or(ns::Dictionary{});
}
}  // namespace

// The user record is kept whole; the name and account follow only a record
// with a name, and a refused or unreadable answer changes nothing.
TEST_F(OldSwitches, TheUserRecordIsKeptAndAFailureChangesNothing) {
  const auto alice = *corvane().organisation().userByAccount("alice");
  store().setSPName(std::nullopt);
  store().setSPAccount(std::nullopt);
  store().getAndSaveUserMessage();
  settle();
  ASSERT_TRUE(store().userMessage());
  EXPECT_EQ(store().userMessage()->get("userid").stringValue(), alice_);
  EXPECT_EQ(store().sPName(), alice.name);
  EXPECT_EQ(store().sPAccount(), alice.account);
  EXPECT_EQ(oldSettingsFile().get("name").stringValue(), alice.name);
  auto sent = korp().requestsFor("/user", "get");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].httpMethod, "POST");
  EXPECT_TRUE(sent[0].body.empty());
  EXPECT_EQ(sent[0].queryValue("userid"), alice_);

  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    const char* userid;  // the kept record's afterwards
    std::optional<std::string> account;
  } cases[] = {
      {"refused", [](corvane::test::TestServer& k) { k.answerError("/user", "get", 500, 500000, "internal"); },
       nullptr, alice.account},
      {"no object", [](corvane::test::TestServer& k) { k.answerJSON("/user", "get", ns::Value(ns::Array{})); },
       nullptr, alice.account},
      // The server's error object under 200 is no record: it replaces none.
      {"an error object under 200",
       [](corvane::test::TestServer& k) { k.answerError("/user", "get", 200, 500000, "internal"); }, nullptr,
       alice.account},
      {"no name",
       [](corvane::test::TestServer& k) {
         k.answerJSON("/user", "get", ns::Value(ns::Dictionary{{"userid", "u-2"}, {"account", "carol"}}));
       },
       "u-2", alice.account},
      {"a name without account",
       [](corvane::test::TestServer& k) {
         k.answerJSON("/user", "get", ns::Value(ns::Dictionary{{"userid", "u-3"}, {"name", "Dora"}}));
       },
       "u-3", std::nullopt},
  };
  std::string keptId = alice_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.answer(korp());
    store().getAndSaveUserMessage();
    settle();
    if (c.userid) keptId = c.userid;
    EXPECT_EQ(store().userMessage()->get("userid").stringValue(), keptId);
    EXPECT_EQ(store().sPAccount(), c.account);
  }
  EXPECT_EQ(store().sPName(), std::optional<std::string>("Dora"));
  EXPECT_EQ(oldSettingsFile().get("name").stringValue(), "Dora");
}

// Offline the check receives the unavailable answer: nothing is sent or kept.
TEST_F(OldSwitches, OfflineTheUserRecordStays) {
  store().setUserMessage(ns::Dictionary{{"userid", "kept"}});
  store().setSIsAvailableNetwork(false);
  store().getAndSaveUserMessage();
  settle();
  EXPECT_EQ(store().userMessage()->get("userid").stringValue(), "kept");
  EXPECT_TRUE(korp().requestsFor("/user").empty());
}
