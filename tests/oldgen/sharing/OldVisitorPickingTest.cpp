// The old visitor picking against the old local server: the department tree
// one level per screen, the shared bar that keeps the choices across levels
// and the search and hands them to the internal-link screen, and the search
// with its late answers and blank texts, and the requests whose answer that
// is no JSON is an empty list.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "oldgen/request/KMNonJSONAnswers.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/sharing/KMAddVisitorController.h"
#include "oldgen/screens/sharing/KMAddVisitorTool.h"
#include "oldgen/screens/sharing/KMSearchVisitorController.h"
#include "oldgen/screens/sharing/KMShareInternalLinkController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/sharing/OldInternalLinkScreenTest.h"
#include "tests/support/AnswerFaults.h"

namespace {

using A = ui::Automation;
using Level = std::shared_ptr<KMAddVisitorController>;

// The tests share one walk: openTree brings up the tree's top level over the internal-link screen,
// enter goes one level deeper by a row's text, and openSearch leads from a level to the search.
// The choices are held by the bar from shareManger and not by the screens, so they outlive a
// popped level, and each test reads them back from the bar or from the share screen that receives
// them.
class OldVisitorPicking : public OldInternalLinkScreenTest {
 protected:
  void SetUp() override {
    OldInternalLinkScreenTest::SetUp();
    folder = fixture.docid("Alice/Documents");
    // The single owner entry is alice, which agrees with the setIsOwner(true) that openTree gives
    // the share screen.
    org().setOwners(folder, {{org().userByAccount("alice")->id, ""}});
  }
  void TearDown() override {
    // The bar is one shared object, so a toolbar or root controller left in it would reach the
    // next test. The requests are cancelled before quiet so that it has no pending answer to wait
    // for, and the base tear-down comes last because the steps before it still use the running
    // fixture.
    auto bar = KMAddVisitorTool::shareManger();
    bar->removeToolBar();
    bar->setRootVC(nullptr);
    KMRequestManager::sharedManager()->cancelAllRequests();
    quiet();
    OldInternalLinkScreenTest::TearDown();
  }
  corvane::test::Organisation& org() { return fixture.corvane().organisation(); }
  std::string departmentId(const std::string& name) {
    for (const auto& d : org().departments())
      if (d.name == name) return d.id;
    // A missing name is recorded as a failure and gives an empty id, so the caller's comparison
    // goes on instead of crashing.
    ADD_FAILURE() << "no department " << name;
    return {};
  }
  static std::string text(std::string_view key) {
    return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
  }
  // Until no request is in flight and the main queue is empty.
  static void quiet() {
    ns::RunLoop::main().runUntilIdle();
    settle();
  }
  // Needs a non-null level. Its progress view being gone is not enough, as another request may
  // still run, so the count of live activity tokens must be zero too. Animations are finished
  // inside the condition, which also covers those that begin during the wait.
  void loaded(const Level& level) {
    settle();
    ns::RunLoop::main().runUntil([&] {
      ui::Automation::finishAnimations();
      return !level->hud() && ns::ActivityToken::liveCount() == 0;
    });
    settle();
  }
  // The internal-link screen of the documents folder, loaded, and its add
  // row tapped: the tree's top level over it.
  Level openTree() {
    auto context = fixture.store().coreDataOperator()->managedObjectContext();
    // The folder is built as the end of a chain, top to library to documents folder, with each
    // node handed to the next as its last argument.
    auto top = treerecords::node(context, "/", "", -1, nullptr);
    auto lib = treerecords::node(context, "gns://lib", "Alice", -1, top);
    share = KMShareInternalLinkController::initWithDocRelation(treerecords::node(context, folder, "Documents", -1, lib));
    share->setIsOwner(true);
    stack->pushViewController_animated(share, false);
    // The add button does not exist until the screen has loaded, so the tap has to wait for it.
    ns::RunLoop::main().runUntil([&] { return share->addVisitorBtn() != nullptr; });
    settle();
    A::tap(share->addVisitorBtn());
    auto root = top_();
    EXPECT_TRUE(root);
    // If another kind of screen is on top, the failure is recorded and null returned, which is why
    // the callers assert the root before they use it.
    if (root) loaded(root);
    return root;
  }
  // Null when the top screen is not a tree level, for example the search or the share screen.
  Level top_() { return std::dynamic_pointer_cast<KMAddVisitorController>(stack->topViewController()); }
  Level enter(const std::string& name) {
    ui::ListAutomation::selectCellShowing(name);
    settle();
    auto level = top_();
    // If the tap opened nothing, the level on top is still the one before. It is not null, so only
    // the comparison of its title with the row's name notices that.
    EXPECT_TRUE(level && level->titleString() == name) << name;
    if (level) loaded(level);
    return level;
  }
  // The check button of the row showing the name on the top level.
  std::shared_ptr<ui::Button> tick(const Level& level, const std::string& name) {
    // Label and button are matched as siblings in one content view: the row is found by its
    // label's text, then its first button is returned. Rows for which the table gives no cell are
    // skipped.
    for (std::int64_t r = 0; r < level->tableView_numberOfRowsInSection(*level->tableView(), 0); ++r) {
      auto cell = level->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, r));
      if (!cell) continue;
      for (const auto& v : cell->contentView()->subviews()) {
        auto label = std::dynamic_pointer_cast<ui::Label>(v);
        if (label && label->text() == name)
          for (const auto& b : cell->contentView()->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(b)) return button;
      }
    }
    ADD_FAILURE() << "no row " << name;
    return nullptr;
  }
  std::shared_ptr<KMSearchVisitorController> openSearch(const Level& level) {
    // The level's search field refuses to be edited in place; being asked is what brings up the
    // search screen.
    EXPECT_FALSE(level->textFieldShouldBeginEditing(*level->searchBar()));
    settle();
    auto search = std::dynamic_pointer_cast<KMSearchVisitorController>(stack->topViewController());
    EXPECT_TRUE(search);
    // Forgets the requests recorded so far, so that searched() counts from the opening of the
    // search.
    fixture.korp().clearRequests();
    return search;
  }
  void type(const std::shared_ptr<KMSearchVisitorController>& search, const std::string& typed) {
    // The typed text is added to what the bar holds: "e" followed by "n" searches for "en". A test
    // that wants a fresh text empties the bar first.
    ui::Automation::typeText(search->searchBar(), typed);
    quiet();
  }
  std::vector<std::string> searched() {
    std::vector<std::string> out;
    for (const auto& r : fixture.korp().requestsFor("/department", "search")) out.push_back(r.json["key"].stringValue());
    return out;
  }
  // The ids the organisation answers for the text, departments first.
  std::vector<std::string> expectedFor(const std::string& key) {
    // The result is compared with ids() as a whole vector, so order and duplicates count as well
    // as the ids themselves.
    std::vector<std::string> out;
    for (const auto& d : org().departmentsMatching(key)) out.push_back(d.id);
    for (const auto& u : org().usersMatching(key)) out.push_back(u.id);
    return out;
  }
  static bool noResultShows(const std::shared_ptr<KMSearchVisitorController>& search) {
    // The view may exist without being shown, so it must also sit in the table and not be hidden.
    auto v = search->noResultView();
    return v && v->superview() == search->tableView() && !v->isHidden();
  }
  static std::vector<std::string> ids(const ns::Array& rows) {
    std::vector<std::string> out;
    // Users carry their id under "depid" as well, so one key serves the mixed rows.
    for (const auto& r : rows) out.push_back(r["depid"].stringValue());
    return out;
  }

  std::string folder;
  std::shared_ptr<KMShareInternalLinkController> share;
};

