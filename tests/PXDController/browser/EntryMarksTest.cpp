// The folder screen's locks, tags, watermark and comments on the local
// Corvane: the lock row after the lock query (a file's panel and a
// one-entry selection; none for a folder or a library), what a lock, unlock
// or take-over tells, the tags screen for one entry and for several, the
// watermark switch and ownership, and the comment switch, permission and
// its one-second guard.
#include "common/browser/EntryActions.h"
#include "common/browser/EntryMarks.h"
#include "common/router/RouterObjects.h"
#include "platform/foundation/Clock.h"
#include "tests/PXDController/browser/EntryMarksFixture.h"
#include "tests/support/AnswerFaults.h"

namespace browsertest {
namespace {

using Settings = corvane::test::TestCorvane::LockAndTagSettings;
constexpr std::int64_t kLockRow = static_cast<std::int64_t>(browser::PanelRow::Lock);
constexpr std::int64_t kCommentRow = static_cast<std::int64_t>(browser::PanelRow::Comment);
constexpr std::int64_t kTagsRow = static_cast<std::int64_t>(browser::PanelRow::Tags);
constexpr std::int64_t kWatermarkRow = static_cast<std::int64_t>(browser::PanelRow::WatermarkOrProperties);

class EntryMarksTest : public EntryMarksFixture {
 protected:
  std::string readme() { return docid("Alice/Documents/readme.txt"); }
  std::vector<std::string> lockInfoAsked() { return sentTo(server().korp(), "/autolock", "getlockinfo"); }
  static std::vector<std::string> sentTo(corvane::test::TestServer& service, const std::string& resource,
                                         const std::string& method) {
    std::vector<std::string> out;
    for (const auto& r : service.requestsFor(resource, method)) out.push_back(r.json["docid"].stringValue());
    return out;
  }
  // The lock row of readme.txt's panel chosen once its state has come
  // (and what changed on the server meanwhile); then everything it sent
  // answered.
  void chooseLockRow(const std::shared_ptr<PXDCategoryTableViewController>& documents,
                     const std::function<void()>& meanwhile = nullptr) {
    auto panel = panelFor(documents, "readme.txt");
    ASSERT_TRUE(panel);
    waitForLockState(panel);
    if (meanwhile) meanwhile();
    tapPanelItem(kLockRow);
    settleAll();
  }
  std::vector<std::string> lockToasts() {
    std::vector<std::string> out;
    for (const std::string& n : noticesNow())
      if (n.ends_with("|哭脸")) out.push_back(n);
    return out;
  }
  // readme.txt's comment row, its panel taken away first; each tap runs to
  // rest and past the one second in which another does nothing, what it
  // told before cleared.
  std::function<void()> commentTaps(const std::shared_ptr<PXDCategoryTableViewController>& documents) {
    panelFor(documents, "readme.txt");
    PXDfileFunctionView::shareManger()->removeFunctionView();
    ui::Automation::finishAnimations();
    return [this, documents] {
      performer->calls.clear();
      documents->didSelectedAtIndexPath_withBtn_lockType(kCommentRow, nullptr, 0);
      settleAll();
      ns::Clock::advance(1);
      settleAll();
    };
  }
};

// ---------------------------------------------------------------- the lock row

TEST_F(EntryMarksTest, TheLockRowShowsTheAnsweredStateForAFileAndAOneEntrySelection) {
  struct Case {
    const char* holder;  // account holding readme.txt's lock, "" none
    std::uint64_t state;
    const char* title;
  } cases[] = {{"", 1, "锁定"}, {"alice", 2, "取消锁定"}, {"bob", 3, "抢锁"}};
  auto documents = openDocuments();
  for (const Case& c : cases) {
    for (bool fromSelection : {false, true}) {
      SCOPED_TRACE(std::string(c.title) + (fromSelection ? " selection" : " option button"));
      org().setLockHolder(readme(), *c.holder ? std::optional<std::string>(userId(c.holder)) : std::nullopt);
      server().korp().clearRequests();
      std::shared_ptr<PXDfileFunctionView> panel;
      {
        // Until the answer comes the row is greyed at state 0.
        auto held = server().korp().hold("/autolock", "getlockinfo");
        panel = fromSelection ? panelForSelection(documents, {"readme.txt"}) : panelFor(documents, "readme.txt");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(held.runMainUntilHeld());
        ui::Automation::settle();
        EXPECT_EQ(panel->lockType(), 0u);
        EXPECT_FALSE(panel->currentItems()[kLockRow].enabled);
      }
      waitForLockState(panel);
      EXPECT_EQ(panel->lockType(), c.state);
      const auto items = panel->currentItems();
      EXPECT_EQ(items[kLockRow].titleKey, c.title);
      EXPECT_TRUE(items[kLockRow].enabled);
      EXPECT_EQ(lockInfoAsked(), std::vector<std::string>{readme()});
      panel->removeFunctionView();
      ui::Automation::finishAnimations();
      if (fromSelection) documents->setIsMultiSelectMode(false);
    }
  }
}

// A lock query answered 200 without the lock state (an error object, "{}",
// no JSON, nothing) is told once, and the lock row stays greyed: no state
// is read from it.
// The state is read from the server's object as it came: "{}" is a file
// not locked. Without an object the panel stops, nothing told; the
// server's error object is told once. Neither sets a state.
TEST_F(EntryMarksTest, ALockQueryAnswered200IsReadAsTheServersObjectAndWithoutOneSetsNoState) {
  using corvane::test::AnswerFault;
  const corvane::test::RouteRule route = server().korp().routeRow("/autolock", "getlockinfo");
  auto documents = openDocuments();
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    const bool notLocked = body.fault == AnswerFault::EmptyObject;
    const bool errorObject = body.fault == AnswerFault::ErrcodeWithOK || body.fault == AnswerFault::NoSuchFileWithOK;
    performer->calls.clear();
    server().korp().faultRoute(route, body.fault);
    auto panel = panelFor(documents, "readme.txt");
    ASSERT_TRUE(panel);
    settleAll();
    server().korp().clearFaults();
    EXPECT_EQ(reports().size(), errorObject || body.fault == AnswerFault::Endless ? 1u : 0u) << testing::PrintToString(reports());
    EXPECT_EQ(panel->lockType(), notLocked ? 1u : 0u);
    EXPECT_EQ(panel->currentItems()[kLockRow].enabled, notLocked);
    panel->removeFunctionView();
    ui::Automation::finishAnimations();
  }
}

TEST_F(EntryMarksTest, NoLockStateIsAskedForAFolderOrALibrary) {
  auto alice = openByTaps({"Alice"});
  struct Case {
    bool topLevel;
    bool fromSelection;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  auto root = alice;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.topLevel ? "library" : "folder") + (c.fromSelection ? " selection" : " option button"));
    if (c.topLevel && root == alice) {
      ui::Automation::tap(alice->backButton());
      ui::Automation::finishAnimations();
      root = top();
      ASSERT_TRUE(root->isTopMostFloor());
    }
    const std::string name = c.topLevel ? "Alice" : "Documents";
    std::shared_ptr<PXDfileFunctionView> panel;
    if (c.topLevel && !c.fromSelection) {
      auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(root->tableView()->cellForRowAtIndexPath({0, 0}));
      ASSERT_TRUE(cell);
      ui::Automation::tap(cell->moreButton());
      ui::Automation::finishAnimations();
      panel = PXDfileFunctionView::shareManger();
    } else {
      panel = c.fromSelection ? panelForSelection(root, {name}) : panelFor(root, name);
    }
    ASSERT_TRUE(panel && panel->isExist());
    settleAll();
    EXPECT_EQ(panel->lockType(), 0u);
    EXPECT_FALSE(panel->currentItems()[kLockRow].enabled);
    panel->removeFunctionView();
    ui::Automation::finishAnimations();
    root->setIsMultiSelectMode(false);
  }
  EXPECT_TRUE(lockInfoAsked().empty());
}

