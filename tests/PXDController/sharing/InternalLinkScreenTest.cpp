// The internal-link screen against the local server: the owner's load, the
// visitor cards, the link text and its copy, and the save (the entry forms of
// both permission services, owners, the review notice and the conflict of a
// change already awaiting review).
#include <gtest/gtest.h>

#include <set>

#include "tests/support/AnswerFaults.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDAddVisitorController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDShareInternalLinkController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDAddVisitorTool.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/views/SingleAlertView.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Pasteboard.h"
#include "shell/Target_InternalLinkModule.h"
#include "tests/PXDController/sharing/SharingScreenTest.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

namespace {

using A = ui::Automation;
using Screen = std::shared_ptr<PXDShareInternalLinkController>;
using corvane::test::OrgPermission;

// With this version the screen reports isNewPort() as false and saves through "/perm1"; with the
// test server's default version it saves through "/perm2".
constexpr const char* kOlderServer = "6.0.4-20181201-1000";

// Runs the screen against a server of its own for each test, signed in as alice. What the
// application would tell the user ends up in two lists: `notices` from the store's presenter and
// `performer->calls` from the request checks.
class InternalLinkScreen : public SharingScreenTest {
 protected:
  void SetUp() override {
    SharingScreenTest::SetUp();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addEntryResources();
    server_->addSharingResources();
    // The store keeps this callback, which captures the fixture, so TearDown has to clear the
    // presenter before the fixture is destroyed. A notice is recorded as "text|image".
    corvane::test::pointStoreAtServerSignedInAsAlice(*server_, *PXDData::sharedInstance(),
                                                     [this](const std::string& text, const std::string& image) {
                                                       notices.push_back(text + "|" + image);
                                                     });
    // Failures found by the request checks are recorded as strings instead of being presented. The
    // tests tell them apart by prefix: "alert:", "notice:" or "network:".
    PXDRequestTableCheck::setPerformer(performer);
    Target_InternalLinkModule::registerWithRouter();
    alice = org().userByAccount("alice")->id;
    bob = org().userByAccount("bob")->id;
    // The docid of alice's own library, taken as the parent of a folder known to lie in it. New
    // test folders are added under it.
    library = org().entryAtNamePath("Alice/Documents")->parentDocid;
    showStack();
  }
  // Requests are cancelled and the run loop drained while the server and the presenters still
  // exist, so nothing pending runs into objects already gone. The two alert views are shared
  // between tests, so one left open would show up in the next.
  void TearDown() override {
    PXDRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    PXDSingleAlertView::sharedAlertView()->dismiss();
    SingleAlertView::sharedAlertView()->dismiss();
    PXDRequestTableCheck::setPerformer(nullptr);
    PXDData::sharedInstance()->setNoticePresenter(nullptr);
    server_.reset();
    SharingScreenTest::TearDown();
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::Organisation& org() { return server_->organisation(); }
  // Server and store must agree: the server gets the version it runs as, and the store the version
  // the client goes by.
  void useServerVersion(const std::string& version) {
    server().setServerVersion(version);
    PXDData::sharedInstance()->setServerVersion(version);
  }

  // The entry's record as the browser holds it: its library and itself below
  // the tree's top.
  std::shared_ptr<DocRelation> recordOf(const std::string& docid, const std::string& libraryName,
                                        const std::string& name, std::int64_t size) {
    auto top = fixture.node("gns://", "records", -1);
    const std::string lib = docid.substr(0, docid.rfind('/'));
    return fixture.node(docid, name, size, fixture.node(lib, libraryName, -1, top));
  }

  // Goes through the router, as another module would, so the parameter dictionary is tested too.
  // An empty string for `isOwner` opens the screen for someone who is not an owner. On return the
  // load may still be waiting for the server.
  Screen open(const std::shared_ptr<DocRelation>& relation, ns::Value isOwner = true) {
    auto screen = std::dynamic_pointer_cast<PXDShareInternalLinkController>(
        ModuleRouter::sharedInstance().Action_PXDShareInternalLinkController(ns::Dictionary{
            {"docRelation", ns::Value(std::make_shared<RouterRecord>(relation))},
            {"rootFolderType", 1},
            {"isOwner", isOwner},
            {"isMyDocument", 0}}));
    EXPECT_TRUE(screen);
    stack->pushViewController_animated(screen, true);
    settle();
    return screen;
  }
  // Opened as an owner and loaded to the end.
  Screen load(const std::shared_ptr<DocRelation>& relation) {
    // The table appears only when the load succeeds. A test whose load is meant to stop calls
    // open() and waits for the overlay to go instead.
    auto screen = open(relation);
    ns::RunLoop::main().runUntil([&] { return screen->tableView() != nullptr; });
    settle();
    return screen;
  }

  // A failed ASSERT in here leaves only this function; the calling test goes on with its own
  // checks.
  void save(const Screen& screen) {
    ASSERT_TRUE(screen->saveBtn()->isEnabled());
    A::tap(screen->saveBtn());
    ns::RunLoop::main().drain();
    ns::Clock::advance(0.6);
    settle();
  }
  bool onStack(const Screen& screen) {
    auto shown = stack->viewControllers();
    return std::find(shown.begin(), shown.end(), screen) != shown.end();
  }
  // The form in which a chosen visitor reaches the screen. `type` is "user" or "department", and
  // the name may be a whole path such as "Corvane/Sales/Bob".
  static ns::Dictionary chosen(const std::string& id, const std::string& name, const std::string& type) {
    return ns::Dictionary{{"depid", id}, {"name", name}, {"type", type}};
  }
  static std::string text(const char* key) { return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key); }
  // Gives a null value when no such call was made, so a check on a field of the body fails rather
  // than reading past an empty list.
  ns::Value lastBody(const std::string& resource, const std::string& method) {
    auto calls = server().korp().requestsFor(resource, method);
    return calls.empty() ? ns::Value() : calls.back().json;
  }
  static std::string alertMessage(SingleAlertViewCore& alerts) {
    ns::RunLoop::main().drain();
    auto alert = alerts.alert();
    return alert ? alert->message().value_or("") : "<none>";
  }

