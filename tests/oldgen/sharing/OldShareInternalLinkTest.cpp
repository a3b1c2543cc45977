// The old internal-link screen against the old local server: the four-step
// load and the rows it makes, the link text and its field, the non-owner
// notice, chosen visitors by the old expiry rule, and the save (permission
// entries, then owners, then the review notice).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/AnswerFaults.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/screens/sharing/KMInernalLinkPermSettingController.h"
#include "oldgen/screens/sharing/KMShareInternalLinkController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/sharing/OldInternalLinkScreenTest.h"

namespace {

using A = ui::Automation;
using Screen = std::shared_ptr<KMShareInternalLinkController>;
using corvane::test::OrgPermission;

// Shared by the tests of the screen: a server with known users, folder and library, helpers that
// open or load the screen, and helpers that save and read what was sent. The screen is driven
// through its real controller on the navigation stack.
class OldShareInternalLink : public OldInternalLinkScreenTest {
 protected:
  static constexpr const char* kPrefix = "corvane-old://link/";

  void SetUp() override {
    OldInternalLinkScreenTest::SetUp();
    // The screen takes the start of its link from this server setting, so it is in the store
    // before any screen opens; the expected links are built from the same constant.
    fixture.store().setServerConfigDic(ns::Dictionary{{"internal_link_prefix", kPrefix}});
    alice = org().userByAccount("alice")->id;
    bob = org().userByAccount("bob")->id;
    for (const auto& d : org().departments()) departments[d.name] = d.id;
    folder = fixture.docid("Alice/Documents");
    // The folder's parent serves as the source of inherited owners and entries; an empty source
    // stands for one set on the folder itself.
    library = org().entryAtNamePath("Alice/Documents")->parentDocid;
    // The alert is shared by the whole process, so it is emptied at both ends and no test sees one
    // from another.
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
  }
  void TearDown() override {
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    OldInternalLinkScreenTest::TearDown();
  }
  corvane::test::Organisation& org() { return fixture.corvane().organisation(); }
  static std::string text(std::string_view key) {
    return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
  }

  // A record as the old browser holds it: below the nameless root "/", the
  // library, then each name down to the entry.
  std::shared_ptr<DocRelation> recordOf(const std::string& docid, const std::vector<std::string>& names,
                                        std::int64_t size) {
    auto context = fixture.store().coreDataOperator()->managedObjectContext();
    auto at = treerecords::node(context, "/", "", -1, nullptr);
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
      at = treerecords::node(context, "gns://level" + std::to_string(i), names[i], -1, at);
    return treerecords::node(context, docid, names.back(), size, at);
  }
  // `mine`: the user's-documents flag its opener gives it.
  Screen open(const std::shared_ptr<DocRelation>& relation, bool owner = true, bool mine = false) {
    // A test may open several screens in turn. Going back to the root first keeps an earlier
    // screen off the stack, so onStack answers for the current one.
    if (stack->viewControllers().size() > 1) stack->popToRootViewControllerAnimated(false);
    auto screen = KMShareInternalLinkController::initWithDocRelation(relation);
    // Both flags are set before the push, because the screen decides on loading or on the
    // non-owner notice once it comes up.
    screen->setIsOwner(owner);
    screen->setIsMyDocument(mine);
    stack->pushViewController_animated(screen, true);
    settle();
    return screen;
  }
  // Opened as an owner of the documents folder and loaded to the end.
  Screen load(bool mine = false) {
    auto screen = open(recordOf(folder, {"Alice", "Documents"}, -1), true, mine);
    ns::RunLoop::main().runUntil([&] { return screen->tableView() != nullptr; });
    // The document type is asked beside the list and may answer after it.
    ns::RunLoop::main().runUntilIdle();
    settle();
    return screen;
  }
  // An ASSERT ends only this helper, not the test that called it, so callers check the outcome
  // themselves through onStack or the requests sent.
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
  // Gives the body of the latest such call, or a null value when there was none, so a missing
  // request fails the caller's isArray check instead of reading past an empty list.
  ns::Value lastBody(const std::string& resource, const std::string& method) {
    auto calls = fixture.korp().requestsFor(resource, method);
    return calls.empty() ? ns::Value() : calls.back().json;
  }
  // The form in which a picked visitor reaches the screen; the id goes under "depid" for a user as
  // well as for a department.
  static ns::Value chosen(const std::string& id, const std::string& name, const std::string& type) {
    return ns::Dictionary{{"depid", id}, {"name", name}, {"type", type}};
  }