// ---------------------------------------------------------------- lock, unlock, take over

struct LockCase {
  const char* name;
  const char* holder;      // who took readme.txt's lock after the panel found it free, "" nobody
  const char* answer;      // "": the server's own; else what "trylock" answers: "issucceed:lokerid-account"
  const char* toast;       // "" none
  bool reported;           // the request told a failure
};

TEST_F(EntryMarksTest, ALockAttemptTellsWhatTheAnswerSays) {
  const LockCase cases[] = {
      {"free", "", "", "锁定成功", false},
      {"already mine", "alice", "", "锁定成功", false},
      {"bob's", "bob", "", "锁定失败", false},
      {"refused but naming the user", "bob", "false:alice", "锁定成功", false},
      {"granted to someone else", "", "true:bob", "您不是该文件所有者，无法抢锁", false},
      {"granted without a holder", "", "true:", "锁定成功", false},
  };
  auto documents = openDocuments();
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    org().setLockHolder(readme(), std::nullopt);
    if (*c.answer) {
      const std::string a = c.answer;
      const std::string account = a.substr(a.find(':') + 1);
      server().korp().answerJSON("/autolock", "trylock",
                                 ns::Value(ns::Dictionary{{"issucceed", a.starts_with("true")},
                                                          {"lokerid", account.empty() ? std::string() : userId(account)}}));
    } else {
      server().addLockAndTagResources();
    }
    clearNotices();
    performer->calls.clear();
    chooseLockRow(documents, [&] {
      if (*c.holder) org().setLockHolder(readme(), userId(c.holder));
    });
    EXPECT_EQ(lockToasts(), std::vector<std::string>{std::string(c.toast) + "|哭脸"});
    EXPECT_EQ(!reports().empty(), c.reported);
    EXPECT_EQ(sentTo(server().korp(), "/autolock", "trylock").size(), 1u);
    EXPECT_FALSE(server().korp().requestsFor("/autolock", "trylock").front().json["force"].boolValue());
    server().korp().clearRequests();
  }
}