  std::shared_ptr<RecordingPerformer> performer = std::make_shared<RecordingPerformer>();
  std::vector<std::string> notices;
  std::string alice, bob, library;

 private:
  std::unique_ptr<corvane::test::TestCorvane> server_;
};

// ---------------------------------------------------------------- save

TEST_F(InternalLinkScreen, SaveSendsTheEntryFormOfEachServiceAndOwnersApart) {
  struct Case {
    const char* name;
    bool older;
    std::vector<std::string> sent;  // accessor, then allowed/denied as the form writes them
  };
  for (const Case& c : std::vector<Case>{
           {"older", true, {"Engineering+5", "Sales-16", "Corvane+5", "Corvane-16"}},
           {"newer", false, {"Engineering 5/0", "Sales 0/16", "Corvane 5/16", "Bob 0/0"}},
       }) {
    SCOPED_TRACE(c.name);
    // Set in both cases, because the older version would otherwise still be in force in the
    // second.
    useServerVersion(c.older ? kOlderServer : corvane::test::TestCorvaneOptions().serverVersion);
    const auto folder = org().addFolder(library, std::string("Shared ") + c.name);
    const auto deps = org().departments();
    auto depid = [&](const std::string& name) {
      for (const auto& d : deps)
        if (d.name == name) return d.id;
      return std::string();
    };
    org().setOwners(folder.docid, {{alice, ""}});
    std::vector<OrgPermission> entries = {{depid("Engineering"), "department", 5, 0, -1, ""},
                                          {depid("Sales"), "department", 0, 16, -1, ""},
                                          {depid("Corvane"), "department", 5, 16, -1, ""},
                                          // Alice's own entry: she stays one owner row.
                                          {alice, "user", 7, 0, -1, ""}};
    // An entry with neither side set exists only in the newer form. The older one writes a line
    // per side that has rights, so it would have nothing to write for bob.
    if (!c.older) entries.push_back({bob, "user", 0, 0, -1, ""});
    org().setPermissions(folder.docid, entries, false);

    auto screen = load(recordOf(folder.docid, "Alice", folder.name, -1));
    ASSERT_TRUE(screen->tableView());
    EXPECT_EQ(screen->isNewPort(), !c.older);
    EXPECT_FALSE(screen->inherit());
    // Nothing has changed yet, so Save is off. The call to setNavBtn() below turns it on without
    // touching the list, which lets the loaded entries be sent back just as they came.
    EXPECT_FALSE(screen->saveBtn()->isEnabled());
    if (!c.older) {
      // Bob's entry without any right still gets a row of a 156 card.
      ASSERT_EQ(screen->visitorArr().size(), 5u);
      // Row 4 is bob's: alice's owner row comes first, then the three departments. The row is the
      // 156 card plus 20.
      EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(4, 0)).height(), 176);
    }
    screen->setNavBtn();
    save(screen);

    const std::string resource = c.older ? "/perm1" : "/perm2";
    const ns::Value body = lastBody(resource, "set");
    std::vector<std::string> sent;
    // The ids in the body are turned back into names so that the expected lists stay readable; "?"
    // marks an id the organisation does not know.
    for (const ns::Value& e : body[c.older ? "permconfigs" : "perminfos"].array()) {
      const std::string who = org().accessorName(e["accessortype"].string(), e["accessorid"].string()).value_or("?");
      if (c.older)
        sent.push_back(who + (e["isallowed"].boolValue() ? "+" : "-") + e["permvalue"].stringValue());
      else
        sent.push_back(who + " " + e["allowvalue"].stringValue() + "/" + e["denyvalue"].stringValue());
    }
    EXPECT_EQ(sent, c.sent);
    if (!c.older) {
      // Checked as a real JSON boolean, since a number 0 would pass a test of the value alone.
      EXPECT_TRUE(body["inherit"].isBool() && !body["inherit"].boolValue());
    }
    const ns::Value owners = lastBody("/owner", "set");
    // Alice is an owner and also had a permission entry. She is sent once, here, and is missing
    // from the permission entries checked above.
    ASSERT_EQ(owners["userconfigs"].array().size(), 1u);
    EXPECT_EQ(owners["userconfigs"][0]["userid"], ns::Value(alice));
    // The permission call came first, and the server holds what was sent.
    auto all = server().korp().requests();
    // Holds the "set" calls of the earlier case too, as the request log is not cleared between
    // cases. That is why only the last two are compared.
    std::vector<std::string> order;
    for (const auto& r : all)
      if (r.apiMethod() == "set") order.push_back(r.resource);
    EXPECT_EQ(order.back(), "/owner");
    EXPECT_EQ(order[order.size() - 2], resource);
    // The older form's four lines belong to three accessors, because Corvane's allowed and denied
    // lines end up in one stored permission. The newer form adds bob's. Alice's entry is gone in
    // both cases.
    EXPECT_EQ(org().permissions(folder.docid).size(), c.older ? 3u : 4u);
    EXPECT_FALSE(onStack(screen));
    EXPECT_TRUE(performer->calls.empty());
  }
}