  std::string alice, bob, folder, library;
  std::map<std::string, std::string> departments;
};

// Two owners and four entries go in and four rows come out: alice, bob with his entry's bits 7 and
// 32, Sales by its own entry, and Sales by the library's. The key of a row is thus the accessor
// together with the source, which keeps the two Sales entries apart.
TEST_F(OldShareInternalLink, TheLoadMergesOwnersAndEntriesOfOneSourceIntoOneRow) {
  org().setOwners(folder, {{alice, ""}, {bob, ""}});
  org().setPermissions(folder,
                       {OrgPermission{bob, "user", 7, 32, -1, ""},
                        OrgPermission{departments["Sales"], "department", 3, 16, 1700000000000000, ""},
                        OrgPermission{departments["Sales"], "department", 1, 0, -1, library},
                        OrgPermission{"c-1", "contact", 1, 0, -1, ""}},
                       true);
  auto screen = load();
  // The values are copied into plain fields first, so a failed comparison prints simple numbers
  // and strings.
  struct Row { std::string id; int owner, allow, deny; std::string inherit; float height; };
  std::vector<Row> rows;
  for (const auto& r : screen->visitorArr())
    rows.push_back({r->accessorid.stringValue(), static_cast<int>(r->isOwner.integerValue()),
                    static_cast<int>(r->allowPerm.integerValue()), static_cast<int>(r->prohibitPerm.integerValue()),
                    r->inheritpath.stringValue(), r->cellHeight});
  const std::string sales = departments["Sales"];
  ASSERT_EQ(rows.size(), 4u);
  // The owners first, bob's entries on his owner row; the department's two
  // sources two rows; the contact not at all.
  EXPECT_EQ(rows[0].id, alice);
  EXPECT_EQ(rows[0].height, 146);
  EXPECT_EQ(rows[1].id, bob);
  EXPECT_EQ(rows[1].owner, 1);
  EXPECT_EQ(rows[1].allow, 7);
  EXPECT_EQ(rows[1].deny, 32);
  EXPECT_EQ(rows[2].id, sales);
  EXPECT_EQ(rows[2].allow, 3);
  EXPECT_EQ(rows[2].deny, 16);
  EXPECT_EQ(rows[2].height, 206);
  EXPECT_EQ(rows[3].id, sales);
  EXPECT_EQ(rows[3].inherit, library);
  // The inherited source, a docid in the answer, is shown as a link to the library: the prefix and
  // then "Alice".
  EXPECT_EQ(screen->visitorArr()[3]->transferInheritPath.stringValue(), std::string(kPrefix) + "Alice");
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);
  // The template as the server holds it, the document type from its answer.
  EXPECT_EQ(screen->templateDic()->get("defaultperm").integerValue(), org().internalLinkTemplate().defaultperm);
  // load gave the screen false, so true can only have come from the document type's answer.
  EXPECT_TRUE(screen->isMyDocument());
  EXPECT_FALSE(screen->hud()->superview());
}

// The document type sets the user's-documents flag only from a 200 that
// names it, "userdoc" or any other type; whatever else comes leaves the flag
// the screen was given and tells nothing.
TEST_F(OldShareInternalLink, OnlyA200NamingTheDocumentTypeSetsTheFlagAndNothingIsTold) {
  org().setOwners(folder, {{alice, ""}});
  constexpr const char* kJSON = "application/json";
  // given is the flag before the load and expected the one after it. They are chosen so that a
  // mistake shows: "userdoc" starts from false, while the rest start from true, and the customdoc
  // bodies under 500 and 201 would turn the flag off if the status were not looked at.
  const struct Case {
    const char* what;
    int status;
    const char* type;
    const char* body;
    bool given;
    bool expected;
  } cases[] = {
      {"the user's documents", 200, kJSON, R"({"doctype":"userdoc"})", false, true},
      {"another library's type", 200, kJSON, R"({"doctype":"customdoc"})", true, false},
      {"a type that is no text", 200, kJSON, R"({"doctype":5})", true, false},
      {"a null type", 200, kJSON, R"({"doctype":null})", true, true},
      {"no type", 200, kJSON, "{}", true, true},
      {"no body", 200, kJSON, "", true, true},
      {"a page", 200, "text/html", "<!DOCTYPE html><html><body>portal</body></html>", true, true},
      {"the server's error object", 200, kJSON, R"({"errcode":404006,"errmsg":"gone"})", true, true},
      {"an error status", 500, kJSON, R"({"errcode":500001,"errmsg":"busy","doctype":"customdoc"})", true, true},
      {"a type under 201", 201, kJSON, R"({"doctype":"customdoc"})", true, true},
  };
  const auto told = [&] {
    std::size_t n = 0;
    // rfind with position 0 matches only at the start of the line, so this counts alerts, notices
    // and boxes and passes over the other recorded calls.
    for (const auto& call : fixture.recorder().recorded())
      if (call.rfind("alert:", 0) == 0 || call.rfind("notice:", 0) == 0 || call.rfind("box:", 0) == 0) ++n;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The handler refers to c, which lives in the array until the test ends, and each turn puts a
    // new handler on the route.
    fixture.korp().on("/entrydoc", "getdoctype", [&c](const corvane::test::ServerRequest&,
                                                       corvane::test::ServerResponse& out) {
      out.text(c.body, c.type, c.status);
    });
    // Requests and messages pile up over the turns, so both are counted before the load and
    // compared as a difference.
    const std::size_t asked = fixture.korp().requestsFor("/entrydoc", "getdoctype").size();
    const std::size_t toldBefore = told();
    auto screen = load(c.given);
    EXPECT_EQ(fixture.korp().requestsFor("/entrydoc", "getdoctype").size(), asked + 1);
    EXPECT_EQ(screen->isMyDocument(), c.expected);
    EXPECT_EQ(told(), toldBefore);
    ASSERT_TRUE(screen->tableView()) << "the load goes on";
  }
}