// The owners are listed with bob first: only an owner anywhere in the list
// learns that the server cannot take the lock over.
TEST_F(EntryMarksTest, ATakeOverTellsTheOwnerListedSecondThatTheServerCannot) {
  struct Case {
    const char* name;
    bool forceIgnored;
    std::vector<const char*> owners;
    const char* toast;  // "" none
    bool reported;
  } cases[] = {
      {"taken over", false, {"bob", "alice"}, "抢锁成功", false},
      {"server without take-over, owner second", true, {"bob", "alice"}, "当前服务器不支持抢锁", false},
      {"server without take-over, not an owner", true, {"bob"}, "您不是该文件所有者，无法抢锁", false},
      {"refused to a non-owner", false, {"bob"}, "", true},
  };
  auto documents = openDocuments();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings settings;
    settings.forceIgnored = c.forceIgnored;
    server().addLockAndTagResources(settings);
    org().setLockHolder(readme(), userId("bob"));
    std::vector<corvane::test::OrgOwner> owners;
    for (const char* account : c.owners) owners.push_back({userId(account), ""});
    org().setOwners(readme(), owners);
    clearNotices();
    performer->calls.clear();
    chooseLockRow(documents);
    if (*c.toast) {
      EXPECT_EQ(lockToasts(), std::vector<std::string>{std::string(c.toast) + "|哭脸"});
    } else {
      EXPECT_TRUE(lockToasts().empty());
    }
    EXPECT_EQ(!reports().empty(), c.reported);
    auto tries = server().korp().requestsFor("/autolock", "trylock");
    ASSERT_EQ(tries.size(), 1u);
    EXPECT_TRUE(tries.front().json["force"].boolValue());
    EXPECT_EQ(korpCalls("/owner", "get"), c.forceIgnored ? 1u : 0u);
    server().korp().clearRequests();
  }
}

TEST_F(EntryMarksTest, AnUnlockTellsItsSuccessWithTheTrailingBlankAndAFailureOnlyByTheRequest) {
  auto documents = openDocuments();
  org().setLockHolder(readme(), userId("alice"));
  chooseLockRow(documents);
  EXPECT_EQ(lockToasts(), std::vector<std::string>{"取消锁定 |哭脸"});
  EXPECT_FALSE(org().lockHolder(readme()));
  EXPECT_TRUE(reports().empty());

  // Taken over by bob meanwhile, and alice no owner: the server refuses,
  // and only the request tells it.
  org().setLockHolder(readme(), userId("alice"));
  clearNotices();
  chooseLockRow(documents, [&] {
    org().setLockHolder(readme(), userId("bob"));
    org().setOwners(readme(), {{userId("bob"), ""}});
  });
  EXPECT_TRUE(lockToasts().empty());
  EXPECT_FALSE(reports().empty()) << "the request tells its failure";
  EXPECT_EQ(org().lockHolder(readme()), userId("bob"));
  EXPECT_EQ(korpCalls("/autolock", "unlock"), 2u);
}