// A save has two steps, permissions and then owners, and either answer can say that the change now
// waits for review. One such answer is enough for the notice, and the screen then waits for OK
// instead of closing at once.
TEST_F(InternalLinkScreen, AReviewAtEitherStepShowsTheNoticeAndLeavesOnlyOnOK) {
  struct Case {
    const char* name;
    bool underReview;                   // the server holds changes for its auditor
    // 1 makes the owner step report a review and 0 makes it report none, whatever the server did
    // with the permissions. This is how the two steps are made to disagree.
    std::optional<int> ownerStepResult;  // the owner step's "result" when it differs
    bool notice;
  };
  for (const Case& c : std::vector<Case>{{"both steps", true, std::nullopt, true},
                                          {"permission step", true, 0, true},
                                          {"owner step", false, 1, true},
                                          {"neither", false, std::nullopt, false}}) {
    SCOPED_TRACE(c.name);
    const auto folder = org().addFolder(library, std::string("Reviewed ") + c.name);
    org().setOwners(folder.docid, {{alice, ""}});
    org().setSharingNeedsReview(c.underReview);
    if (c.ownerStepResult)
      server().korp().failWith("/owner", "set", 200, ns::Value(ns::Dictionary{{"result", *c.ownerStepResult}}));
    auto screen = load(recordOf(folder.docid, "Alice", folder.name, -1));
    // Adding bob is the change that turns Save on.
    screen->setPermWithSelected({chosen(bob, "Corvane/Sales/Bob", "user")});
    save(screen);
    EXPECT_EQ(screen->isNeedReview(), c.notice);
    if (c.notice) {
      EXPECT_EQ(alertMessage(*PXDSingleAlertView::sharedAlertView()),
                "Your share has been submitted for review. Sign in to the web client and see it under \"Share "
                "applications\".");
      // The screen stays under the alert; it is the OK tapped below that takes it off the stack.
      EXPECT_TRUE(onStack(screen));
      ui::ListAutomation::pickAlertButton("OK");
      settle();
    }
    EXPECT_FALSE(onStack(screen));
    // Under review nothing changes on the server; bob waits for the auditor.
    EXPECT_EQ(org().permissions(folder.docid).size(), c.underReview ? 0u : 1u);
    // Together with the check above: bob is either stored or pending, never both. In the "owner
    // step" case he is stored although the notice was shown.
    EXPECT_EQ(org().pendingReviews(folder.docid).count(bob), c.underReview ? 1u : 0u);
    server().korp().clearFaults();
    org().setSharingNeedsReview(false);
  }
}

// Either save answered 200: "{}" is stored (no review) and the save goes
// on, the screen closing; one without a body is not stored, nothing told,
// the overlay gone and the screen staying; the server's error object or a
// page in its place is the save's failure, told once. A save not stored
// sends nothing after it.
TEST_F(InternalLinkScreen, ASaveAnswered200IsStoredByAnyObjectAndNotWithoutABody) {
  using corvane::test::AnswerFault;
  // Runs the whole set of odd 200 bodies against the permission step first and then against the
  // owner step.
  for (const char* resource : {"/perm2", "/owner"}) {
    const corvane::test::RouteRule route = server().korp().routeRow(resource, "set");
    for (const auto& body : corvane::test::bodiesOf200()) {
      SCOPED_TRACE(std::string(resource) + " " + body.stem);
      // Only "{}" counts as stored. An empty body is not stored but is silent as well, so `silent`
      // covers both, and the remaining bodies must be told once.
      const bool stored = body.fault == AnswerFault::EmptyObject;
      const bool silent = stored || body.fault == AnswerFault::EmptyBody;
      const auto folder = org().addFolder(library, std::string("Saved ") + resource + " " + body.stem);
      org().setOwners(folder.docid, {{alice, ""}});
      auto screen = load(recordOf(folder.docid, "Alice", folder.name, -1));
      screen->setPermWithSelected({chosen(bob, "Corvane/Sales/Bob", "user")});
      // The load has made requests and perhaps calls of its own. Both logs start afresh here, so
      // the counts below belong to the save alone.
      server().korp().clearRequests();
      performer->calls.clear();
      // The fault is set after the load and lifted right after the save, so only the chosen step
      // meets the odd answer.
      server().korp().faultRoute(route, body.fault);
      save(screen);
      server().korp().clearFaults();
      EXPECT_EQ(onStack(screen), !stored);
      EXPECT_FALSE(screen->isNeedReview());
      EXPECT_FALSE(screen->hud() && screen->hud()->superview()) << "the overlay is gone";
      // Counts what the user would get to see; other recorded calls, such as "network:", are left
      // out.
      std::size_t told = 0;
      for (const auto& call : performer->calls)
        if (call.rfind("alert:", 0) == 0 || call.rfind("notice:", 0) == 0) ++told;
      EXPECT_EQ(told, silent ? 0u : 1u) << testing::PrintToString(performer->calls);
      // A permission step that failed must not be followed by the owner step. With the fault on
      // "/owner" the permissions have already gone through, so there is nothing to compare.
      if (std::string(resource) == "/perm2")
        EXPECT_EQ(server().korp().requestsFor("/owner", "set").size(), stored ? 1u : 0u);
      // After a failed save the screen is still there and has to be popped before the next round
      // pushes its own.
      if (onStack(screen)) stack->popViewControllerAnimated(false);
      settle();
    }
  }
}

// The server refuses a change for visitors who already have one awaiting review, and the alert
// names them. Names are joined with "、", repeated ones appear once, and long text is cut to ten
// characters followed by "...".
TEST_F(InternalLinkScreen, AChangeAwaitingReviewNamesItsVisitorsOnceAndCut) {
  // Two departments share a name but not an id. Picked as X, Y, X they are listed in reverse,
  // still X, Y, X, and shown as "X、Y".
  const auto x1 = org().addDepartment("X");
  const auto x2 = org().addDepartment("X");
  const auto y = org().addDepartment("Y");
  // "Engineerin" is the first ten characters of this name.
  const auto longer = org().addDepartment("Engineering Services");
  struct Case {
    const char* name;
    std::vector<ns::Value> picked;  // confirmed together; the last ends up first
    std::set<std::string> pending;
    std::string text;
  };
  auto dep = [](const corvane::test::OrgDepartment& d) { return chosen(d.id, "Corvane/" + d.name, "department"); };
  for (const Case& c : std::vector<Case>{
           {"each name once", {dep(x1), dep(y), dep(x2)}, {x1.id, x2.id, y.id}, "X、Y"},
           {"cut after 10", {dep(longer)}, {longer.id}, "Engineerin..."},
       }) {
    SCOPED_TRACE(c.name);
    const auto folder = org().addFolder(library, std::string("Pending ") + c.name);
    org().setOwners(folder.docid, {{alice, ""}});
    org().setSharingNeedsReview(true);
    // These ids are put in as already waiting, so the save made below for the same visitors is the
    // one that conflicts.
    org().addPendingReviews(folder.docid, c.pending);
    auto screen = load(recordOf(folder.docid, "Alice", folder.name, -1));
    screen->setPermWithSelected(ns::Array(c.picked.begin(), c.picked.end()));
    save(screen);
    EXPECT_EQ(alertMessage(*SingleAlertView::sharedAlertView()),
              "Sharing configuration failed: the access application for “" + c.text + "” is already awaiting review.");
    EXPECT_TRUE(performer->calls.empty()) << performer->calls.front();
    // The owners were not stored after the refusal.
    EXPECT_TRUE(server().korp().requestsFor("/owner", "set").empty());
    EXPECT_TRUE(onStack(screen));
    ui::ListAutomation::pickAlertButton("OK");
    settle();
    // OK closes the screen here too, although nothing was stored.
    EXPECT_FALSE(onStack(screen));
    org().setSharingNeedsReview(false);
  }
}

