// The folder screen's external link and favourites on the local Corvane:
// the outside-link switch of personal and group libraries (also a server
// that does not know it), the link detail and the template handed to the
// external-link screen, the touch-blocking cover gone on every way out; a
// favourite added and removed, and the favourites check after each listing.
#include <algorithm>

#include "common/browser/EntryActions.h"
#include "common/router/RouterObjects.h"
#include "newgen/requests/sharing/PXDGetShareLinkTemplateRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Clock.h"
#include "tests/support/AnswerFaults.h"
#include "tests/PXDController/browser/EntryActionsFixture.h"

namespace browsertest {
namespace {

using ExternalLinkScreen = RecordedScreenOf<41>;

// Shared ground of the link and favourites tests. A test opens a folder, drives one panel row
// through `link` or `act`, then reads what the server was asked, what `targets` recorded and what
// the person was told. The request lists, recorded calls and notices pile up within a test, so a
// test with several rounds clears the ones it counts or waits on.
class LinksAndFavoritesTest : public EntryActionsFixture {
 protected:
  // The base comes first because every later line uses the server, store or accounts of the
  // fixture. Both flags start on, so a flag found off afterwards was written by the flow under
  // test.
  void SetUp() override {
    EntryActionsFixture::SetUp();
    server().addSharingResources();
    store->setEnable_group_doc_out_link_share(true);
    store->setEnable_user_doc_out_link_share(true);
    // The router builds the module through this factory, and the recorder it returns notes each
    // call in `targets`, where `opened` looks. The lambda holds `this`, so the registration must
    // not outlive the test.
    kit::Router::sharedInstance().registerTargetClass("Target_ExternalLinkModule", [this] {
      auto t = std::make_shared<Recorder>(targets, "ExternalLinkModule");
      t->screen("PXDShareViewController", [] { return std::make_shared<ExternalLinkScreen>("PXDShareViewController"); });
      return t;
    });
    alice = org().userByAccount("alice")->id;
  }
  // Takes the factory out of the shared router while the fixture it captured still exists, and
  // puts back the flags that tests switch off, all before the base's own tear-down.
  void TearDown() override {
    kit::Router::sharedInstance().unregisterTargetClass("Target_ExternalLinkModule");
    store->setEnable_group_doc_out_link_share(true);
    store->setEnable_user_doc_out_link_share(true);
    EntryActionsFixture::TearDown();
  }