// Any 200 unlocks, one without a body too; the server's error object or a
// page in its place is never shown as an unlock: the unlock's check tells
// it once.
TEST_F(EntryMarksTest, AnUnlockAnswered200IsShownUnlessItIsTheServersErrorOrAPage) {
  using corvane::test::AnswerFault;
  const corvane::test::RouteRule route = server().korp().routeRow("/autolock", "unlock");
  auto documents = openDocuments();
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    const bool unlocked = body.fault == AnswerFault::EmptyObject || body.fault == AnswerFault::EmptyBody;
    org().setLockHolder(readme(), userId("alice"));
    clearNotices();
    performer->calls.clear();
    chooseLockRow(documents, [&] { server().korp().faultRoute(route, body.fault); });
    server().korp().clearFaults();
    if (unlocked) {
      EXPECT_EQ(lockToasts(), std::vector<std::string>{std::string(browser::kUnlockedMessage) + "|哭脸"});
      EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
    } else {
      EXPECT_TRUE(lockToasts().empty());
      EXPECT_EQ(reports().size(), 1u) << "the unlock's check tells it once";
    }
  }
}

// ---------------------------------------------------------------- tags

TEST_F(EntryMarksTest, TagsOfOneEntryComeWithItsAttributesAndOfThreeWithoutThem) {
  org().setTags(readme(), {"draft"});
  auto documents = openDocuments();
  auto panel = panelFor(documents, "readme.txt");
  waitForLockState(panel);
  tapPanelItem(kTagsRow);
  settleAll();
  const RouterCall* one = opened("PXDAddDocumentTagsViewController");
  ASSERT_TRUE(one);
  const ns::Dictionary& p = one->params.dictionary();
  ASSERT_EQ(p.get("array").array().size(), 1u);
  EXPECT_EQ(routerRecordOf<DocRelation>(p.get("array").array()[0]), documents->selDocRelation());
  ASSERT_TRUE(p.get("dictionary").isDictionary());
  EXPECT_EQ(p.get("dictionary")["tags"], ns::Value(ns::Array{"draft"}));
  EXPECT_EQ(sentTo(server().vlsp(), "/file", "attribute"), std::vector<std::string>{readme()});
  EXPECT_TRUE(one->screen->hidesBottomBarWhenPushed());
  EXPECT_EQ(documents->navigationController()->topViewController(), one->screen);
  EXPECT_TRUE(atRest(documents));

  documents->navigationController()->popViewControllerAnimated(false);
  ui::Automation::finishAnimations();
  auto alice = openByTaps({"Alice"});
  server().vlsp().clearRequests();
  const std::size_t configsBefore = korpCalls("/auth1", "getconfig");
  panelForSelection(alice, {"notes.txt", "Documents", "Photos"});
  tapPanelItem(kTagsRow);
  settleAll();
  const RouterCall* three = opened("PXDAddDocumentTagsViewController");
  ASSERT_TRUE(three) << "a second screen, after the listing cleared the first";
  const ns::Array& entries = three->params.dictionary().get("array").array();
  std::vector<std::string> names;
  for (const ns::Value& e : entries) names.push_back(browser::nameOf(routerRecordOf<DocRelation>(e)));
  EXPECT_EQ(names, (std::vector<std::string>{"notes.txt", "Documents", "Photos"}));
  EXPECT_FALSE(three->params.dictionary().contains("dictionary"));
  EXPECT_EQ(korpCalls("/auth1", "getconfig"), configsBefore + 1);
  EXPECT_EQ(vlspCalls("/file", "attribute") + vlspCalls("/dir", "attribute"), 0u);
  EXPECT_FALSE(alice->isMultiSelectMode());
  EXPECT_TRUE(atRest(alice));
}