// The screen is opened with root folder type 1 and "not my document" in both cases, so a differing
// value must come from the server's document type. The userdoc case flips the second value, the
// archive case the first.
TEST_F(InternalLinkScreen, TheDocumentTypeDecidesMyDocumentAndTheArchivePreset) {
  auto t = org().internalLinkTemplate();
  // 127 is 64+32+16+8+4+2+1. In an archive the preset becomes 79, which is 127 without 32 and 16.
  t.defaultperm = 127;
  org().setInternalLinkTemplate(t);
  const auto archive = org().addLibrary("Archive 2019", corvane::test::LibraryType::Archive, alice);
  struct Case {
    const char* name;
    std::string parent, libraryName;
    bool myDocument;
    std::int64_t preset;
  };
  for (const Case& c : std::vector<Case>{{"userdoc", library, "Alice", true, 127},
                                          {"archivedoc", archive.docid, "Archive 2019", false, 79}}) {
    SCOPED_TRACE(c.name);
    const auto folder = org().addFolder(c.parent, "Kept");
    org().setOwners(folder.docid, {{alice, ""}});
    auto screen = load(recordOf(folder.docid, c.libraryName, folder.name, -1));
    EXPECT_EQ(screen->isMyDocument(), c.myDocument);
    EXPECT_EQ(screen->rootFolderType(), c.myDocument ? 1 : 5);
    EXPECT_EQ(screen->templateDic()["defaultperm"].integerValue(), c.preset);
    screen->setPermWithSelected({chosen(bob, "Corvane/Sales/Bob", "user")});
    save(screen);
    const auto stored = org().permissions(folder.docid);
    ASSERT_EQ(stored.size(), 1u);
    // A newly added visitor is allowed exactly the preset, so the reduced archive value reaches
    // the server and not just the screen.
    EXPECT_EQ(stored[0].allowvalue, c.preset);
    EXPECT_EQ(stored[0].endtime, -1);
  }
}

// Only a 200's object names the kind of library: whatever else the
// document type brings leaves the values the screen was opened with, tells
// nothing, and the load goes on to the template.
TEST_F(InternalLinkScreen, ADocumentTypeThatIsNoAnswerChangesNothingAndTellsNothing) {
  // Several of these bodies do name an archive, but with a status other than 200 or beside an
  // error code, so the name must not be used.
  const struct {
    const char* name;
    int status;
    ns::Value body;
    const char* type;  // nullptr: JSON
  } cases[] = {
      {"201 naming an archive", 201, ns::Value(ns::Dictionary{{"doctype", "archivedoc"}}), nullptr},
      {"a portal page", 200, ns::Value("<!DOCTYPE html><html><body>portal</body></html>"), "text/html"},
      {"no body", 200, ns::Value(), nullptr},
      {"an object naming none", 200, ns::Value(ns::Dictionary{}), nullptr},
      {"500 with the error object", 500, ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "busy"}}), nullptr},
      {"the error object naming an archive", 200,
       ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "busy"}, {"doctype", "archivedoc"}}), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = org().addFolder(library, std::string("Typed ") + c.name);
    org().setOwners(folder.docid, {{alice, ""}});
    if (c.type)
      server().korp().failWith("/entrydoc", "getdoctype", c.status, c.body, c.type);
    else
      server().korp().failWith("/entrydoc", "getdoctype", c.status, c.body);
    // Cleared before the load, because the load itself is what must stay silent.
    performer->calls.clear();
    notices.clear();
    auto screen = load(recordOf(folder.docid, "Alice", folder.name, -1));
    server().korp().clearFaults();
    // False and 1 are the values open() passes in. For alice's library a proper answer would have
    // made the first one true, so this also shows that the odd answer was not used.
    EXPECT_FALSE(screen->isMyDocument());
    EXPECT_EQ(screen->rootFolderType(), 1);
    EXPECT_TRUE(screen->tableView()) << "the load went on";
    EXPECT_EQ(server().korp().requestsFor("/perm1", "getinternallinktemplate").empty(), false);
    // A "network:" entry is no message to the user and is allowed; anything else recorded during
    // the load fails the test.
    for (const auto& call : performer->calls)
      EXPECT_EQ(call.rfind("network:", 0), 0u) << "told " << call;
    EXPECT_TRUE(notices.empty()) << notices.front();
    stack->popViewControllerAnimated(false);
    settle();
  }
}