TEST_F(OldVisitorPicking, TicksStayAcrossLevelsAndTheSearchAndLandNewestFirst) {
  auto root = openTree();
  ASSERT_TRUE(root);
  auto bar = KMAddVisitorTool::shareManger();
  ASSERT_TRUE(bar->toolbarView() && bar->toolbarView()->superview());
  EXPECT_FALSE(bar->okBtn()->isEnabled());
  // The back swipe is refused on the top level, where going back also empties the bar, and allowed
  // one level deeper, where the choices stay.
  EXPECT_FALSE(root->gestureRecognizerShouldBegin(*stack->interactivePopGestureRecognizer()));

  auto corvane = enter("Corvane");
  ASSERT_TRUE(corvane);
  EXPECT_TRUE(corvane->gestureRecognizerShouldBegin(*stack->interactivePopGestureRecognizer()));
  A::tap(tick(corvane, "Engineering"));
  A::tap(tick(corvane, "Sales"));
  // A ticked department can still be entered, and ticking Bob inside it leaves its own tick alone.
  auto sales = enter("Sales");
  ASSERT_TRUE(sales);
  A::tap(tick(sales, "Bob"));
  stack->popViewControllerAnimated(false);
  settle();
  EXPECT_TRUE(tick(corvane, "Engineering")->isSelected());
  EXPECT_TRUE(tick(corvane, "Sales")->isSelected());

  // Bob again from the search: counted once.
  auto search = openSearch(corvane);
  ASSERT_TRUE(search);
  type(search, "Bob");
  ASSERT_EQ(search->resultArray().size(), 1u);
  search->tableView_didSelectRowAtIndexPath(*search->tableView(), ui::IndexPath(0, 0));
  settle();
  // Choosing a result closes the search and returns to the level that opened it, not to the share
  // screen.
  EXPECT_EQ(stack->topViewController(), corvane);
  // Engineering, Sales and Bob make three; Bob's second choice adds nothing, and the number on the
  // button agrees.
  EXPECT_EQ(bar->addedVisitors()->size(), 3u);
  EXPECT_EQ(bar->okBtn()->titleForState(ui::ControlState::Normal), text("确定") + "(3)");
  EXPECT_TRUE(tick(corvane, "Sales")->isSelected());

  // The share screen may list visitors already, so the growth is measured from here. The new ones
  // go in front: ticked as Engineering, Sales, Bob, they stand at 0 to 2 as Bob, Sales,
  // Engineering.
  const std::size_t before = share->visitorArr().size();
  A::tap(bar->okBtn());
  settle();
  EXPECT_EQ(stack->topViewController(), share);
  ASSERT_EQ(share->visitorArr().size(), before + 3);
  EXPECT_EQ(share->visitorArr()[0]->accessorid.stringValue(), org().userByAccount("bob")->id);
  EXPECT_EQ(share->visitorArr()[1]->accessorid.stringValue(), departmentId("Sales"));
  EXPECT_EQ(share->visitorArr()[2]->accessorid.stringValue(), departmentId("Engineering"));
  // Handing the choices over ends the bar's work: its list is null again, not just empty, and the
  // toolbar has left its superview.
  EXPECT_FALSE(bar->addedVisitors());
  EXPECT_FALSE(bar->toolbarView()->superview());
}