// Either is told: the server's failure, or an answer that is none in the
// new words.
TEST_F(EntryMarksTest, TagsStopWithoutTheScreenOnAFailureOrAnAnswerWithoutBody) {
  struct Case {
    const char* name;
    bool failure;
  } cases[] = {{"failure", true}, {"no body", false}};
  auto documents = openDocuments();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.failure)
      server().vlsp().answerError("/file", "attribute", 500, 500000, "broken");
    else
      server().vlsp().on("/file", "attribute", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
        out.text("", "application/json");
      });
    performer->calls.clear();
    panelForSelection(documents, {"readme.txt"});
    tapPanelItem(kTagsRow);
    settleAll();
    EXPECT_FALSE(opened("PXDAddDocumentTagsViewController"));
    ASSERT_EQ(reports().size(), 1u);
    if (!c.failure) EXPECT_NE(reports().front().find(PXDData::kAnsweredFailureText), std::string::npos) << reports().front();
    EXPECT_FALSE(documents->isMultiSelectMode());
    EXPECT_TRUE(atRest(documents)) << "the overlay goes";
  }
  // Offline nothing is asked.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  server().vlsp().clearRequests();
  panelFor(documents, "readme.txt");
  settleAll();
  clearNotices();
  tapPanelItem(kTagsRow);
  settleAll();
  EXPECT_EQ(noticesNow(), std::vector<std::string>{"网络连接失败|哭脸"});
  EXPECT_EQ(vlspCalls("/file", "attribute"), 0u);
}

// ---------------------------------------------------------------- watermark

TEST_F(EntryMarksTest, AWatermarkSwitchedOffIsToldAndTheNextPanelHasNoWatermarkRow) {
  store->setIsEnableWaterMark(true);
  auto documents = openDocuments();
  auto panel = panelFor(documents, "readme.txt");
  ASSERT_EQ(panel->currentItems().size(), 15u);
  ASSERT_EQ(panel->currentItems()[kWatermarkRow].titleKey, "水印");
  tapPanelItem(kWatermarkRow);
  const std::string alert = text("添加水印功能没有正常启用，请联系管理员");
  waitUntil([&] { return alertShown() == alert; });
  settleAll();
  EXPECT_FALSE(store->isEnableWaterMark());
  EXPECT_EQ(korpCalls("/owner", "check"), 0u);
  EXPECT_FALSE(opened("PXDSetWaterMarkViewController"));
  PXDSingleAlertView::sharedAlertView()->dismiss();
  settleAll();
  panel = panelFor(documents, "readme.txt");
  const auto items = panel->currentItems();
  EXPECT_EQ(items.size(), 14u);
  EXPECT_EQ(items[kWatermarkRow].titleKey, "属性");
}

TEST_F(EntryMarksTest, AWatermarkOpensForAnOwnerWithTheParsedSettingsAndIsRefusedToOthers) {
  server().setServerConfigChanges(ns::Dictionary{{"enable_user_custom_watermark", true}});
  store->setIsEnableWaterMark(true);
  auto documents = openDocuments();
  auto panel = panelFor(documents, "readme.txt");
  waitForLockState(panel);
  tapPanelItem(kWatermarkRow);
  waitUntil([&] { return opened("PXDSetWaterMarkViewController") != nullptr; });
  settleAll();
  const RouterCall* call = opened("PXDSetWaterMarkViewController");
  ASSERT_TRUE(call);
  const ns::Dictionary& p = call->params.dictionary();
  EXPECT_EQ(routerRecordOf<DocRelation>(p.get("docRelation")), documents->selDocRelation());
  EXPECT_EQ(p.get("isFolder"), ns::Value(false));
  ASSERT_TRUE(p.get("linkInfo")["watermarkconfig"].isDictionary()) << "the settings' text is handed on parsed";
  EXPECT_EQ(ns::Value(p.get("linkInfo")["watermarkconfig"]), ns::Value(corvane::test::TestCorvane::defaultDocWatermarkConfig()));
  EXPECT_EQ(sentTo(server().vlsp(), "/file", "getwatermarkconfig"), std::vector<std::string>{readme()});
  EXPECT_TRUE(store->isEnableWaterMark());
  EXPECT_EQ(documents->navigationController()->topViewController(), call->screen);

  // Once bob alone owns the file, alice is refused.
  documents->navigationController()->popViewControllerAnimated(false);
  ui::Automation::finishAnimations();
  targets.calls.clear();
  server().vlsp().clearRequests();
  org().setOwners(readme(), {{userId("bob"), ""}});
  panel = panelFor(documents, "readme.txt");
  waitForLockState(panel);
  tapPanelItem(kWatermarkRow);
  const std::string alert = text("无法添加水印，您没有该文件的所有者权限");
  waitUntil([&] { return alertShown() == alert; });
  settleAll();
  EXPECT_FALSE(opened("PXDSetWaterMarkViewController"));
  EXPECT_EQ(vlspCalls("/file", "getwatermarkconfig"), 0u);
}