// The two kinds of failure are treated differently. Without a template the screen can still work
// from built-in values and says nothing, but without the owners or the permissions it would be
// editing a list it does not know, so the load ends.
TEST_F(InternalLinkScreen, AnUnreadableTemplateGivesTheFallbackAndAFailedListStopsTheLoad) {
  const auto folder = org().addFolder(library, "Stops");
  org().setOwners(folder.docid, {{alice, ""}});
  server().korp().failWith("/perm1", "getinternallinktemplate", 500, ns::Value(ns::Dictionary{{"errcode", 500000}}));
  auto screen = load(recordOf(folder.docid, "Alice", folder.name, -1));
  EXPECT_EQ(screen->templateDic(), InternalLinkRules::fallbackTemplate());
  EXPECT_TRUE(performer->calls.empty());
  stack->popViewControllerAnimated(false);
  settle();

  for (const char* resource : {"/owner", "/perm2"}) {
    SCOPED_TRACE(resource);
    // Lifts the fault of the round before, starting with the template's, so that one request fails
    // at a time.
    server().korp().clearFaults();
    server().korp().failWith(resource, "get", 403, ns::Value(ns::Dictionary{{"errcode", 403002}, {"errmsg", "no"}}));
    performer->calls.clear();
    auto stopped = open(recordOf(folder.docid, "Alice", folder.name, -1));
    ASSERT_TRUE(stopped->hud());
    // The overlay leaving its superview is the sign that the load has ended, as no table will
    // appear.
    ns::RunLoop::main().runUntil([&] { return !stopped->hud()->superview(); });
    settle();
    EXPECT_FALSE(stopped->tableView());
    EXPECT_FALSE(stopped->addVisitorBtn());
    EXPECT_FALSE(stopped->saveBtn()->isEnabled());
    EXPECT_FALSE(performer->calls.empty());
    // The link text does not depend on the lists, so it is shown even when they could not be read.
    EXPECT_EQ(stopped->linkTextView()->text(), std::string(SharingFixture::kPrefix) + "Alice/Stops");
    stack->popViewControllerAnimated(false);
    settle();
  }
}

// A template or a list answered 200 without what it names is none: the
// template gives way to the fallback, whose entries the server takes; a list
// stops the load and is told by its request's table.
TEST_F(InternalLinkScreen, AnAnswer200WithoutTheTemplateOrTheListIsNeverTakenForOne) {
  // The route is looked up once and then faulted with each body in turn. Even "{}" is no template,
  // so the fallback is expected throughout.
  const corvane::test::RouteRule templateRoute = server().korp().routeRow("/perm1", "getinternallinktemplate");
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(std::string("template ") + body.stem);
    const auto folder = org().addFolder(library, std::string("Template ") + body.stem);
    org().setOwners(folder.docid, {{alice, ""}});
    server().korp().faultRoute(templateRoute, body.fault);
    auto screen = load(recordOf(folder.docid, "Alice", folder.name, -1));
    server().korp().clearFaults();
    EXPECT_EQ(screen->templateDic(), InternalLinkRules::fallbackTemplate());
    screen->setPermWithSelected({chosen(bob, "Corvane/Sales/Bob", "user")});
    // Only messages from the save count from here on.
    performer->calls.clear();
    save(screen);
    EXPECT_FALSE(onStack(screen));
    EXPECT_TRUE(performer->calls.empty());
    // Looks for bob with the fallback's default rights among the stored permissions, which proves
    // that the server accepts entries built from the fallback.
    bool held = false;
    for (const auto& p : org().permissions(folder.docid))
      held = held || (p.accessorid == bob && p.allowvalue == InternalLinkRules::fallbackTemplate()["defaultperm"].integerValue());
    EXPECT_TRUE(held) << "bob's entry with the fallback's rights";
  }

  const auto folder = org().addFolder(library, "Lists");
  org().setOwners(folder.docid, {{alice, ""}});
  for (const char* resource : {"/owner", "/perm2"}) {
    const corvane::test::RouteRule route = server().korp().routeRow(resource, "get");
    for (const auto& body : corvane::test::bodiesOf200()) {
      SCOPED_TRACE(std::string(resource) + " " + body.stem);
      // The number of "/perm2" reads is checked below and must cover this load only.
      server().korp().clearRequests();
      performer->calls.clear();
      server().korp().faultRoute(route, body.fault);
      auto stopped = open(recordOf(folder.docid, "Alice", folder.name, -1));
      ASSERT_TRUE(stopped->hud());
      ns::RunLoop::main().runUntil([&] { return !stopped->hud()->superview(); });
      settle();
      server().korp().clearFaults();
      std::vector<std::string> told;
      for (const auto& call : performer->calls)
        if (call.rfind("alert:", 0) == 0 || call.rfind("notice:", 0) == 0) told.push_back(call);
      // These two bodies carry the server's own error, so the general server message is not
      // demanded for them further down.
      const bool errcode = body.fault == corvane::test::AnswerFault::ErrcodeWithOK ||
                           body.fault == corvane::test::AnswerFault::NoSuchFileWithOK;
      // The owner list is more lenient than the permission list. A body without owners, a portal
      // page for instance, is read as "no owners" and the load goes on, while an empty body ends
      // the load silently. Error objects and the endless answer fall through to the strict checks
      // below.
      if (std::string(resource) == "/owner" && !errcode && body.fault != corvane::test::AnswerFault::Endless) {
        // The owners' answer with a body names no owners and the permission
        // entries are read all the same; without a body the load ends.
        const bool withBody = body.fault != corvane::test::AnswerFault::EmptyBody;
        EXPECT_EQ(stopped->tableView() != nullptr, withBody);
        EXPECT_TRUE(told.empty()) << told.front();
        EXPECT_EQ(server().korp().requestsFor("/perm2", "get").size(), withBody ? 1u : 0u);
        stack->popViewControllerAnimated(false);
        settle();
        continue;
      }
      EXPECT_FALSE(stopped->tableView());
      EXPECT_FALSE(stopped->saveBtn()->isEnabled());
      ASSERT_EQ(told.size(), 1u) << "the list's check tells it once";
      // The first text says that the server is in an abnormal state, the second that it cannot be
      // reached. An answer did arrive, so the second would be wrong.
      if (!errcode) EXPECT_NE(told[0].find(text("服务器状态异常，请稍后重试")), std::string::npos) << told[0];
      EXPECT_EQ(told[0].find(text("无法连接服务器")), std::string::npos) << told[0];
      // The permissions are asked for after the owners, so a failed owner list means they are not
      // requested at all.
      if (std::string(resource) == "/owner") EXPECT_TRUE(server().korp().requestsFor("/perm2", "get").empty());
      stack->popViewControllerAnimated(false);
      settle();
    }
  }
}