TEST_F(OldVisitorPicking, BackAtTheRootDropsTheChoicesAndADeeperBackKeepsThem) {
  auto root = openTree();
  ASSERT_TRUE(root);
  auto bar = KMAddVisitorTool::shareManger();
  auto corvane = enter("Corvane");
  ASSERT_TRUE(corvane);
  A::tap(tick(corvane, "Engineering"));
  corvane->backOriginalController();
  settle();
  EXPECT_EQ(stack->topViewController(), root);
  // The bar is asked by id, so the answer does not depend on which level is showing.
  EXPECT_TRUE(bar->isVisitorChoosed(departmentId("Engineering")));
  root->backOriginalController();
  settle();
  EXPECT_EQ(stack->topViewController(), share);
  EXPECT_FALSE(bar->addedVisitors());
  EXPECT_FALSE(bar->toolbarView()->superview());
}

TEST_F(OldVisitorPicking, TheSearchDropsALateAnswerSendsNothingForSpacesAndListsDepartmentsFirst) {
  auto root = openTree();
  ASSERT_TRUE(root);
  auto search = openSearch(root);
  ASSERT_TRUE(search);
  type(search, "e");
  const std::vector<std::string> forE = expectedFor("e");
  // Both kinds must match "e", or the check of departments before users would prove nothing.
  ASSERT_FALSE(org().departmentsMatching("e").empty());
  ASSERT_FALSE(org().usersMatching("e").empty());
  EXPECT_EQ(ids(search->resultArray()), forE);
  EXPECT_EQ(search->resultArray()[0]["account"].stringValue(), text("部门"));

  {
    // The answer for "en" is held back while the bar's text becomes "eng". It is let go at the end
    // of the block and no longer fits the text, so the rows of "e" stay. Setting the text directly
    // sends no request, hence only two searches.
    auto held = fixture.korp().hold("/department", "search");
    ui::Automation::typeText(search->searchBar(), "n");
    ASSERT_TRUE(held.runMainUntilHeld(1));
    search->searchBar()->setText("eng");
    settle();
  }
  quiet();
  EXPECT_EQ(searched(), (std::vector<std::string>{"e", "en"}));
  EXPECT_EQ(ids(search->resultArray()), forE);

  search->searchBar()->setText("");
  ui::Automation::typeText(search->searchBar(), "   ");
  quiet();
  // Still the two searches from before: three spaces send none, yet they do clear the rows.
  EXPECT_EQ(searched().size(), 2u);
  EXPECT_TRUE(search->resultArray().empty());
}