// The two failures differ in weight: without a template the load goes on with built-in rights,
// while without the owners it ends before the entries are asked for.
TEST_F(OldShareInternalLink, AFailedTemplateGivesTheFallbackAndAFailedOwnerListStopsTheLoad) {
  org().setOwners(folder, {{alice, ""}});
  fixture.korp().failWith("/perm1", "getinternallinktemplate", 500, ns::Value(ns::Dictionary{{"errcode", 500000}}));
  auto screen = load();
  EXPECT_EQ(*screen->templateDic(), InternalLinkRules::fallbackTemplate());

  // The template's fault is taken away first, so the stop that follows can be due only to the
  // owners.
  fixture.korp().clearFaults();
  fixture.korp().failWith("/owner", "get", 403, ns::Value(ns::Dictionary{{"errcode", 403002}, {"errmsg", "no"}}));
  const std::size_t permissionReads = fixture.korp().requestsFor("/perm1", "get").size();
  auto stopped = open(recordOf(folder, {"Alice", "Documents"}, -1));
  ASSERT_TRUE(stopped->hud());
  // A stopped load makes no table to wait for; the progress view leaving its parent is the sign
  // that it has ended.
  ns::RunLoop::main().runUntil([&] { return !stopped->hud()->superview(); });
  settle();
  // The count is unchanged, which shows the order of the load: owners come before permission
  // entries, and their failure keeps the next request from being sent.
  EXPECT_EQ(fixture.korp().requestsFor("/perm1", "get").size(), permissionReads);
  EXPECT_FALSE(stopped->tableView());
  EXPECT_FALSE(stopped->addVisitorBtn());
  EXPECT_FALSE(stopped->saveBtn()->isEnabled());
}