// ---------------------------------------------------------------- cards

TEST_F(InternalLinkScreen, CardsTakeTheirHeightFromTheKindOfEntryAndUnfold) {
  const auto folder = org().addFolder(library, "Cards");
  const auto deps = org().departments();
  org().setOwners(folder.docid, {{alice, ""}, {bob, ""}});
  // In order: allowed and denied rights set on the folder itself, the same rights inherited from
  // "Alice/Documents", and a pure denial with an expiry.
  org().setPermissions(folder.docid,
                       {{deps.at(1).id, "department", 5, 16, -1, ""},
                        {deps.at(2).id, "department", 5, 16, -1, "Alice/Documents"},
                        {deps.at(0).id, "department", 0, 127, 1767225600000000, ""}},
                       true);
  auto screen = load(recordOf(folder.docid, "Alice", folder.name, -1));
  ASSERT_TRUE(screen->tableView());
  ASSERT_EQ(screen->visitorArr().size(), 5u);
  // The row is 20 higher than its card throughout. A visitor with both allowed and denied rights
  // has a card of 186; with only one of them, 156.
  struct Row {
    float height;
    double card;
    bool details, remove, inheritance;
  };
  const std::vector<Row> rows = {{146, 126, false, false, false},
                                 {176, 156, true, true, false},
                                 {206, 186, true, true, false},
                                 {206, 186, false, false, true},
                                 {176, 156, true, true, false}};
  auto cellAt = [&](std::size_t row) {
    auto table = screen->tableView();
    // A table has cells only for rows in view, so the row is scrolled to the top before its cell
    // is asked for.
    table->scrollToRowAtIndexPath_atScrollPosition_animated(ui::IndexPath::indexPathForRow_inSection(row, 0),
                                                            ui::TableViewScrollPosition::Top, false);
    settle();
    return std::dynamic_pointer_cast<PXDSharelnternalLinkCell>(
        table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(row, 0)));
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    auto cell = cellAt(i);
    ASSERT_TRUE(cell);
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(i, 0)).height(),
              rows[i].height);
    EXPECT_EQ(cell->bgView()->frame().height(), rows[i].card);
    EXPECT_EQ(cell->bgView()->frame().width(), 375 - 20);
    EXPECT_EQ(cell->deleteButton() != nullptr, rows[i].remove);
    // An inherited entry can be unfolded but not deleted, since it does not belong to this folder.
    // Apart from alice's own row, the others can be deleted and not unfolded.
    EXPECT_EQ(cell->foldIndicator() != nullptr, rows[i].inheritance);
    EXPECT_EQ(cell->actionButton() != nullptr, rows[i].details || rows[i].inheritance);
  }
  // The names, the owner role, the permissions and the expiries as shown.
  EXPECT_EQ(cellAt(0)->nameLabel()->text(), "Alice");
  // Row 2 allows 5 and denies 16, and both values are shown as names.
  EXPECT_EQ(cellAt(2)->allowAuth()->text(), "Display/Download");
  EXPECT_EQ(cellAt(2)->prohibitAuth()->text(), "Modify");
  EXPECT_EQ(cellAt(2)->timeLabel()->text(), "Never expires");
  EXPECT_EQ(cellAt(4)->prohibitAuth()->text(), "No access");
  // The expiry is in microseconds and falls on midnight UTC. The text says 08:00, so it is written
  // in a zone eight hours ahead.
  EXPECT_EQ(cellAt(4)->timeLabel()->text(), "Until 2026-01-01 08:00");

  // Unfolding the inherited row: h + 216, the path under the action row.
  auto inherited = cellAt(3);
  // The height the path text needs at this width. It is measured rather than fixed, so the
  // expected sizes below are built on it.
  const float h = inherited->getOpenSize();
  EXPECT_GT(h, 0);
  A::tap(inherited->actionButton());
  settle();
  EXPECT_FLOAT_EQ(screen->visitorArr()[3]->cellHeight, h + 216);
  // The cell is fetched again because its row has changed height. The open card is the row less
  // 20, hence h + 196.
  inherited = cellAt(3);
  EXPECT_DOUBLE_EQ(inherited->bgView()->frame().height(), 196 + static_cast<double>(h));
  ASSERT_TRUE(inherited->pathLabel());
  EXPECT_EQ(inherited->pathLabel()->text(), std::string(SharingFixture::kPrefix) + "Alice/Documents");
  A::tap(inherited->actionButton());
  settle();
  EXPECT_EQ(screen->visitorArr()[3]->cellHeight, 206);
  EXPECT_FALSE(cellAt(3)->pathLabel());

  // Deleting a row takes it off the shown list only and enables Save.
  EXPECT_FALSE(screen->saveBtn()->isEnabled());
  // Row 1 is bob's ownership. It leaves `visitorArr`, while `originalVisitorArr` still holds the
  // five rows as they were loaded.
  A::tap(cellAt(1)->deleteButton());
  settle();
  EXPECT_EQ(screen->visitorArr().size(), 4u);
  EXPECT_EQ(screen->originalVisitorArr().size(), 5u);
  EXPECT_TRUE(screen->saveBtn()->isEnabled());
  // Leaving with Cancel stores nothing and asks nothing.
  A::tap(screen->cancelBtn());
  settle();
  EXPECT_FALSE(onStack(screen));
  EXPECT_TRUE(server().korp().requestsFor("/owner", "set").empty());
  EXPECT_TRUE(server().korp().requestsFor("/perm2", "set").empty());
}

// A cell as the screen makes it, laid out in a row of its entry's height.
std::shared_ptr<PXDSharelnternalLinkCell> laidOut(const std::shared_ptr<PXDShareInternalLinkModel>& m) {
  auto cell = PXDSharelnternalLinkCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "cell");
  cell->setTempDic(InternalLinkRules::fallbackTemplate());
  cell->setModel(m);
  // No table lays this cell out, so the frame and the layout are done by hand. The width of 400 is
  // not the card's: the pad test expects 301 from the same frame.
  cell->setFrame(ui::RectMake(0, 0, 400, 300));
  cell->layoutSubviews();
  return cell;
}