// A search answered 200 is read for its lists: "{}" and a body that is no
// JSON (a page, an XML document) found nothing, the rows go, nothing told;
// the server's error object is told once and the last rows stay; a 200
// without a body changes nothing.
TEST_F(OldVisitorPicking, ASearchAnswered200IsReadForItsListsButTheServersErrorIsTold) {
  auto root = openTree();
  ASSERT_TRUE(root);
  auto search = openSearch(root);
  ASSERT_TRUE(search);
  const corvane::test::RouteRule route = fixture.korp().routeRow("/department", "search");
  const auto told = [&] {
    std::vector<std::string> out;
    // The rfind at position 0 tests for a prefix, so calls that begin with "network:" are left
    // out.
    for (const auto& call : fixture.recorder().recorded())
      if (call.rfind("network:", 0) != 0) out.push_back(call);
    for (const auto& notice : fixture.notices()) out.push_back("notice:" + notice);
    return out;
  };
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    // Each round starts again from the rows of "e", fetched before the fault is set, so that kept
    // rows can be told from cleared ones.
    search->searchBar()->setText("");
    type(search, "e");
    ASSERT_EQ(ids(search->resultArray()), expectedFor("e"));
    const std::vector<std::string> before = told();
    fixture.korp().faultRoute(route, body.fault);
    type(search, "n");
    fixture.korp().clearFaults();
    const bool errorObject = body.fault == corvane::test::AnswerFault::ErrcodeWithOK ||
                             body.fault == corvane::test::AnswerFault::NoSuchFileWithOK;
    const bool keeps = errorObject || body.fault == corvane::test::AnswerFault::EmptyBody;
    const std::vector<std::string> after = told();
    // Guards the slice below: the iterator offset is valid only if nothing recorded earlier has
    // vanished.
    ASSERT_GE(after.size(), before.size());
    const std::vector<std::string> now(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end());
    if (keeps)
      EXPECT_EQ(ids(search->resultArray()), expectedFor("e"));
    else
      EXPECT_TRUE(search->resultArray().empty());
    EXPECT_EQ(now.size(), errorObject ? 1u : 0u) << testing::PrintToString(now);
    // The empty-result view goes with cleared rows; where the old rows are kept it must not show.
    EXPECT_EQ(noResultShows(search), !keeps);
    // The notice goes before the next one may show.
    ns::Clock::advance(5);
    quiet();
  }
}

// Every request of the old table whose answer that is no JSON is an empty
// list: its caller, answered 200 with a portal's page, lists nothing of it
// and tells nothing. A row the table gains needs its caller here.
TEST_F(OldVisitorPicking, EveryRequestWhosePageIsAnEmptyListShowsNoneAndTellsNothing) {
  auto root = openTree();
  ASSERT_TRUE(root);
  const auto page = [&](const std::string& resource, const std::string& method) {
    fixture.korp().failWith(resource, method, 200,
                            ns::Value("<!DOCTYPE html><html><body>portal</body></html>"), "text/html");
  };
  // What the caller lists once its request was answered with the page.
  const std::map<std::string, std::function<std::size_t()>> callers = {
      {"KMGetDepartmentInfoRequest",
       [&]() -> std::size_t {
         // Entering a level asks for departments and users separately, so both answers are
         // replaced by the page.
         page("/department", "getsubdeps");
         page("/department", "getsubusers");
         auto level = enter("Corvane");
         // Any number but 0 fails the expectation in the loop, so 1 reports that the screen never
         // opened.
         if (!level) return 1;
         const std::size_t rows = level->depArr().size() + level->userArr().size() +
                                  static_cast<std::size_t>(level->tableView_numberOfRowsInSection(*level->tableView(), 0));
         stack->popViewControllerAnimated(false);
         settle();
         return rows;
       }},
      {"KMDepartmentSearchRequest",
       [&]() -> std::size_t {
         page("/department", "search");
         auto search = openSearch(top_());
         if (!search) return 1;
         type(search, "e");
         // Proves that the request was sent; without it, no rows could simply mean that nothing
         // was asked.
         EXPECT_EQ(searched(), std::vector<std::string>{"e"});
         const std::size_t rows = search->resultArray().size();
         stack->popViewControllerAnimated(false);
         settle();
         return rows;
       }},
  };
  // What the checks told: their alerts and notices, not the network flag.
  const auto told = [&] {
    std::vector<std::string> out;
    for (const auto& call : fixture.recorder().recorded())
      if (call.rfind("network:", 0) != 0) out.push_back(call);
    return out;
  };
  std::size_t emptyListRows = 0;
  for (const NonJSONAnswers::Row& row : KMNonJSONAnswers::table()) {
    if (row.shows != NonJSONAnswers::Shows::EmptyList) continue;
    ++emptyListRows;
    SCOPED_TRACE(std::string(row.request));
    auto caller = callers.find(std::string(row.request));
    ASSERT_NE(caller, callers.end()) << "the table's row has no caller in this test";
    const auto toldBefore = told();
    const std::size_t noticed = fixture.notices().size();
    EXPECT_EQ(caller->second(), 0u);
    EXPECT_EQ(told(), toldBefore);
    EXPECT_EQ(fixture.notices().size(), noticed) << testing::PrintToString(fixture.notices());
    // Takes the pages away, so that one caller's answers do not reach the next caller.
    fixture.korp().clearFaults();
  }
  // The lookup above catches a table row without a caller; this count catches a caller whose row
  // has left the table.
  EXPECT_EQ(emptyListRows, callers.size());
}

}  // namespace