// A template or a list answered 200 without what it names is none: the
// template gives way to the default one, whose entries the server takes; a
// list stops the load and is told by its request's check.
TEST_F(OldShareInternalLink, AnAnswer200WithoutTheTemplateOrTheListIsNeverTakenForOne) {
  org().setOwners(folder, {{alice, ""}});
  // The route's row is looked up once and each fault laid on it in turn.
  const corvane::test::RouteRule templateRoute = fixture.korp().routeRow("/perm1", "getinternallinktemplate");
  auto toldNow = [&] {
    std::vector<std::string> told;
    for (const auto& call : fixture.recorder().recorded())
      if (call.rfind("alert:", 0) == 0 || call.rfind("notice:", 0) == 0 || call.rfind("box:", 0) == 0)
        told.push_back(call);
    return told;
  };
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(std::string("template ") + body.stem);
    // Every turn saves an entry for bob. It must be gone before the next load, or bob would
    // already have a row, choosing him would add nothing and the save button would stay off.
    org().setPermissions(folder, {}, true);
    fixture.korp().faultRoute(templateRoute, body.fault);
    auto screen = load();
    // The fault goes before the save, so the entry meets the server's ordinary answer and the test
    // learns whether the default rights are accepted.
    fixture.korp().clearFaults();
    EXPECT_EQ(*screen->templateDic(), InternalLinkRules::fallbackTemplate());
    screen->setPermWithSelected({chosen(bob, "Bob", "user")});
    // Only messages told during the save count from here on.
    fixture.recorder().calls.clear();
    save(screen);
    EXPECT_FALSE(onStack(screen));
    EXPECT_TRUE(toldNow().empty());
    bool held = false;
    // The proof is taken from the server's own list: an entry for bob whose allowed bits equal the
    // fallback's default right.
    for (const auto& p : org().permissions(folder))
      held = held || (p.accessorid == bob && p.allowvalue == InternalLinkRules::fallbackTemplate()["defaultperm"].integerValue());
    EXPECT_TRUE(held) << "bob's entry with the default template's rights";
  }

  for (const char* resource : {"/owner", "/perm1"}) {
    const corvane::test::RouteRule route = fixture.korp().routeRow(resource, "get");
    for (const auto& body : corvane::test::bodiesOf200()) {
      SCOPED_TRACE(std::string(resource) + " " + body.stem);
      // With the requests cleared, the counts below can be exact: 0 or 1 for this one opening.
      fixture.korp().clearRequests();
      fixture.recorder().calls.clear();
      fixture.korp().faultRoute(route, body.fault);
      auto stopped = open(recordOf(folder, {"Alice", "Documents"}, -1));
      ASSERT_TRUE(stopped->hud());
      ns::RunLoop::main().runUntil([&] { return !stopped->hud()->superview(); });
      settle();
      fixture.korp().clearFaults();
      const std::vector<std::string> told = toldNow();
      // Two of the bodies hold an errcode and are told by that code's own text; the others can
      // only be told as a bad answer.
      const bool errcode = body.fault == corvane::test::AnswerFault::ErrcodeWithOK ||
                           body.fault == corvane::test::AnswerFault::NoSuchFileWithOK;
      // The owner list is the lenient one: apart from an errcode or a body that does not end, an
      // answer with bytes in it lets the load go on with no owners. The permission list has no
      // such case, so it falls through to the checks of a stopped load.
      if (std::string(resource) == "/owner" && !errcode && body.fault != corvane::test::AnswerFault::Endless) {
        // The owners' answer with a body names no owners and the permission
        // entries are read all the same; without a body the load ends.
        const bool withBody = body.fault != corvane::test::AnswerFault::EmptyBody;
        EXPECT_EQ(stopped->tableView() != nullptr, withBody);
        // The message is built only when the check fails, which is when told has a first element.
        EXPECT_TRUE(told.empty()) << told.front();
        EXPECT_EQ(fixture.korp().requestsFor("/perm1", "get").size(), withBody ? 1u : 0u);
        continue;
      }
      EXPECT_FALSE(stopped->tableView());
      EXPECT_FALSE(stopped->saveBtn()->isEnabled());
      ASSERT_EQ(told.size(), 1u) << "the list's check tells it once";
      // The expected text speaks of the server's state. The next check rules out the connection
      // text, because an answer did arrive.
      if (!errcode) EXPECT_NE(told[0].find("服务器状态异常，请稍后重试"), std::string::npos) << told[0];
      EXPECT_EQ(told[0].find("无法连接服务器"), std::string::npos) << told[0];
      if (std::string(resource) == "/owner") EXPECT_TRUE(fixture.korp().requestsFor("/perm1", "get").empty());
    }
  }
}