// Builds an entry without a server, so rights and the "new" mark can be combined freely. `inherit`
// decides whether it counts as inherited; the path to be shown is set separately below.
std::shared_ptr<PXDShareInternalLinkModel> entryOf(int owner, const std::string& id, int allow, int deny,
                                                   const std::string& inherit, int added = 0) {
  auto m = PXDShareInternalLinkModel::linkModelWithDict(ns::Dictionary{
      {"isOwner", owner}, {"accessorid", id}, {"name", "Org/Team/" + id}, {"inheritpath", inherit}, {"time", -1}});
  m->allowPerm = allow;
  m->prohibitPerm = deny;
  m->isNewAdded = added;
  // 15 + 60 = 75 characters, long enough for its measured height to depend on the width available,
  // which the pad test compares.
  m->transferInheritPath = std::string("corvane://link/") + std::string(60, 'x');
  return m;
}

// An inherited ownership gets a 156 card with the fold mark even when it is alice's own, whereas
// her direct ownership has a 126 card in the test above. Only a row added in this session casts a
// shadow.
TEST_F(InternalLinkScreen, CardsOnThePadAndTheMarkOfNewRows) {
  struct Case {
    const char* name;
    std::shared_ptr<PXDShareInternalLinkModel> entry;
    double card;
    bool remove, inheritance, shadow;
  };
  viewtest::usePad();
  for (const Case& c : std::vector<Case>{
           {"inherited owner", entryOf(1, "u-other", 0, 0, "gns://A"), 156, false, true, false},
           {"inherited own ownership", entryOf(1, alice, 0, 0, "gns://A"), 156, false, true, false},
           {"new visitor", entryOf(0, "u-new", 71, 0, "", 1), 156, true, false, true},
           {"no rights", entryOf(0, "u-none", 0, 0, ""), 156, true, false, false},
       }) {
    SCOPED_TRACE(c.name);
    auto cell = laidOut(c.entry);
    // The same width as on a phone 321 wide: 321 - 20 = 301. The path inside has 30 less, the 271
    // points named below.
    EXPECT_EQ(cell->bgView()->frame().width(), 301);
    EXPECT_EQ(cell->bgView()->frame().height(), c.card);
    EXPECT_EQ(cell->deleteButton() != nullptr, c.remove);
    EXPECT_EQ(cell->foldIndicator() != nullptr, c.inheritance);
    EXPECT_EQ(cell->bgView()->layer().shadowOpacity, c.shadow ? 0.5 : 0);
    EXPECT_EQ(cell->bgView()->layer().shadowColor == ui::Color::clearColor(), !c.shadow);
  }
  // The pad measures the path at the master pane's 271 points, as a phone
  // 321 wide does.
  const float pad = laidOut(entryOf(0, "u", 1, 0, "gns://A"))->getOpenSize();
  viewtest::usePhone(321, 667);
  EXPECT_FLOAT_EQ(laidOut(entryOf(0, "u", 1, 0, "gns://A"))->getOpenSize(), pad);
  // On a wider screen the path wraps into fewer lines, so the measured height must be smaller than
  // the pad's.
  viewtest::usePhone(800, 667);
  EXPECT_GT(pad, laidOut(entryOf(0, "u", 1, 0, "gns://A"))->getOpenSize());
  // Goes back to the default phone so that later tests do not inherit this size.
  viewtest::usePhone();
}

// ---------------------------------------------------------------- link text

