// The visitor picker and its chosen-visitor bar: the levels as the server
// lists them, ticking and unticking against the one shared list, the bar's
// count and its place as the levels come and go, OK and Cancel, leaving the
// root level, failed levels, and the module target that names the class.
#include <gtest/gtest.h>

#include "PXDController/PXDScreenHelpers.h"
#include "common/views/PXDNavigationBar.h"
#include "common/router/ModuleRouter.h"
#include "platform/kits/router/ClassToken.h"
#include "shell/Target_AddVisitorModule.h"
#include "tests/PXDController/sharing/VisitorFlowFixture.h"

namespace visitorflow {
namespace {

using Names = std::vector<std::string>;

// The helpers find rows by the name shown, so names must be unique within a level. Ticks live in
// the one bar that PXDAddVisitorTool::shareManger() returns, not in a level. It outlives a test,
// which is why the base TearDown removes it.
class VisitorPicker : public VisitorFlowTest {
 protected:
  // The names the server lists for a department's level: its users, then
  // its sub-departments.
  Names levelOf(const std::string& departmentName) {
    // The expected names are read from the test organisation rather than written out, so they
    // follow its order. The two loops must stay in this sequence, because the results are compared
    // as ordered lists.
    Names out;
    const std::string id = department(departmentName).id;
    for (const auto& u : org().usersIn(id)) out.push_back(u.name);
    for (const auto& d : org().subDepartments(id)) out.push_back(d.name);
    return out;
  }
  // Reads the rows afresh on each call, so it stays right after a level has reloaded. A name that
  // is not listed records a failure but does not stop the test: the result is then the row count,
  // one past the last row.
  static std::int64_t indexOf(const std::shared_ptr<PXDAddVisitorController>& level, const std::string& name) {
    const Names shownNames = names(level->tableView());
    auto at = std::find(shownNames.begin(), shownNames.end(), name);
    EXPECT_NE(at, shownNames.end()) << name;
    return at - shownNames.begin();
  }
  // Taps the row's choose button, not the row itself, which would open a department. The tap
  // toggles, so a second call with the same name takes the choice back.
  void tick(const std::shared_ptr<PXDAddVisitorController>& level, const std::string& name) {
    tap(row(level->tableView(), indexOf(level, name)).button);
  }
  // Reads the button on the row, not the bar's list. Tests pair it with chosen() to show that row
  // and list agree.
  static bool ticked(const std::shared_ptr<PXDAddVisitorController>& level, const std::string& name) {
    return row(level->tableView(), indexOf(level, name)).button->isSelected();
  }
  // Walks the navigation bar depth first and returns the first button it meets, so it relies on
  // the back button coming before any other in the order of subviews.
  static std::shared_ptr<ui::Button> backButton(const std::shared_ptr<PXDAddVisitorController>& level) {
    // The lambda calls itself, so it needs a named std::function captured by reference; an auto
    // variable could not be used inside its own initialiser.
    std::function<std::shared_ptr<ui::Button>(const std::shared_ptr<ui::View>&)> find =
        [&find](const std::shared_ptr<ui::View>& v) -> std::shared_ptr<ui::Button> {
      if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) return b;
      for (const auto& child : v->subviews())
        if (auto b = find(child)) return b;
      return nullptr;
    };
    return find(level->navigationBar());
  }
  // The operation is named in the query, not in the path: the level loads all go to /department
  // and differ only by this value. A request without it gives an empty text.
  static std::string methodOf(const corvane::test::ServerRequest& r) {
    for (const auto& [key, value] : r.query)
      if (key == "method") return value;
    return {};
  }
  // The requests of the level loads, as "method depid".
  std::vector<std::string> levelCalls() {
    // Keeps the order in which the server got the requests. The root load sends no body, so its
    // depid reads as empty and its entry is "getroots " with the trailing space.
    std::vector<std::string> out;
    for (const auto& r : korp().requestsFor("/department")) out.push_back(methodOf(r) + " " + r.json["depid"].stringValue());
    return out;
  }
};

TEST_F(VisitorPicker, TheRootLevelListsTheRootsWithTheCompanyPictureAndAnEmptyBar) {
  auto picker = openPicker();
  ASSERT_EQ(korp().requestsFor("/department", "getroots").size(), 1u);
  EXPECT_TRUE(korp().requestsFor("/department", "getroots")[0].body.empty()) << "no id, no body";
  // Counts all methods together, so the root level must not ask for users or sub-departments as
  // well.
  EXPECT_EQ(korp().requestsFor("/department").size(), 1u);
  EXPECT_EQ(names(picker->tableView()), Names{"Corvane"});
  EXPECT_TRUE(picker->userArr().empty());
  Row root = row(picker->tableView(), 0);
  EXPECT_EQ(iconName(root), "公司图片");
  EXPECT_TRUE(root.button->isEnabled());
  EXPECT_FALSE(root.button->isSelected());
  EXPECT_EQ(root.cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
  EXPECT_FALSE(picker->hud());
  // hud() tells only what the picker still holds; this loop also proves that no overlay was left
  // behind in its view.
  for (const auto& v : picker->view()->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<kit::ProgressHUD>(v));
  auto title = std::dynamic_pointer_cast<ui::Label>(picker->navigationBar()->navTitleView());
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "Add visitors");
  EXPECT_TRUE(barOnWindow());
  EXPECT_FALSE(PXDAddVisitorTool::shareManger()->okBtn()->isEnabled());
  // The title carries no number until the list is first touched. After that an emptied list reads
  // "OK(0)", so the two states look different.
  EXPECT_EQ(okTitle(), "OK");
  EXPECT_TRUE(shown().empty());
}

TEST_F(VisitorPicker, ADepartmentsLevelListsItsUsersAboveItsSubDepartments) {
  openPicker();
  auto level = enter("Corvane");
  ASSERT_TRUE(level);
  const std::string corvane = department("Corvane").id;
  // Sub-departments are asked for before users, although the users are shown above them. The first
  // entry comes from the root picker that was opened on the way.
  EXPECT_EQ(levelCalls(), (std::vector<std::string>{"getroots ", "getsubdeps " + corvane, "getsubusers " + corvane}));
  const Names expected = levelOf("Corvane");
  // Carol and Sam, then Engineering, Sales and Support. This stops the test if the organisation
  // changes, since the loop below takes rows 0 and 1 for users and rows 2 to 4 for departments.
  ASSERT_EQ(expected.size(), 5u) << "two users, three departments";
  EXPECT_EQ(names(level->tableView()), expected);
  for (std::int64_t i = 0; i < 5; ++i) {
    Row r = row(level->tableView(), i);
    SCOPED_TRACE(r.name);
    const bool user = i < 2;
    EXPECT_EQ(iconName(r), user ? "个人图片" : "部门图片");
    EXPECT_EQ(r.cell->accessoryType(), user ? ui::TableViewCellAccessoryType::None
                                            : ui::TableViewCellAccessoryType::DisclosureIndicator);
    // SetUp makes Sales not configurable; the other four rows, users included, can be chosen.
    EXPECT_EQ(r.button->isEnabled(), r.name != "Sales") << "only a configurable department can be chosen";
    // The tag counts through users and departments together, so the first department has tag 2,
    // not 0.
    EXPECT_EQ(r.button->tag(), i);
  }
  // A department that cannot be chosen still opens.
  auto sales = enter("Sales");
  ASSERT_TRUE(sales);
  EXPECT_EQ(names(sales->tableView()), levelOf("Sales"));
  EXPECT_EQ(levelCalls().back(), "getsubusers " + department("Sales").id);
}

// A level answered 200 with a body that is no JSON object, or one naming no
// list, is an empty level: no rows of that kind and nothing told, never a
// failed connection.
TEST_F(VisitorPicker, ALevelAnsweredWithABodyThatIsNoListIsEmptyAndTellsNothing) {
  struct Row {
    const char* name;
    ns::Value body;
    // An empty type means that the answer is set up without naming a content type.
    std::string type;
  };
  const Row rows[] = {
      {"page", ns::Value("<!DOCTYPE html><html><body>portal</body></html>"), "text/html"},
      {"xml", ns::Value("<?xml version=\"1.0\"?><Error><Code>InternalError</Code></Error>"), "application/xml"},
      {"garbage", ns::Value("OK"), "text/plain"},
      {"empty object", ns::Value(ns::Dictionary{}), ""},
  };
  openPicker();
  // The fault is set before the level is entered, because the level loads as it opens. Recorded
  // messages are not cleared between rounds, so one told in any round also fails the later ones.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.type.empty())
      korp().failWith("/department", "getsubusers", 200, r.body);
    else
      korp().failWith("/department", "getsubusers", 200, r.body, r.type);
    auto level = enter("Corvane");
    ASSERT_TRUE(level);
    // Only getsubusers is replaced, so the sub-departments must still arrive and fill the rows
    // alone.
    Names departments;
    for (const auto& d : org().subDepartments(department("Corvane").id)) departments.push_back(d.name);
    EXPECT_EQ(names(level->tableView()), departments) << "no users, the sub-departments only";
    EXPECT_TRUE(level->userArr().empty());
    EXPECT_TRUE(shown().empty()) << testing::PrintToString(shown());
    EXPECT_TRUE(notices().empty()) << testing::PrintToString(notices());
    korp().clearFaults();
    // Back to the root level, whose Corvane row the next round taps again.
    stack->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(VisitorPicker, TicksGoToTheSharedBarOnceForEachIdAndShowOnEveryLevel) {
  auto root = openPicker();
  auto corvane = enter("Corvane");
  ASSERT_TRUE(corvane);
  tick(corvane, "Sam");
  EXPECT_EQ(okTitle(), "OK(1)");
  EXPECT_TRUE(PXDAddVisitorTool::shareManger()->okBtn()->isEnabled());
  tick(corvane, "Engineering");
  EXPECT_EQ(okTitle(), "OK(2)");
  ASSERT_TRUE(PXDAddVisitorTool::shareManger()->addedVisitors());
  // Records stand in the order of choice and hold depid, name and type; a user's own id goes under
  // depid too.
  EXPECT_EQ(*PXDAddVisitorTool::shareManger()->addedVisitors(),
            (ns::Array{ns::Value(record(userId("sam"), "Sam", "user")),
                       ns::Value(record(department("Engineering").id, "Engineering", "department"))}));
  tick(corvane, "Sam");
  EXPECT_FALSE(ticked(corvane, "Sam"));
  EXPECT_EQ(chosen(), Names{"department:Engineering"});
  EXPECT_EQ(okTitle(), "OK(1)");
  tick(corvane, "Engineering");
  EXPECT_EQ(chosen(), Names{});
  EXPECT_EQ(okTitle(), "OK(0)");
  EXPECT_FALSE(PXDAddVisitorTool::shareManger()->okBtn()->isEnabled());

  // A tick on a deeper level shows on the level above when it is back, and
  // one made meanwhile elsewhere too.
  tick(corvane, "Carol");
  auto engineering = enter("Engineering");
  ASSERT_TRUE(engineering);
  // Carol was ticked one level up, so this shows that the list does not belong to a level.
  EXPECT_TRUE(PXDAddVisitorTool::shareManger()->isVisitorChoosed(userId("carol")));
  tick(engineering, "Alice");
  // Chosen on the bar directly, with no row tapped. The Corvane level can show this tick only by
  // reading the list again when it comes back.
  PXDAddVisitorTool::shareManger()->chooseOneVisitor(record(department("Support").id, "Support", "department"));
  tap(backButton(engineering));
  EXPECT_EQ(stack->topViewController(), corvane);
  EXPECT_TRUE(ticked(corvane, "Carol"));
  EXPECT_TRUE(ticked(corvane, "Support"));
  // Alice belongs to Engineering, but choosing a member does not tick the department.
  EXPECT_FALSE(ticked(corvane, "Engineering"));
  EXPECT_EQ(chosen(), (Names{"user:Carol", "user:Alice", "department:Support"}));
  EXPECT_TRUE(barOnWindow()) << "leaving a deeper level keeps the bar";
  tap(backButton(corvane));
  EXPECT_EQ(stack->topViewController(), root);
  EXPECT_EQ(chosen(), (Names{"user:Carol", "user:Alice", "department:Support"}));
}

TEST_F(VisitorPicker, TheBarKeepsOneRecordPerIdWhateverItsNameOrType) {
  auto bar = PXDAddVisitorTool::shareManger();
  bar->creatToolBar();
  // A list that does not exist and an empty one are different states. chosen() returns no names
  // for both, so this has to be asked of the bar itself.
  EXPECT_FALSE(bar->addedVisitors()) << "no list before the first choice";
  EXPECT_FALSE(bar->isVisitorChoosed("a"));
  struct Step {
    const char* what;
    std::function<void(PXDAddVisitorTool&)> run;
    Names list;
    const char* title;
    bool enabled;
  };
  // The steps run on one bar and build on each other, so their order matters. Choosing "a" again
  // as a department keeps the first record, Ann as a user, and the count stays 1. Removing "A"
  // changes nothing, since ids are compared by case. Removing from no list still writes "OK(0)".
  const Step steps[] = {
      {"remove from no list", [](auto& t) { t.dChooseOneVisitor("a"); }, {}, "OK(0)", false},
      {"choose a", [](auto& t) { t.chooseOneVisitor(record("a", "Ann", "user")); }, {"user:Ann"}, "OK(1)", true},
      {"a again as a department", [](auto& t) { t.chooseOneVisitor(record("a", "Other", "department")); },
       {"user:Ann"}, "OK(1)", true},
      {"choose b", [](auto& t) { t.chooseOneVisitor(record("b", "Bea", "department")); },
       {"user:Ann", "department:Bea"}, "OK(2)", true},
      {"remove an unknown id", [](auto& t) { t.dChooseOneVisitor("A"); }, {"user:Ann", "department:Bea"}, "OK(2)",
       true},
      {"remove a", [](auto& t) { t.dChooseOneVisitor("a"); }, {"department:Bea"}, "OK(1)", true},
      {"remove b", [](auto& t) { t.dChooseOneVisitor("b"); }, {}, "OK(0)", false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.run(*bar);
    EXPECT_EQ(chosen(), s.list);
    EXPECT_EQ(okTitle(), s.title);
    EXPECT_EQ(bar->okBtn()->isEnabled(), s.enabled);
  }
  bar->chooseOneVisitor(record("c", "Cy", "user"));
  bar->removeToolBar();
  EXPECT_FALSE(bar->addedVisitors()) << "removing the bar drops the list";
  EXPECT_FALSE(barOnWindow());
  // A second removal finds no bar and must do no harm: TearDown removes it once more after every
  // test.
  bar->removeToolBar();
}

// Support is ticked first although departments stand below the users, so a list handed over in row
// order would fail the comparison.
TEST_F(VisitorPicker, OKHandsTheRecordsInTheOrderChosenAndReturnsToTheReceiver) {
  openPicker();
  auto corvane = enter("Corvane");
  ASSERT_TRUE(corvane);
  tick(corvane, "Support");
  tick(corvane, "Sam");
  tick(corvane, "Carol");
  tap(PXDAddVisitorTool::shareManger()->okBtn());
  ASSERT_EQ(receiver->received.size(), 1u);
  EXPECT_EQ(receiver->received[0], (ns::Array{ns::Value(record(department("Support").id, "Support", "department")),
                                              ns::Value(record(userId("sam"), "Sam", "user")),
                                              ns::Value(record(userId("carol"), "Carol", "user"))}));
  EXPECT_EQ(stack->topViewController(), receiver);
  // The two left are the empty root screen from showStack() and the receiver.
  EXPECT_EQ(stack->viewControllers().size(), 2u) << "every picker is gone";
  EXPECT_FALSE(barOnWindow());
  EXPECT_FALSE(PXDAddVisitorTool::shareManger()->addedVisitors());
}

// The three ways out must all leave the receiver without a call and the bar without a list. Each
// round opens a new root picker, since leaving has removed the last one.
TEST_F(VisitorPicker, CancelAndLeavingTheRootLevelDropTheList) {
  struct Case {
    const char* name;
    std::function<void(const std::shared_ptr<PXDAddVisitorController>& root)> leave;
  };
  const Case cases[] = {
      {"Cancel on a deeper level",
       [this](const auto&) {
         enter("Corvane");
         tap(PXDAddVisitorTool::shareManger()->cancelBtn());
       }},
      {"the root level's back button", [](const auto& root) { tap(backButton(root)); }},
      {"the back swipe on the root level",
       [](const auto&) {
         EXPECT_TRUE(ui::ListAutomation::swipeBack());
         settle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = openPicker();
    tick(root, "Corvane");
    ASSERT_EQ(chosen(), Names{"department:Corvane"});
    c.leave(root);
    EXPECT_EQ(stack->topViewController(), receiver);
    // Never cleared between rounds, so a single hand-over in any of them fails here.
    EXPECT_TRUE(receiver->received.empty());
    EXPECT_FALSE(barOnWindow());
    EXPECT_FALSE(PXDAddVisitorTool::shareManger()->addedVisitors());
  }
}

TEST_F(VisitorPicker, TheBarIsBuiltShownAndHiddenAtItsPlaceOnEachDevice) {
  struct Case {
    const char* name;
    bool pad;
    double width, height;
    ui::Rect built, shown, hidden;
  };
  // The bar sits at the bottom edge: 667 - 49 = 618 on the phone, 812 - 83 = 729 on the tall one.
  // There it is built 83 high, but is 49 high at the same top once shown again. On the pad its
  // width goes from 320 as built to 321. Hidden means moved to y equal to the screen height, just
  // below the visible area.
  const Case cases[] = {
      {"phone", false, 375, 667, {{1, 618}, {375, 49}}, {{1, 618}, {375, 49}}, {{1, 667}, {375, 49}}},
      {"phone with a tall status bar", false, 375, 812, {{1, 729}, {375, 83}}, {{1, 729}, {375, 49}},
       {{1, 812}, {375, 49}}},
      {"pad", true, 1024, 768, {{1, 719}, {320, 49}}, {{1, 719}, {321, 49}}, {{1, 768}, {321, 49}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pad)
      viewtest::usePad(c.width, c.height);
    else
      viewtest::usePhone(c.width, c.height);
    // The stack is shown anew after the device is set, so that window and bar take this case's
    // size.
    showStack();
    stack->pushViewController_animated(receiver, false);
    settle();
    auto bar = PXDAddVisitorTool::shareManger();
    bar->creatToolBar();
    EXPECT_EQ(bar->toolbarView()->frame(), c.built);
    // The bar hangs on the window and not on a picker's view, so pushing and popping levels does
    // not take it away.
    EXPECT_EQ(bar->toolbarView()->superview(), window);
    // For a bar 375 wide the button runs from 205 to 355, leaving 20 at the right, as Cancel has
    // at the left. Both stay 49 high even in the bar of 83.
    EXPECT_EQ(bar->okBtn()->frame(), ui::RectMake(c.built.width() - 170, 0, 150, 49));
    EXPECT_EQ(bar->cancelBtn()->frame(), ui::RectMake(20, 0, 60, 49));
    bar->removeToolBar();

    auto root = openPicker();
    // The table ends where the built bar begins: 667 - 49 = 618, and 812 - 83 = 729.
    EXPECT_EQ(root->tableView()->frame().maxY(), c.height - c.built.height()) << "room for the bar as built";
    // The search hides the bar; the level shows it again when it is back.
    tap(root->searchBar());
    auto search = std::dynamic_pointer_cast<PXDSearchVisitorController>(stack->topViewController());
    ASSERT_TRUE(search);
    EXPECT_EQ(bar->toolbarView()->frame(), c.hidden);
    tap(search->cancelButton());
    EXPECT_EQ(stack->topViewController(), root);
    EXPECT_EQ(bar->toolbarView()->frame(), c.shown);
    bar->cancelAdd();
    settle();
  }
}

TEST_F(VisitorPicker, AFailedLevelShowsOnlyTheServersMessageAndTheScreenStaysUsable) {
  struct Case {
    const char* failing;
    std::vector<std::string> methods;
    std::size_t departments;
  };
  // A level asks for sub-departments, then for users, and stops at the first failure. When only
  // the users fail, the three departments already received stay in depArr.
  const Case cases[] = {
      {"getroots", {"getroots"}, 0},
      {"getsubdeps", {"getroots", "getsubdeps"}, 0},
      {"getsubusers", {"getroots", "getsubdeps", "getsubusers"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    // Requests and messages are counted below, so what the previous round left has to go first.
    korp().clearRequests();
    performer->calls.clear();
    // Set before the picker opens, because the root level sends getroots as soon as it is shown.
    korp().answerError("/department", c.failing, 403, 403002, "no");
    auto level = openPicker();
    // When getroots fails there is no row to tap, so the failed level is the root picker itself.
    if (std::string(c.failing) != "getroots") level = enter("Corvane");
    ASSERT_TRUE(level);
    std::vector<std::string> methods;
    for (const auto& r : korp().requestsFor("/department")) methods.push_back(methodOf(r));
    EXPECT_EQ(methods, c.methods) << "a failed step stops the level";
    EXPECT_TRUE(level->userArr().empty());
    EXPECT_EQ(level->depArr().size(), c.departments);
    EXPECT_FALSE(level->hud());
    ASSERT_EQ(shown().size(), 1u);
    // The text looked for is the package's own for this key, not the "no" in the server's answer.
    // It is matched as a part, since the recorded call may hold more around it.
    EXPECT_NE(shown()[0].find(pxdscreen::localized("加载失败，您的访问权限不足")), std::string::npos) << shown()[0];
    tap(level->searchBar());
    EXPECT_TRUE(std::dynamic_pointer_cast<PXDSearchVisitorController>(stack->topViewController()));
    PXDAddVisitorTool::shareManger()->cancelAdd();
    settle();
    ASSERT_EQ(stack->topViewController(), receiver);
    // Puts the normal answers back. Otherwise the getroots error of the first round would keep the
    // second from reaching Corvane.
    server().addSharingResources();
  }
}

TEST_F(VisitorPicker, AnAnswerWithoutItsListGivesThatListNoRows) {
  korp().answerJSON("/department", "getsubusers", ns::Value(ns::Dictionary{{"users", ns::Array{}}}));
  // One proper record and one plain text in the same list: the text is passed over and only X
  // becomes a row.
  korp().answerJSON("/department", "getsubdeps",
                    ns::Value(ns::Dictionary{{"depinfos", ns::Array{ns::Value(ns::Dictionary{
                                                                        {"depid", "d-x"}, {"name", "X"}, {"isconfigable", "1"}}),
                                                                    ns::Value("not a department")}}}));
  openPicker();
  korp().clearRequests();
  auto level = enter("Corvane");
  ASSERT_TRUE(level);
  EXPECT_EQ(names(level->tableView()), Names{"X"});
  EXPECT_TRUE(row(level->tableView(), 0).button->isEnabled()) << "the text 1 reads as the integer 1";
  EXPECT_TRUE(shown().empty());
}

// A plain TEST without the fixture: it needs no server, window or bar, only the router and the
// classes.
TEST(VisitorPickerModuleTarget, TheAddVisitorModuleNamesThePickersClass) {
  // Registration has to come before the router is asked for the type.
  Target_AddVisitorModule::registerWithRouter();
  auto token = ModuleRouter::sharedInstance().Action_PXDAddVisitorControllerType();
  ASSERT_TRUE(token);
  EXPECT_TRUE(kit::isKindOfClass(PXDAddVisitorController::initWithDepId(""), token));
  // The counter-check: a token that matched just any screen would pass the line above but fail
  // here.
  EXPECT_FALSE(kit::isKindOfClass(std::make_shared<PXDSearchVisitorController>(), token));
}

}  // namespace
}  // namespace visitorflow