TEST_F(OldShareInternalLink, TheLinkNamesTheEntryFromItsLibraryAndItsFieldExpandsByTheText) {
  // The nameless root leaves no mark in the link: "L", "A" and "F" under it give the prefix and
  // "L/A/F". The controller's answer and the text in the field are compared apart, as either could
  // go wrong alone.
  for (const auto& [names, path] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"L", "A", "F"}, "L/A/F"}, {{"L", "F"}, "L/F"}}) {
    auto screen = open(recordOf("gns://entry", names, 5), false);
    EXPECT_EQ(screen->makeInterLink(), kPrefix + path);
    EXPECT_EQ(screen->linkTextView()->text(), kPrefix + path);
  }
  // The samples take a short, a middle and a long text: 45 gives 40, the height the closed field
  // has below, 80 gives 62 and 120 gives 75.
  for (const auto& [needed, shown] : std::vector<std::pair<double, double>>{{45, 40}, {80, 62}, {120, 75}})
    EXPECT_EQ(InternalLinkRules::expandedLinkFieldHeight(needed), shown) << needed;

  // A name of 150 letters makes the link wrap, so the open field needs more than one line.
  auto screen = open(recordOf(folder, {"Alice", std::string(150, 'n')}, -1), false);
  auto& field = *screen->linkTextView();
  // Measured at the field's present width with no limit on height, and before the tap, since the
  // tap changes the frame.
  const double needed = field.sizeThatFits({field.frame().width(), ui::kTextUnlimited}).height;
  // The answer is true and the field grows, yet it stays closed to typing: a tap is used to show
  // the whole link, not to edit it.
  EXPECT_TRUE(screen->textViewShouldBeginEditing(field));
  settle();
  EXPECT_EQ(field.frame().height(), InternalLinkRules::expandedLinkFieldHeight(needed));
  EXPECT_FALSE(field.isEditable());
  // While the field is open a view lies over the table to catch the tap that closes it; closing
  // takes the view away again.
  ASSERT_TRUE(screen->tableFrontView());
  A::tap(screen->tableFrontView());
  settle();
  EXPECT_EQ(field.frame().height(), 40);
  EXPECT_FALSE(screen->tableFrontView());
}

// An owner the answer lists twice (here and by a folder above) is two owner
// rows, in the answer's order: the old screen keeps every owner entry.
TEST_F(OldShareInternalLink, EachOwnerEntryOfTheAnswerIsARowInItsOrder) {
  // Bob is listed for the folder itself and again for the library, with alice between them, so
  // both a merge of his two rows and a sort would show.
  org().setOwners(folder, {{bob, ""}, {alice, library}, {bob, library}});
  auto screen = load();
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& r : screen->visitorArr()) {
    EXPECT_EQ(r->isOwner.integerValue(), 1);
    rows.emplace_back(r->accessorid.stringValue(), r->inheritpath.stringValue());
  }
  const std::vector<std::pair<std::string, std::string>> answered{{bob, ""}, {alice, library}, {bob, library}};
  // Comparing the whole list tests number, order and source at once.
  EXPECT_EQ(rows, answered);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
}

// An entry without a parent (a search hit) takes its folders from its
// search record's parent path when that has two parts, and its own name
// ends the link either way.
TEST_F(OldShareInternalLink, TheLinkOfAnEntryWithoutAParentEndsWithItsName) {
  // The parent path is split at "//". "X//A/B" has two parts and the second gives the folders, so
  // the link ends in "A/B/F.txt"; "A/B" has one part, gives no folders, and leaves "F.txt".
  struct Case {
    const char* what;
    std::optional<std::string> parentpath;
    std::string link;
  } cases[] = {
      {"a two-part parent path", "X//A/B", "A/B/F.txt"},
      {"a parent path of one part", "A/B", "F.txt"},
      {"no search record", std::nullopt, "F.txt"},
  };
  auto context = fixture.store().coreDataOperator()->managedObjectContext();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The null parent is what makes this a hit without a place in the tree: there is no chain to
    // walk up for names.
    auto hit = treerecords::node(context, "gns://A1/B2/F3", "F.txt", 5, nullptr);
    // With nullopt no search record is attached at all, which is a different case from a record
    // whose path is too short.
    if (c.parentpath) {
      auto search = treerecords::insert<SearchDocDetail>(context);
      search->setParentpath(*c.parentpath);
      hit->docDetail()->setSearchDocDetail(search);
    }
    auto screen = open(hit, false);
    EXPECT_EQ(screen->makeInterLink(), kPrefix + c.link);
    EXPECT_EQ(screen->linkTextView()->text(), kPrefix + c.link);
  }
}

TEST_F(OldShareInternalLink, ANonOwnerSeesTheNoticeOfItsKindAndSendsNothing) {
  // The size alone tells the kind: -1 is a folder and gets the folder's sentence, 5 is a file and
  // gets the file's.
  for (const auto& [size, key] : std::vector<std::pair<std::int64_t, const char*>>{
           {-1, "无法执行权限配置，您没有该文件夹的所有者权限"}, {5, "无法执行权限配置，您没有该文件的所有者权限"}}) {
    // The count takes in every request, so equality afterwards means that the screen asked nothing
    // of the server, not even the template or the document type.
    const std::size_t before = fixture.korp().requestCount();
    auto screen = open(recordOf(folder, {"Alice", "Documents"}, size), false);
    EXPECT_TRUE(A::findOrNull(ui::ViewQuery::text(text(key))));
    EXPECT_FALSE(screen->tableView());
    EXPECT_FALSE(screen->saveBtn()->isEnabled());
    EXPECT_EQ(fixture.korp().requestCount(), before);
  }
}