TEST_F(InternalLinkScreen, ANonOwnerSeesTheLinkAndTheNoticeAndSendsNothing) {
  // The size picks the wording: -1 is a folder and 5 bytes make a file.
  for (const auto& [size, notice] : std::vector<std::pair<std::int64_t, std::string>>{
           {-1, "Permissions cannot be configured: you are not an owner of this folder."},
           {5, "Permissions cannot be configured: you are not an owner of this file."}}) {
    // Compared again after the screen has opened: someone who is not an owner must not cause a
    // single request.
    const std::size_t before = server().korp().requestCount();
    auto screen = open(recordOf("gns://L/F", "Lib", "Plan", size), "");
    EXPECT_EQ(screen->linkTextView()->text(), std::string(SharingFixture::kPrefix) + "Lib/Plan");
    EXPECT_TRUE(A::findOrNull(ui::ViewQuery::text(notice)));
    EXPECT_FALSE(screen->tableView());
    EXPECT_FALSE(screen->addVisitorBtn());
    EXPECT_FALSE(screen->saveBtn()->isEnabled());
    EXPECT_EQ(server().korp().requestCount(), before);
    stack->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(InternalLinkScreen, TheLinkTextComesFromTheTreeTheSearchRecordOrTheStoredPath) {
  // A prefix other than the fixture's shows that it is taken from the server's configuration.
  PXDData::sharedInstance()->setServerConfigDic(ns::Dictionary{{"internal_link_prefix", "corvane:"}});
  auto top = fixture.node("gns://", "records", -1);
  auto tree = fixture.node("gns://A/B/C", "File",
                           5, fixture.node("gns://A/B", "Dir", -1, fixture.node("gns://A", "Lib", -1, top)));
  // Here the parent hangs directly below the top, so the tree lacks the library's name. "Lib/Dir"
  // has to come from the search record's parent path, to which the entry's own name is added.
  auto found = fixture.node("gns://A/B/C", "File", 5, fixture.node("gns://A/B", "Dir", -1, top));
  auto search = treerecords::insert<SearchDocDetail>(fixture.context);
  search->setParentpath("gns://Lib/Dir");
  found->docDetail()->setSearchDocDetail(search);
  auto stored = fixture.node("gns://A/B/C", "File", 5);
  stored->docDetail()->setPath("gns://Lib/Dir/File");
  for (const auto& relation : {tree, found, stored}) {
    auto screen = open(relation, "");
    EXPECT_EQ(screen->linkTextView()->text(), "corvane:Lib/Dir/File");
    // The text on screen and the one built on request must agree for all three sources.
    EXPECT_EQ(screen->makeInterLink(), "corvane:Lib/Dir/File");
    stack->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(InternalLinkScreen, CopyingMarksThePasteboardAsTheApplicationsOwn) {
  auto screen = open(recordOf("gns://L/F", "Lib", "Plan", 5), "");
  ui::Pasteboard& pasteboard = ui::Pasteboard::generalPasteboard();
  // Puts something foreign on the pasteboard first, so the text found afterwards can only come
  // from the copy.
  pasteboard.setString("something else");
  A::tap(screen->linkCopyBtn());
  settle();
  EXPECT_EQ(pasteboard.string(), std::string(SharingFixture::kPrefix) + "Lib/Plan");
  // The store remembers the pasteboard's change count. As long as the two are equal, the content
  // is still the link the application put there; any later write raises the count and breaks the
  // match.
  EXPECT_EQ(PXDData::sharedInstance()->sInternalLinkPasteChangeCount().integerValue(), pasteboard.changeCount());
  EXPECT_EQ(notices.back(), "SharedLink copied|笑脸");

  // The text view's menu offers copy alone, and its copy is marked too.
  auto text = screen->linkTextView();
  EXPECT_TRUE(text->canPerformAction_withSender("copy:", nullptr));
  for (const char* action : {"cut:", "paste:", "select:", "selectAll:", "_share:"})
    EXPECT_FALSE(text->canPerformAction_withSender(action, nullptr)) << action;
  // This write makes the remembered count stale, so the menu's copy has to record a new one for
  // the check below to hold.
  pasteboard.setString("other");
  text->copy(nullptr);
  EXPECT_EQ(pasteboard.string(), std::string(SharingFixture::kPrefix) + "Lib/Plan");
  EXPECT_EQ(PXDData::sharedInstance()->sInternalLinkPasteChangeCount().integerValue(), pasteboard.changeCount());
}

// A folded link is 40 high with wide line spacing, so that one line shows. A tap narrows the
// spacing to 2 and fits the height to the text: 40 for a short name, 62 and 75 for the longer
// ones.
TEST_F(InternalLinkScreen, ATapExpandsTheLinkTextByItsLengthAndAnOverlayFoldsIt) {
  struct Case {
    std::string name;
    double expanded;
  };
  for (const Case& c : std::vector<Case>{{"Plan", 40},
                                          {std::string(40, 'a'), 62},
                                          {std::string(150, 'b'), 75}}) {
    SCOPED_TRACE(c.expanded);
    auto screen = open(recordOf("gns://L/F", "Lib", c.name, 5), "");
    auto text = screen->linkTextView();
    EXPECT_EQ(text->frame().height(), 40);
    EXPECT_EQ(text->lineSpacing(), 20);
    A::tap(text);
    settle();
    EXPECT_EQ(text->frame().height(), c.expanded);
    EXPECT_EQ(text->lineSpacing(), 2);
    EXPECT_FALSE(text->isEditable());
    // The copy button grows along with the text and stays 14 higher: 54, 76 and 89 in the three
    // cases.
    EXPECT_EQ(screen->linkCopyBtn()->frame().height(), c.expanded + 14);
    ASSERT_TRUE(screen->navFrontView());
    // While the text is open, overlays cover the navigation bar and the table. Tapping one folds
    // the text, makes it editable again and removes both.
    A::tap(screen->navFrontView());
    settle();
    EXPECT_EQ(text->frame().height(), 40);
    EXPECT_EQ(text->lineSpacing(), 20);
    EXPECT_TRUE(text->isEditable());
    EXPECT_FALSE(screen->navFrontView());
    EXPECT_FALSE(screen->tableFrontView());
    stack->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(InternalLinkScreen, TheAddRowOpensThePickerWhoseBarHandsTheChosenVisitorsBack) {
  const auto folder = org().addFolder(library, "Picker");
  org().setOwners(folder.docid, {{alice, ""}});
  auto screen = load(recordOf(folder.docid, "Alice", folder.name, -1));
  // The swipe back is the screen's to allow: it is above the stack's root.
  auto swipe = stack->interactivePopGestureRecognizer();
  ASSERT_TRUE(swipe);
  // The cast turns the screen's pointer into one to its delegate base. The two can differ in
  // address when a class has several bases, so raw pointers of different types must not be
  // compared.
  EXPECT_EQ(swipe->delegate().lock().get(), static_cast<ui::GestureRecognizerDelegate*>(screen.get()));
  EXPECT_TRUE(screen->gestureRecognizerShouldBegin(*swipe));
  const std::size_t before = screen->visitorArr().size();
  ASSERT_TRUE(screen->addVisitorBtn());
  A::tap(screen->addVisitorBtn());
  settle();
  auto picker = std::dynamic_pointer_cast<PXDAddVisitorController>(stack->topViewController());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->titleString(), "Add visitors");
  // The bar is a shared object, so it has to know which screen the chosen visitors go back to.
  auto bar = PXDAddVisitorTool::shareManger();
  EXPECT_EQ(bar->rootVC(), screen);
  ASSERT_TRUE(bar->toolbarView());
  EXPECT_TRUE(bar->toolbarView()->superview());
  // The visitor is handed to the bar directly instead of being tapped in the picker's list; OK
  // then passes him on and returns to the screen.
  bar->chooseOneVisitor(chosen(bob, "Bob", "user"));
  A::tap(bar->okBtn());
  settle();
  EXPECT_EQ(stack->topViewController(), screen);
  ASSERT_EQ(screen->visitorArr().size(), before + 1);
  EXPECT_TRUE(std::any_of(screen->visitorArr().begin(), screen->visitorArr().end(),
                          [&](const auto& row) { return row->accessorid.stringValue() == bob; }));
  EXPECT_TRUE(screen->saveBtn()->isEnabled());
  EXPECT_FALSE(bar->toolbarView() && bar->toolbarView()->superview()) << "the bar is gone once the screen is back";
}

}  // namespace