// ---------------------------------------------------------------- comments

// A configuration answered 200 without a body, or a rights check without its
// verdict, stops the comments with the server's failure told.
TEST_F(EntryMarksTest, CommentsWithoutAConfigurationOrAVerdictAreTold) {
  auto documents = openDocuments();
  auto comment = commentTaps(documents);
  auto told = [&] {
    for (const auto& line : reports())
      if (line.find(PXDData::kAnsweredFailureText) != std::string::npos) return true;
    return false;
  };
  server().korp().failWith("/auth1", "getconfig", 200, ns::Value(std::string()), "application/json");
  comment();
  EXPECT_TRUE(told()) << testing::PrintToString(reports());
  EXPECT_EQ(korpCalls("/perm1", "check"), 0u);
  server().korp().clearFaults();
  for (const ns::Value& verdict : {ns::Value(ns::Dictionary{}), ns::Value(ns::Dictionary{{"result", "0"}})}) {
    server().korp().answerJSON("/perm1", "check", verdict);
    comment();
    EXPECT_TRUE(told()) << testing::PrintToString(reports());
    EXPECT_FALSE(opened("PXDCommentViewController"));
  }
}

// The server's error object under 200 is no configuration: after one that
// switched comments on, it is told and no right is asked, where taken for
// an answer it would open the comments by the switch the earlier one left.
TEST_F(EntryMarksTest, AConfigurationAnsweredWithTheServersErrorObjectIsToldAndOpensNoComments) {
  auto documents = openDocuments();
  auto comment = commentTaps(documents);
  server().korp().answerJSON("/perm1", "check", ns::Value(ns::Dictionary{{"result", 0}}));
  comment();
  ASSERT_TRUE(opened("PXDCommentViewController")) << "switched on by the first answer";
  ASSERT_TRUE(documents->enable_comment());
  const std::size_t checks = korpCalls("/perm1", "check");
  targets.calls.clear();

  server().korp().answerJSON("/auth1", "getconfig",
                             ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "configuration gone"}}));
  comment();
  EXPECT_EQ(korpCalls("/perm1", "check"), checks) << "no right asked without a configuration";
  EXPECT_FALSE(opened("PXDCommentViewController"));
  EXPECT_EQ(reports().size(), 1u) << "the configuration's check tells the error: " << testing::PrintToString(reports());
}

// The ownership check answered 200 with a body reads it as its answer: one
// without "isowner" (a body that is no JSON object too) is no owner's, the
// alert says so and no settings are asked. A 200 without a body ends the
// wait, nothing told; the server's error object, or a body the run cannot
// read, is told by the check's request.
TEST_F(EntryMarksTest, AnOwnershipAnswered200WithoutIsownerIsNoOwnersAndOpensNothing) {
  using corvane::test::AnswerFault;
  const corvane::test::RouteRule route = server().korp().routeRow("/owner", "check");
  server().setServerConfigChanges(ns::Dictionary{{"enable_user_custom_watermark", true}});
  auto documents = openDocuments();
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    store->setIsEnableWaterMark(true);
    performer->calls.clear();
    server().vlsp().clearRequests();
    auto panel = panelFor(documents, "readme.txt");
    waitForLockState(panel);
    server().korp().faultRoute(route, body.fault);
    tapPanelItem(kWatermarkRow);
    settleAll();
    server().korp().clearFaults();
    const bool told = body.fault == AnswerFault::ErrcodeWithOK || body.fault == AnswerFault::NoSuchFileWithOK ||
                      body.fault == AnswerFault::Endless;
    const bool notOwner = !told && body.fault != AnswerFault::EmptyBody;
    EXPECT_EQ(reports().size(), told ? 1u : 0u) << testing::PrintToString(reports());
    EXPECT_EQ(alertShown() == text("无法添加水印，您没有该文件的所有者权限"), notOwner) << alertShown();
    EXPECT_EQ(vlspCalls("/file", "getwatermarkconfig"), 0u);
    EXPECT_FALSE(opened("PXDSetWaterMarkViewController"));
    PXDSingleAlertView::sharedAlertView()->dismiss();
    settleAll();
  }
}