TEST_F(OldShareInternalLink, ChosenVisitorsComeOnTopByTheOldExpiryUnlessAlreadyThere) {
  auto t = org().internalLinkTemplate();
  // The template's limit of 45 days is there as a contrast: the expiry checked below is thirty
  // days, so the template's number must not have been used.
  t.limitexpiredays = true;
  t.allowexpiredays = 45;
  org().setInternalLinkTemplate(t);
  org().setOwners(folder, {{alice, ""}});
  org().setPermissions(folder, {OrgPermission{bob, "user", 1, 0, -1, ""}}, true);
  auto screen = load();
  ASSERT_EQ(screen->visitorArr().size(), 2u);
  // Oneself while an owner row is listed, and bob's own row: nothing added.
  screen->setPermWithSelected({chosen(alice, "Alice", "user"), chosen(bob, "Bob", "user")});
  EXPECT_EQ(screen->visitorArr().size(), 2u);
  EXPECT_FALSE(screen->saveBtn()->isEnabled());

  // Moving the clock by part of a second lets the time carry a fraction, so an expiry that was not
  // cut to whole seconds can show up.
  ns::Clock::advance(0.75);
  // The seconds are read before and after the call. The expiry must lie between the two plus
  // thirty days, so a second passing in between does no harm.
  const double before = std::trunc(ns::Date::date().timeIntervalSince1970());
  screen->setPermWithSelected({chosen(departments["Sales"], "Corvane/Sales", "department"),
                               chosen(departments["Engineering"], "Corvane/Engineering", "department")});
  const double after = std::trunc(ns::Date::date().timeIntervalSince1970());
  ASSERT_EQ(screen->visitorArr().size(), 4u);
  // Each visitor is put on top in turn, so the last one chosen, Engineering, stands first and
  // Sales second.
  EXPECT_EQ(screen->visitorArr()[0]->accessorid.stringValue(), departments["Engineering"]);
  EXPECT_EQ(screen->visitorArr()[1]->accessorid.stringValue(), departments["Sales"]);
  EXPECT_TRUE(screen->saveBtn()->isEnabled());
  const auto& added = *screen->visitorArr()[0];
  EXPECT_EQ(added.allowPerm.integerValue(), t.defaultperm);
  EXPECT_EQ(added.isNewAdded.integerValue(), 1);
  // Thirty days ahead in whole seconds, not moved to 23:59.
  const std::int64_t end = added.time.integerValue();
  EXPECT_EQ(end % 1000000, 0);
  EXPECT_GE(end, static_cast<std::int64_t>(before + 30 * 86400.0) * 1000000);
  EXPECT_LE(end, static_cast<std::int64_t>(after + 30 * 86400.0) * 1000000);
}