  // The one-entry selection's panel row, waited for until `ended` holds.
  void act(const std::shared_ptr<PXDCategoryTableViewController>& screen, const std::string& name,
           browser::PanelRow row, std::function<bool()> ended) {
    // The entry is chosen first, since the panel row acts on the current selection. No button is
    // passed, and the lock type is 0.
    choose(screen, {name});
    screen->didSelectedAtIndexPath_withBtn_lockType(static_cast<std::int64_t>(row), nullptr, 0);
    // `ended` marks only the outcome a test waits for. Idling and settling afterwards lets the
    // rest of the flow run, so a count of zero or one checked next also covers requests sent late.
    waitUntil(ended);
    idle();
    settleAll();
  }
  // Runs the external-link row. Without `ended` it waits for a recorded call of the share screen;
  // a call left from an earlier round would meet that at once, which is why loops empty
  // `targets.calls` first.
  void link(const std::shared_ptr<PXDCategoryTableViewController>& screen, const std::string& name,
            std::function<bool()> ended = nullptr) {
    if (!ended) ended = [this] { return opened() != nullptr; };
    act(screen, name, browser::PanelRow::ExternalLink, ended);
  }
  // The order matters: draining runs the blocks waiting on the main loop, which may start
  // animations; those are then finished, and the screen settles last.
  void settleAll() {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  // Moves the test clock on by one second and drains the main loop so that work due by then runs.
  // Gone means either no cover at all or one without a superview. The clock stays advanced, so
  // tests call this after their other checks.
  bool coverGoesAfterASecond() {
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    auto cover = store->preventView();
    return !cover || !cover->superview();
  }
  std::size_t switchCalls() { return korpCalls("/perm1", "getsharedocconfig"); }
  // Link details are asked of `vlsp`, while the switch and the template are asked of `korp`. Each
  // keeps its own request list, so clearing one leaves the counts of the other.
  std::size_t detailCalls() { return server().vlsp().requestsFor("/link", "getdetail").size(); }
  const RouterCall* opened() const { return targets.last("PXDShareViewController"); }
  // Reads the shared alert's message whether or not the alert is on screen. No alert and an alert
  // without a message both give an empty text.
  static std::string alertShown() {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    return alert ? alert->message().value_or("") : std::string();
  }
  // Finds the first entry with this name. The top level keeps its rows in several groups and a
  // folder in one flat list, which is wrapped as a single group so that one loop serves both. The
  // entry itself is returned, not a copy, so a test can hold it and watch its mark change. An
  // unlisted name records a failure and gives null.
  std::shared_ptr<DocRelation> listed(const std::shared_ptr<PXDCategoryTableViewController>& screen,
                                      const std::string& name) {
    for (const auto& list : screen->rows().isTopLevel ? screen->rows().groups
                                                      : std::vector<FolderRows::Entries>{screen->rows().entries})
      for (const auto& e : list)
        if (e->docDetail()->docName() == name) return e;
    ADD_FAILURE() << name << " is not listed";
    return nullptr;
  }
  // An entry without a mark and one marked false both read as false here; a test that must tell
  // them apart asks the optional itself.
  bool markOf(const std::shared_ptr<DocRelation>& e) { return e->docDetail()->isFavorite().value_or(false); }
  std::vector<std::string> checkedIds() {
    std::vector<std::string> out;
    for (const auto& r : server().vlsp().requestsFor("/favorites", "check"))
      for (const ns::Value& id : r.json["docids"].array()) out.push_back(id.stringValue());
    return out;
  }
  std::string alice;
};

// ---------------------------------------------------------------- external link

TEST_F(LinksAndFavoritesTest, APersonalFileIsCheckedThenItsLinkAndTemplateGoToTheScreen) {
  auto documents = openDocuments();
  link(documents, "readme.txt");
  // The three requests are counted one by one: a single switch query, a single link detail for the
  // docid of the chosen file, and a single template query. A repeated request would fail here even
  // though the screen still opened.
  EXPECT_EQ(switchCalls(), 1u);
  auto details = server().vlsp().requestsFor("/link", "getdetail");
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0].json["docid"].stringValue(), docid("Alice/Documents/readme.txt"));
  EXPECT_EQ(korpCalls("/perm1", "getexternallinktemplate"), 1u);
  const RouterCall* call = opened();
  ASSERT_TRUE(call);
  const ns::Dictionary& p = call->params.dictionary();
  // The entry travels through the router's parameters as a wrapped record; unwrapped, it must be
  // the screen's own selected entry.
  EXPECT_EQ(routerRecordOf<DocRelation>(p.get("docRelation")), documents->selDocRelation());
  // No link yet: the server's empty detail goes as it came.
  EXPECT_EQ(p.get("linkInfo"), ns::Value(ns::Dictionary{}));
  EXPECT_TRUE(p.get("linkTemplateDic").isDictionary());
  EXPECT_TRUE(p.get("linkTemplateDic").dictionary().contains("allowperm"));
  ASSERT_TRUE(call->screen);
  EXPECT_TRUE(call->screen->hidesBottomBarWhenPushed());
  // The screen is pushed on the folder's navigation stack, not merely made by the router.
  EXPECT_EQ(documents->navigationController()->topViewController(), call->screen);
  EXPECT_TRUE(reports().empty());
  EXPECT_TRUE(coverGoesAfterASecond());
}

// The library type comes from the entry's own root at the top level, and
// only personal and group libraries have the switch.
TEST_F(LinksAndFavoritesTest, LibrariesWithoutASwitchGoStraightToTheLinkDetail) {
  auto root = openTopLevel();
  waitForListing(root);
  // The screen's own type is personal; the roots' types decide. Whether the
  // server then hands out a library's link is its owner's matter.
  std::size_t asked = 0;
  for (const char* name : {"Handbooks", "Shared with Alice", "Archive 2019"}) {
    auto library = listed(root, name);
    ASSERT_TRUE(library) << name;
    // The button's handler is called directly, without a selection or the panel, so the entry
    // passed in is the only source of the library type.
    root->linkButtonTapped_button(library, nullptr);
    // Waits for one more detail than before: `asked` is 0 for the first library, so the wait ends
    // at 1, then at 2 and 3. The count is read again after idling, so a doubled request would not
    // upset the next wait but would break the total of 3 below.
    waitUntil([&] { return detailCalls() == asked + 1; });
    idle();
    asked = detailCalls();
    auto last = server().vlsp().requestsFor("/link", "getdetail").back();
    EXPECT_EQ(last.json["docid"].stringValue(), *library->docID()) << name;
  }
  EXPECT_EQ(switchCalls(), 0u);
  EXPECT_EQ(detailCalls(), 3u);
  EXPECT_TRUE(coverGoesAfterASecond());
}

TEST_F(LinksAndFavoritesTest, ASwitchedOffLibraryIsRefusedWithItsTextAndTheStoreKeepsTheAnswer) {
  struct Case {
    const char* name;
    const char* flag;
    const char* alert;
  } cases[] = {
      {"Documents", "enable_user_doc_out_link_share", "您没有共享个人文档权限，无法开启HTTP共享"},
      {"Team", "enable_group_doc_out_link_share", "您没有共享群组文档权限，无法开启HTTP共享"},
  };
  for (const Case& c : cases) {
    // Both switches are on except the one under test. For "Team" only the group flag is 0, so a
    // flow that looked at the personal flag would go on to the link and fail here.
    ns::Dictionary answer{{"enable_group_doc_out_link_share", 1}, {"enable_user_doc_out_link_share", 1}};
    answer.set(c.flag, 0);
    server().korp().answerJSON("/perm1", "getsharedocconfig", ns::Value(answer));
    const bool group = std::string(c.name) == "Team";
    // "Team" is itself a row of the top level, whereas "Documents" lies inside Alice's library and
    // needs one tap to reach its list.
    auto screen = group ? openTopLevel() : openByTaps({"Alice"});
    if (group) waitForListing(screen);
    // The expected text goes through the store's own lookup, so the comparison does not depend on
    // the language in use.
    const std::string alert = store->getLocalizableStringForKey_withTable(c.alert);
    link(screen, c.name, [&] { return alertShown() == alert; });
    EXPECT_EQ(alertShown(), alert) << c.name;
    EXPECT_EQ(detailCalls(), 0u) << c.name;
    EXPECT_FALSE(opened()) << c.name;
    // The flag was on before the flow began, so finding it off shows that the answer was stored
    // even though the sharing was refused.
    EXPECT_FALSE(group ? store->enable_group_doc_out_link_share() : store->enable_user_doc_out_link_share()) << c.name;
    EXPECT_TRUE(coverGoesAfterASecond()) << c.name;
    // The alert is shared, so it is put away before the next round reads its message.
    PXDSingleAlertView::sharedAlertView()->dismiss();
    settleAll();
    server().korp().clearRequests();
  }
}

TEST_F(LinksAndFavoritesTest, ASwitchTheServerDoesNotKnowCountsAsOnAndOtherFailuresEndTheFlow) {
  for (long code : {501002L, 400003L}) {
    // Without this the second code's wait would be met by the screen opened for the first.
    targets.calls.clear();
    server().korp().answerError("/perm1", "getsharedocconfig", 400, code, "unknown method");
    // The stored flag is off on purpose. The screen must open all the same, and the flag must
    // still be off afterwards, so an unknown switch neither consults the old value nor overwrites
    // it.
    store->setEnable_user_doc_out_link_share(false);
    auto documents = openDocuments();
    link(documents, "readme.txt");
    EXPECT_TRUE(opened()) << code;
    EXPECT_TRUE(reports().empty()) << code;
    EXPECT_FALSE(store->enable_user_doc_out_link_share()) << "the flag keeps its value";
  }
  targets.calls.clear();
  // Each of the two rounds above asked for a link detail; they are dropped so that the zero
  // expected below belongs to the failing round alone.
  server().vlsp().clearRequests();
  server().korp().answerError("/perm1", "getsharedocconfig", 500, 500000, "broken");
  auto documents = openDocuments();
  link(documents, "readme.txt", [this] { return !reports().empty(); });
  EXPECT_FALSE(reports().empty());
  EXPECT_EQ(detailCalls(), 0u);
  EXPECT_FALSE(opened());
  EXPECT_TRUE(coverGoesAfterASecond());
}

// The server's error object under 200 is the switch query's refusal, never
// the switch off: one the server does not know goes on to the link, any
// other is reported and ends the flow without the refusal's text. Only a
// 200 is the switch's answer: a switch on under 201 is reported the same.
TEST_F(LinksAndFavoritesTest, AnErrorObjectUnder200IsTheSwitchQuerysRefusal) {
  // `opens` settles each row's whole outcome: where true, the screen is asked for, a detail is
  // fetched and nothing is reported; where false, the reverse holds.
  struct Case {
    const char* name;
    int status;
    ns::Dictionary answer;
    bool opens;
  } cases[] = {
      {"a method the server does not know", 200, {{"errcode", 501002}, {"errmsg", "refused here"}}, true},
      {"a refusal", 200, {{"errcode", 403001}, {"errmsg", "refused here"}}, false},
      {"the switch on under 201", 201, {{"enable_user_doc_out_link_share", 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    targets.calls.clear();
    performer->calls.clear();
    server().vlsp().clearRequests();
    server().korp().answerJSON("/perm1", "getsharedocconfig", ns::Value(c.answer), c.status);
    store->setEnable_user_doc_out_link_share(true);
    auto documents = openDocuments();
    // The wait ends on either outcome, so a wrong one is caught by the expectations below with its
    // row named, instead of by a wait that never comes true.
    link(documents, "readme.txt", [&] { return opened() != nullptr || !reports().empty(); });
    EXPECT_EQ(opened() != nullptr, c.opens);
    EXPECT_EQ(reports().empty(), c.opens) << testing::PrintToString(reports());
    EXPECT_EQ(detailCalls() != 0u, c.opens);
    EXPECT_TRUE(store->enable_user_doc_out_link_share()) << "the flag keeps its value";
    EXPECT_TRUE(coverGoesAfterASecond());
  }
}

TEST_F(LinksAndFavoritesTest, ATemplateTheServerDoesNotKnowGivesTheDefaultOne) {
  for (long code : {400003L, 501002L}) {
    targets.calls.clear();
    server().korp().answerError("/perm1", "getexternallinktemplate", 400, code, "unknown method");
    link(openDocuments(), "readme.txt");
    const RouterCall* call = opened();
    ASSERT_TRUE(call) << code;
    // The template is compared whole, so a missing, extra or changed key fails. It must be the
    // same for both codes.
    EXPECT_EQ(call->params.dictionary().get("linkTemplateDic"),
              ns::Value(ns::Dictionary{{"limitexpiredays", false},
                                       {"allowexpiredays", 30},
                                       {"allowperm", 7},
                                       {"defaultperm", 3},
                                       {"limitaccesstimes", false},
                                       {"allowaccesstimes", 10},
                                       {"accesspassword", false}}))
        << code;
  }
  // Any other failure is the template request's to tell, and nothing opens.
  targets.calls.clear();
  // The switch and the detail still succeed here, so the report waited for comes from the template
  // query, the last request before the screen.
  server().korp().answerError("/perm1", "getexternallinktemplate", 500, 500000, "broken");
  link(openDocuments(), "readme.txt", [this] { return !reports().empty(); });
  EXPECT_FALSE(opened());
}

// Any 200 opens the screen, the template being the body's object where it
// is one (none for a page or no body), nothing told; the server's error
// object under 200 is told and opens nothing, unless it names a server
// without the query; a template under 201 is no 200 and is told.
TEST_F(LinksAndFavoritesTest, EveryTemplate200OpensTheScreenAndOnlyA200Does) {
  using corvane::test::AnswerFault;
  // Null means that no template is handed over, which differs from the empty dictionary expected
  // for an empty object. In rows that open nothing this column is not read.
  const ns::Value none = ns::Value::null();
  const struct {
    const char* name;
    std::optional<AnswerFault> fault;
    int status;  // without a fault: this status with `answer`
    ns::Dictionary answer;
    bool opens;
    ns::Value linkTemplate;
  } cases[] = {
      {"a page", AnswerFault::HtmlPage, 0, {}, true, none},
      {"no body", AnswerFault::EmptyBody, 0, {}, true, none},
      {"an empty object", AnswerFault::EmptyObject, 0, {}, true, ns::Value(ns::Dictionary{})},
      {"the server's error object", AnswerFault::NoSuchFileWithOK, 0, {}, false, none},
      {"a server without the query under 200", std::nullopt, 200,
       {{"errcode", 501002}, {"errmsg", "unknown method"}}, true,
       ns::Value(PXDGetShareLinkTemplateRequest::fallbackTemplate())},
      {"a template under 201", std::nullopt, 201, {{"allowperm", 7}, {"defaultperm", 3}}, false, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    targets.calls.clear();
    performer->calls.clear();
    server().korp().clearFaults();
    // A row with a fault spoils the route's answer and ignores its `status` of 0; a row without
    // one sends its own status and body.
    if (c.fault)
      server().korp().faultRoute(server().korp().routeRow("/perm1", "getexternallinktemplate"), *c.fault);
    else
      server().korp().failWith("/perm1", "getexternallinktemplate", c.status, ns::Value(c.answer));
    link(openDocuments(), "readme.txt", [&] { return opened() != nullptr || !reports().empty(); });
    server().korp().clearFaults();
    const RouterCall* call = opened();
    EXPECT_EQ(call != nullptr, c.opens);
    EXPECT_EQ(reports().empty(), c.opens) << testing::PrintToString(reports());
    if (call) EXPECT_EQ(call->params.dictionary().get("linkTemplateDic"), c.linkTemplate);
    EXPECT_TRUE(coverGoesAfterASecond());
  }
}

// The server's error object under 200 is the link detail's refusal, told,
// never the link's details on the external link's screen; only a 200 is
// the details, so an object under 201 is told the same.
TEST_F(LinksAndFavoritesTest, ALinkDetailAnsweredWithTheServersErrorIsToldAndOpensNothing) {
  // Both answers are well-formed objects, so only the error code in the first and the status in
  // the second set them apart from real details.
  const struct {
    const char* name;
    int status;
    ns::Dictionary answer;
  } cases[] = {
      {"the server's error object", 200, {{"errcode", 404006}, {"errmsg", "the file is gone"}}},
      {"the details under 201", 201, {{"link", "abc"}, {"perm", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    targets.calls.clear();
    performer->calls.clear();
    server().korp().clearRequests();
    server().vlsp().answerJSON("/link", "getdetail", ns::Value(c.answer), c.status);
    link(openDocuments(), "readme.txt", [this] { return !reports().empty() || opened(); });
    EXPECT_FALSE(reports().empty());
    // The template is asked for only after the detail has been accepted, so no template query may
    // appear.
    EXPECT_EQ(korpCalls("/perm1", "getexternallinktemplate"), 0u);
    EXPECT_FALSE(opened());
    EXPECT_TRUE(coverGoesAfterASecond());
  }
}

TEST_F(LinksAndFavoritesTest, ALinkDetailWithoutABodyIsAnErrorAndOpensNothing) {
  // A handler of its own sends status 200 with the JSON type and not a single byte. This ends in
  // an alert with its own text, unlike the refusals above, which are looked for in `reports`.
  server().vlsp().on("/link", "getdetail", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.bytes("", "application/json", 200);
  });
  const std::string alert = store->getLocalizableStringForKey_withTable("获取HTTPLink出错");
  link(openDocuments(), "readme.txt", [&] { return alertShown() == alert; });
  EXPECT_EQ(alertShown(), alert);
  EXPECT_EQ(korpCalls("/perm1", "getexternallinktemplate"), 0u);
  EXPECT_FALSE(opened());
  EXPECT_TRUE(coverGoesAfterASecond());
}

// ---------------------------------------------------------------- favourites

TEST_F(LinksAndFavoritesTest, AFavouriteIsAddedThenRemovedAndTheRowFollows) {
  auto documents = openDocuments();
  // The same entry object is held through both actions, so its mark must change in place, without
  // a new listing.
  auto readme = listed(documents, "readme.txt");
  ASSERT_FALSE(markOf(readme));
  clearNotices();
  act(documents, "readme.txt", browser::PanelRow::Favorite, [&] { return markOf(readme); });
  EXPECT_TRUE(markOf(readme));
  // Checked on the server's side too: the mark on the row alone would not show that the request
  // carried the right docid.
  auto favourites = org().favouritesOf(alice);
  EXPECT_EQ(favourites, std::vector<std::string>{docid("Alice/Documents/readme.txt")});
  EXPECT_EQ(notices(), std::vector<std::string>{"添加常用成功|笑脸"});
  const auto& rows = documents->fetchedResultsArray();
  const auto at = std::find(rows.begin(), rows.end(), readme) - rows.begin();
  // The entry's place in the fetched results is its row in section 0. The cast gives null when
  // there is no cell or one of another class, hence the assertion before the icon is read.
  auto row = std::dynamic_pointer_cast<PXDCategoryCell>(
      documents->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, static_cast<std::int64_t>(at))));
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->favoriteIcon()->isHidden());

  clearNotices();
  // The panel row reads "移出常用" now: the removal.
  act(documents, "readme.txt", browser::PanelRow::Favorite, [&] { return !markOf(readme); });
  EXPECT_FALSE(markOf(readme));
  EXPECT_TRUE(org().favouritesOf(alice).empty());
  EXPECT_EQ(server().vlsp().requestsFor("/favorites", "delete").size(), 1u);
  EXPECT_EQ(notices(), std::vector<std::string>{"移出常用 |笑脸"}) << "with its trailing blank";
}

TEST_F(LinksAndFavoritesTest, OfflineNothingIsSentAndAFailedAddLeavesTheMark) {
  auto documents = openDocuments();
  auto readme = listed(documents, "readme.txt");
  // The network goes only after the folder is listed, so the action alone meets it. No answer will
  // come, so the wait below ends at once and the notice is checked after idling.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  clearNotices();
  act(documents, "readme.txt", browser::PanelRow::Favorite, [] { return true; });
  EXPECT_EQ(notices(), std::vector<std::string>{"网络连接失败|哭脸"});
  EXPECT_TRUE(server().vlsp().requestsFor("/favorites", "add").empty());

  // The network has to be back for the add to reach the server and be refused there; the entry
  // must then stay unmarked, since only a successful add sets the mark.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  server().vlsp().answerError("/favorites", "add", 404, 404006, "entry not found");
  act(documents, "readme.txt", browser::PanelRow::Favorite, [this] { return !reports().empty(); });
  EXPECT_FALSE(reports().empty());
  EXPECT_FALSE(markOf(readme));
}

// Any 200 adds the favourite, one without a body too: the mark and the
// success notice. The server's error object or a page in its place is told
// and leaves no mark.
TEST_F(LinksAndFavoritesTest, AnAddAnswered200IsAddedUnlessItIsTheServersErrorOrAPage) {
  using corvane::test::AnswerFault;
  const corvane::test::RouteRule route = server().vlsp().routeRow("/favorites", "add");
  auto documents = openDocuments();
  auto readme = listed(documents, "readme.txt");
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    const bool added = body.fault == AnswerFault::EmptyObject || body.fault == AnswerFault::EmptyBody;
    // Takes back the mark of an earlier round. With it left on, the same panel row would remove
    // the favourite, and a wait for the mark would be met before anything was sent.
    readme->docDetail()->setIsFavorite(std::nullopt);
    clearNotices();
    performer->calls.clear();
    server().vlsp().faultRoute(route, body.fault);
    // Each body is waited for by its own sign: the mark where it counts as added, a report where
    // it does not.
    act(documents, "readme.txt", browser::PanelRow::Favorite,
        [&] { return added ? markOf(readme) : !reports().empty(); });
    server().vlsp().clearFaults();
    EXPECT_EQ(markOf(readme), added);
    if (added) {
      EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
      EXPECT_EQ(notices(), std::vector<std::string>{"添加常用成功|笑脸"});
    } else {
      EXPECT_EQ(reports().size(), 1u);
      EXPECT_TRUE(notices().empty()) << notices().front();
    }
  }
}

TEST_F(LinksAndFavoritesTest, EachListingBringsTheServersMarks) {
  // Set on the server before the folder opens, so the mark can only reach the entry through the
  // check that follows the listing.
  org().addFavourite(alice, docid("Alice/Documents/plan.docx"));
  auto documents = openDocuments();
  EXPECT_TRUE(markOf(listed(documents, "plan.docx")));
  EXPECT_FALSE(markOf(listed(documents, "readme.txt")));
  // The check asks for the listed entries in their order.
  std::vector<std::string> shown;
  for (const auto& e : documents->fetchedResultsArray()) shown.push_back(*e->docID());
  auto checks = server().vlsp().requestsFor("/favorites", "check");
  ASSERT_FALSE(checks.empty());
  std::vector<std::string> last;
  for (const ns::Value& id : checks.back().json["docids"].array()) last.push_back(id.stringValue());
  EXPECT_EQ(last, shown);
  // Only a favourite takes a mark: an entry the server does not mark keeps
  // none (a folder of thousands would add a value to every entry).
  std::size_t marked = 0;
  // Counts entries that hold any value, true or false. An entry explicitly set to false would
  // raise the sum above the 1 that plan.docx accounts for.
  for (const auto& e : documents->fetchedResultsArray()) marked += e->docDetail()->isFavorite().has_value();
  EXPECT_EQ(marked, 1u);

  // Removed elsewhere: the next listing clears the mark.
  org().removeFavourite(alice, docid("Alice/Documents/plan.docx"));
  documents->downRefreshTriggered(nullptr);
  waitForListing(documents);
  idle();
  EXPECT_FALSE(markOf(listed(documents, "plan.docx")));
}

TEST_F(LinksAndFavoritesTest, TheTopLevelIsCheckedByGroupsAndAFailedCheckKeepsTheMarks) {
  auto root = openTopLevel();
  waitForListing(root);
  idle();
  std::vector<std::string> listedIds;
  // The groups are joined in screen order, and one check must carry that whole list, not one check
  // per group.
  for (const auto& group : root->rows().groups)
    for (const auto& e : group) listedIds.push_back(*e->docID());
  ASSERT_GT(listedIds.size(), 3u);
  auto checks = server().vlsp().requestsFor("/favorites", "check");
  ASSERT_FALSE(checks.empty());
  std::vector<std::string> asked;
  for (const ns::Value& id : checks.back().json["docids"].array()) asked.push_back(id.stringValue());
  EXPECT_EQ(asked, listedIds);

  auto team = listed(root, "Team");
  // Team is now a favourite on the server, so a check that succeeded would mark it. Its staying
  // unmarked shows that the failed answer was not applied.
  org().addFavourite(alice, *team->docID());
  server().vlsp().answerError("/favorites", "check", 500, 500000, "broken");
  clearNotices();
  root->downRefreshTriggered(nullptr);
  waitForListing(root);
  idle();
  EXPECT_FALSE(markOf(team)) << "no answer, no change";
  EXPECT_TRUE(notices().empty()) << "a failed check says nothing";
}

TEST_F(LinksAndFavoritesTest, AnEmptyFolderSendsNoCheckAndUnknownIdsAreSkipped) {
  org().addFolder(docid("Alice"), "Empty", alice);
  auto empty = openByTaps({"Alice", "Empty"});
  EXPECT_TRUE(empty->isNotRefresh());
  // Opening the parent folders may already have sent checks, so the count is compared with this
  // value and not with zero.
  const std::size_t checksBefore = server().vlsp().requestsFor("/favorites", "check").size();
  empty->downRefreshTriggered(nullptr);
  waitForListing(empty);
  idle();
  EXPECT_EQ(server().vlsp().requestsFor("/favorites", "check").size(), checksBefore) << "nothing listed, nothing asked";

  auto documents = openDocuments();
  auto readme = listed(documents, "readme.txt");
  std::size_t before = 0;
  // Counts every record of the tree in the context. The call returns only after the block has run,
  // so `before` is filled in when the next line starts.
  context->performBlockAndWait([&] { before = context->executeFetchRequest_error(DocRelation::fetchRequest(), nullptr).size(); });
  // Hands over an answer directly, without the server. The unknown id stands first, so readme.txt
  // gets its mark only if the loop skips that id and carries on.
  documents->changeFavoriteStatusWithArray(ns::Value(ns::Array{
      ns::Value(ns::Dictionary{{"docid", "gns://NOWHERE/1"}, {"favorited", true}}),
      ns::Value(ns::Dictionary{{"docid", *readme->docID()}, {"favorited", true}})}));
  EXPECT_TRUE(markOf(readme));
  std::size_t after = 0;
  context->performBlockAndWait([&] { after = context->executeFetchRequest_error(DocRelation::fetchRequest(), nullptr).size(); });
  EXPECT_EQ(after, before) << "an id the tree does not hold makes no record";
  EXPECT_FALSE(cached("gns://NOWHERE/1"));
}

}  // namespace
}  // namespace browsertest