// The settings read answered 200 with an error object is handed on by the
// request as it came; the screen has it told and opens nothing.
TEST_F(EntryMarksTest, SettingsAnsweredWithAnErrorObjectAreToldAndOpenNothing) {
  using corvane::test::AnswerFault;
  const corvane::test::RouteRule route = server().vlsp().routeRow("/file", "getwatermarkconfig");
  server().setServerConfigChanges(ns::Dictionary{{"enable_user_custom_watermark", true}});
  auto documents = openDocuments();
  for (AnswerFault fault : {AnswerFault::ErrcodeWithOK, AnswerFault::NoSuchFileWithOK}) {
    SCOPED_TRACE(corvane::test::answerFaultStem(fault));
    store->setIsEnableWaterMark(true);
    performer->calls.clear();
    auto panel = panelFor(documents, "readme.txt");
    waitForLockState(panel);
    server().vlsp().faultRoute(route, fault);
    tapPanelItem(kWatermarkRow);
    settleAll();
    server().vlsp().clearFaults();
    EXPECT_EQ(reports().size(), 1u) << "told once";
    EXPECT_FALSE(opened("PXDSetWaterMarkViewController"));
    PXDSingleAlertView::sharedAlertView()->dismiss();
    settleAll();
  }
}

TEST_F(EntryMarksTest, CommentsAreRefusedBySwitchOrPermissionAndGuardedForASecond) {
  auto documents = openDocuments();
  panelFor(documents, "readme.txt");
  PXDfileFunctionView::shareManger()->removeFunctionView();
  ui::Automation::finishAnimations();
  auto comment = [&] {
    documents->didSelectedAtIndexPath_withBtn_lockType(kCommentRow, nullptr, 0);
    settleAll();
  };
  // Switched off: no permission is asked.
  server().setServerConfigChanges(ns::Dictionary{{"enable_doc_comment", 0}});
  comment();
  EXPECT_EQ(alertShown(), text("评论功能没有正常启用，请联系管理员"));
  EXPECT_EQ(korpCalls("/perm1", "check"), 0u);
  EXPECT_FALSE(documents->enable_comment());
  PXDSingleAlertView::sharedAlertView()->dismiss();

  // Within the second after a check a tap does nothing.
  server().setServerConfigChanges(ns::Dictionary{});
  const std::size_t configs = korpCalls("/auth1", "getconfig");
  comment();
  EXPECT_EQ(korpCalls("/auth1", "getconfig"), configs);
  ns::Clock::advance(1);
  settleAll();

  // Refused: the name in full-width quotation marks.
  server().korp().answerJSON("/perm1", "check", ns::Value(ns::Dictionary{{"result", 2}}));
  comment();
  EXPECT_EQ(korpCalls("/auth1", "getconfig"), configs + 1);
  EXPECT_EQ(alertShown(), "无法评论“readme.txt”文件，您的访问权限不足");
  EXPECT_FALSE(opened("PXDCommentViewController"));
  PXDSingleAlertView::sharedAlertView()->dismiss();
  ns::Clock::advance(1);
  settleAll();

  // Allowed: the comments screen for the file.
  server().korp().answerJSON("/perm1", "check", ns::Value(ns::Dictionary{{"result", 0}}));
  comment();
  const RouterCall* call = opened("PXDCommentViewController");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->params.dictionary().get("name"), ns::Value("readme.txt"));
  EXPECT_EQ(call->params.dictionary().get("gns"), ns::Value(readme()));
  EXPECT_TRUE(call->screen->hidesBottomBarWhenPushed());
  auto checks = server().korp().requestsFor("/perm1", "check");
  ASSERT_FALSE(checks.empty());
  EXPECT_EQ(checks.back().json["perm"].integerValue(), 2);
  EXPECT_TRUE(documents->isOpenCommentView()) << "guarded for a second after the check";
  ns::Clock::advance(1);
  settleAll();
  EXPECT_FALSE(documents->isOpenCommentView());
}

}  // namespace
}  // namespace browsertest