// The rows hold three kinds at once: owners, one of them with an entry of his own, a department
// with both allowed and denied bits, and a visitor added just now. One save must sort them into
// two requests.
TEST_F(OldShareInternalLink, TheSaveSendsEntriesThenOwnersInTheirForms) {
  org().setOwners(folder, {{alice, ""}, {bob, ""}});
  org().setPermissions(folder,
                       {OrgPermission{bob, "user", 7, 0, -1, ""},
                        OrgPermission{departments["Sales"], "department", 7, 32, -1, ""}},
                       true);
  auto screen = load();
  screen->setPermWithSelected({chosen(departments["Engineering"], "Corvane/Engineering", "department")});
  save(screen);
  const ns::Value perms = lastBody("/perm1", "set");
  ASSERT_TRUE(perms["permconfigs"].isArray());
  std::vector<std::string> sent;
  // Each entry is flattened to id, sign and bits, so one list comparison covers content and order.
  // The Sales row with 7 allowed and 32 denied turns into two entries, "+7" and "-32".
  for (const auto& e : perms["permconfigs"].array())
    sent.push_back(e["accessorid"].stringValue() + (e["isallowed"].boolValue() ? "+" : "-") +
                   std::to_string(e["permvalue"].integerValue()));
  // The owner row's bits are not sent; allow goes before deny.
  EXPECT_EQ(sent, (std::vector<std::string>{departments["Engineering"] + "+" + std::to_string(
                                                 org().internalLinkTemplate().defaultperm),
                                             departments["Sales"] + "+7", departments["Sales"] + "-32"}));
  const ns::Value owners = lastBody("/owner", "set");
  // Both owners go in the second request in the order of their rows, though neither was changed:
  // the whole list is sent.
  ASSERT_EQ(owners["userconfigs"].array().size(), 2u);
  EXPECT_EQ(owners["userconfigs"][0]["userid"].stringValue(), alice);
  EXPECT_EQ(owners["userconfigs"][1]["userid"].stringValue(), bob);
  EXPECT_FALSE(onStack(screen));

  // With every visitor row deleted the empty list is still sent.
  screen = load();
  // The two owners hold rows 0 and 1, so the visitors start at row 2. Each delete moves the next
  // one up to that place, and the loop ends when only the owners are left.
  while (screen->visitorArr().size() > 2) {
    // The cell is asked of the screen's own data source method, so it exists whether or not the
    // table has that row in view.
    auto cell = std::dynamic_pointer_cast<KMSharelnternalLinkCell>(
        screen->tableView_cellForRowAtIndexPath(*screen->tableView(), ui::IndexPath(0, 2)));
    screen->deleteVisitorWithIndex(cell);
  }
  const std::size_t writes = fixture.korp().requestsFor("/perm1", "set").size();
  save(screen);
  ASSERT_EQ(fixture.korp().requestsFor("/perm1", "set").size(), writes + 1);
  // An empty array and a missing key are told apart here. The array must be there, since it is
  // what makes the server drop the entries it holds.
  EXPECT_TRUE(lastBody("/perm1", "set")["permconfigs"].isArray());
  EXPECT_TRUE(lastBody("/perm1", "set")["permconfigs"].array().empty());
  EXPECT_TRUE(org().permissions(folder).empty());
}

// Either save answered 200: "{}" is stored (no review) and the save goes
// on, the screen closing; one without a body is not stored, nothing told,
// the screen staying; the server's error object or a page in its place is
// the save's failure, told once. The owners follow only a stored save.
TEST_F(OldShareInternalLink, ASaveAnswered200IsStoredByAnyObjectAndNotWithoutABody) {
  using corvane::test::AnswerFault;
  org().setOwners(folder, {{alice, ""}});
  // The fault is laid on the first write and then on the second, so each step's own handling of an
  // odd answer is seen.
  for (const char* resource : {"/perm1", "/owner"}) {
    const corvane::test::RouteRule route = fixture.korp().routeRow(resource, "set");
    for (const auto& body : corvane::test::bodiesOf200()) {
      SCOPED_TRACE(std::string(resource) + " " + body.stem);
      // Only the empty object counts as stored, and only the empty body fails without a word;
      // every other body is told once.
      const bool stored = body.fault == AnswerFault::EmptyObject;
      const bool silent = stored || body.fault == AnswerFault::EmptyBody;
      // When the owner write is the faulty one, the entries before it were stored, so bob must be
      // taken off again for the next turn to be able to add him.
      org().setPermissions(folder, {}, true);
      auto screen = load();
      screen->setPermWithSelected({chosen(bob, "Bob", "user")});
      // Cleared after the load, so the owner writes counted below are those of this save alone.
      fixture.korp().clearRequests();
      fixture.recorder().calls.clear();
      fixture.korp().faultRoute(route, body.fault);
      save(screen);
      fixture.korp().clearFaults();
      EXPECT_EQ(onStack(screen), !stored);
      EXPECT_FALSE(screen->isNeedReview());
      std::size_t told = 0;
      for (const auto& call : fixture.recorder().recorded())
        if (call.rfind("alert:", 0) == 0 || call.rfind("notice:", 0) == 0 || call.rfind("box:", 0) == 0) ++told;
      EXPECT_EQ(told, silent ? 0u : 1u) << testing::PrintToString(fixture.recorder().recorded());
      // Checked only with the fault on the entries. With the fault on the owner write, that
      // request is the one being answered and its count says nothing about the order.
      if (std::string(resource) == "/perm1")
        EXPECT_EQ(fixture.korp().requestsFor("/owner", "set").size(), stored ? 1u : 0u);
    }
  }
}

// Three saves in turn: one that goes to review, one whose owner step is refused and one whose
// entries are refused. They show how far each gets and that the screen stays open for the user in
// all three, in the first only until the notice is answered.
TEST_F(OldShareInternalLink, AReviewedSaveShowsTheNoticeAndARefusedOneKeepsTheOwnersUnsent) {
  org().setOwners(folder, {{alice, ""}});
  org().setSharingNeedsReview(true);
  auto screen = load();
  screen->setPermWithSelected({chosen(bob, "Bob", "user")});
  save(screen);
  ns::RunLoop::main().drain();
  // Read from the shared holder, where the screen puts the notice; the drain above lets it get
  // there.
  auto alert = SingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message().value_or(""), text("您的共享已提交审核，请登录Web客户端\"共享申请\"中查看"));
  EXPECT_TRUE(screen->isNeedReview());
  // The save has gone through, yet the screen waits behind the notice; the button picked next is
  // what closes it.
  EXPECT_TRUE(onStack(screen));
  ui::ListAutomation::pickAlertButton(text("好"));
  settle();
  EXPECT_FALSE(onStack(screen));

  // Review and the old alert are both put back, so the refusals below are not mixed with a review
  // notice.
  org().setSharingNeedsReview(false);
  SingleAlertView::sharedAlertView()->setAlert(nullptr);
  // A refused owner step: the entries stay stored, the screen open.
  fixture.korp().failWith("/owner", "set", 403, ns::Value(ns::Dictionary{{"errcode", 403003}, {"errmsg", "no"}}));
  screen = load();
  screen->setPermWithSelected({chosen(bob, "Bob", "user")});
  save(screen);
  // The two steps are not undone together: the entries were stored by the first request before the
  // second was refused.
  ASSERT_EQ(org().permissions(folder).size(), 1u);
  EXPECT_EQ(org().permissions(folder)[0].accessorid, bob);
  EXPECT_TRUE(onStack(screen));
  EXPECT_FALSE(screen->hud()->superview());

  fixture.korp().clearFaults();
  // Bob's stored entry is removed, so choosing him adds a row once more and turns the save button
  // on.
  org().setPermissions(folder, {}, true);
  fixture.korp().failWith("/perm1", "set", 403, ns::Value(ns::Dictionary{{"errcode", 403003}, {"errmsg", "no"}}));
  const std::size_t ownerWrites = fixture.korp().requestsFor("/owner", "set").size();
  screen = load();
  screen->setPermWithSelected({chosen(bob, "Bob", "user")});
  save(screen);
  // The count stays the same, so the refused entries kept the owner request from being sent.
  EXPECT_EQ(fixture.korp().requestsFor("/owner", "set").size(), ownerWrites);
  EXPECT_TRUE(onStack(screen));
  EXPECT_FALSE(screen->hud()->superview());
  // Alice and the newly added bob are still listed: a refused save does not lose the user's
  // changes.
  EXPECT_EQ(screen->visitorArr().size(), 2u);
}

TEST_F(OldShareInternalLink, ARowsDetailsEditTheRowAndItsDeleteTakesItOff) {
  org().setOwners(folder, {{alice, ""}});
  org().setPermissions(folder, {OrgPermission{bob, "user", 7, 0, -1, ""}}, true);
  auto screen = load();
  ASSERT_EQ(screen->visitorArr().size(), 2u);
  // Cells are looked up by row on each use and not kept, because an edit may give the table new
  // ones.
  auto cellOf = [&](std::int64_t row) {
    return std::dynamic_pointer_cast<KMSharelnternalLinkCell>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
  };
  auto bobCell = cellOf(1);
  ASSERT_TRUE(bobCell && bobCell->actionButton());
  A::tap(bobCell->actionButton());
  settle();
  auto settings = std::dynamic_pointer_cast<KMInernalLinkPermSettingController>(stack->topViewController());
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->model()->accessorid.stringValue(), bob);
  // Bob starts with the bits 7; turning on 8 gives 7 + 8 = 15, checked below on the row after the
  // details screen is saved.
  A::tap(settings->allowButton(8));
  settle();
  A::tap(settings->saveBtn());
  settle();
  EXPECT_EQ(stack->topViewController(), screen);
  EXPECT_EQ(screen->visitorArr()[1]->allowPerm.integerValue(), 15);
  // Saving the details changes only the row in the list. The button now on shows that the change
  // still waits for the screen's own save.
  EXPECT_TRUE(screen->saveBtn()->isEnabled());

  // Fetched again after the edit, so the delete button tapped belongs to the cell now shown for
  // bob.
  bobCell = cellOf(1);
  ASSERT_TRUE(bobCell && bobCell->deleteButton());
  A::tap(bobCell->deleteButton());
  settle();
  ASSERT_EQ(screen->visitorArr().size(), 1u);
  EXPECT_EQ(screen->visitorArr()[0]->accessorid.stringValue(), alice);
}

}  // namespace
