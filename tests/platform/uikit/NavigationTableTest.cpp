// A table screen in a navigation stack, driven as a person drives it: tap a
// row, a detail screen is pushed, go back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TableViewController.h"
#include "platform/uikit/Window.h"
#include "tests/platform/uikit/ScreenFixtures.h"

namespace {

using namespace ui;
using uitest::Events;

using DetailScreen = uitest::LoggingScreen;

class ListScreen : public TableViewController {
 public:
  explicit ListScreen(Events& events) : events_(events) { setTitle("Files"); }
  std::vector<std::string> rows{"Alpha", "Beta", "Gamma"};
  int cellsMade = 0;

  void viewWillAppear(bool animated) override {
    TableViewController::viewWillAppear(animated);
    events_.push_back("list willAppear");
  }
  void viewDidAppear(bool) override { events_.push_back("list didAppear"); }
  void viewWillDisappear(bool) override { events_.push_back("list willDisappear"); }
  void viewDidDisappear(bool) override { events_.push_back("list didDisappear"); }

  std::int64_t tableView_numberOfRowsInSection(TableView&, std::int64_t) override {
    return static_cast<std::int64_t>(rows.size());
  }
  std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
      ++cellsMade;
    }
    cell->textLabel()->setText(rows[static_cast<std::size_t>(p.row())]);
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
  void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto name = rows[static_cast<std::size_t>(p.row())];
    events_.push_back("select " + name);
    navigationController()->pushViewController_animated(std::make_shared<DetailScreen>(name, events_), true);
  }

 private:
  Events& events_;
};

class NavigationTableTest : public testing::Test {
 protected:
  void SetUp() override {
    list = std::make_shared<ListScreen>(events);
    nav = NavigationController::initWithRootViewController(list);
    shown = std::make_unique<uitest::ShownWindow>(nav);
    Automation::finishAnimations();
    events.clear();
  }

  Events events;
  std::shared_ptr<ListScreen> list;
  std::shared_ptr<NavigationController> nav;
  std::unique_ptr<uitest::ShownWindow> shown;
};

TEST_F(NavigationTableTest, TapRowPushesDetailAndBackReturns) {
  // The rows are on screen below the bar, stacked by their height.
  auto beta = Automation::find(ViewQuery::text("Beta"));
  auto cell = list->tableView()->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  EXPECT_TRUE(beta->isDescendantOfView(cell.get()));
  EXPECT_EQ(cell->frame(), RectMake(0, 44, 375, 44));
  EXPECT_EQ(nav->navigationBar()->frame(), RectMake(0, 20, 375, 44));
  // The rows start below the translucent bar: the table's insets grew by it.
  EXPECT_EQ(list->tableView()->contentInset().top, 64);
  EXPECT_EQ(cell->convertRect_toView(cell->bounds(), nullptr), RectMake(0, 108, 375, 44));

  Automation::tap(beta);
  // The push has begun: the will-callbacks ran, the did-callbacks wait for
  // the transition's time.
  EXPECT_EQ(events, (Events{"select Beta", "Beta load", "list willDisappear", "Beta willAppear"}));
  EXPECT_TRUE(nav->isTransitioning());
  ns::Clock::advance(ViewController::kTransitionDuration);
  Automation::settle();
  EXPECT_EQ(events, (Events{"select Beta", "Beta load", "list willDisappear", "Beta willAppear", "list didDisappear",
                            "Beta didAppear"}));
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->topViewController()->title(), "Beta");
  EXPECT_EQ(nav->navigationBar()->topItem()->title(), "Beta");
  EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "Files");
  // The list left the screen with its selection.
  EXPECT_FALSE(Automation::findOrNull(ViewQuery::text("Alpha")));
  EXPECT_EQ(list->tableView()->indexPathForSelectedRow(), IndexPath(0, 1));

  events.clear();
  Automation::goBack();
  Automation::finishAnimations();
  EXPECT_EQ(events, (Events{"Beta willDisappear", "list willAppear", "Beta didDisappear", "list didAppear"}));
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(nav->navigationBar()->topItem()->title(), "Files");
  EXPECT_FALSE(nav->navigationBar()->backButton());
  // Coming back clears the row the person had chosen.
  EXPECT_FALSE(list->tableView()->indexPathForSelectedRow());
  EXPECT_TRUE(Automation::findOrNull(ViewQuery::text("Alpha")));
}

TEST_F(NavigationTableTest, ScriptDrivesTheSameRoad) {
  Automation::runCommand("tap Gamma");
  auto tree = Automation::runCommand("dump");
  EXPECT_NE(tree.find("<LoggingScreen>"), std::string::npos) << tree;
  EXPECT_EQ(tree.find("\"Alpha\""), std::string::npos) << tree;
  Automation::runCommand("back");
  tree = Automation::runCommand("dump");
  EXPECT_NE(tree.find("TableViewCell (0,88,375,44) [row=0.2, disclosure]"), std::string::npos) << tree;
  EXPECT_EQ(tree.find("<LoggingScreen>"), std::string::npos) << tree;
}

// A title is drawn on the bar's one line: a line feed, a line separator or a
// tab in it shows as its mark; the screen keeps its title as set.
TEST_F(NavigationTableTest, TheBarDrawsATitleOnOneLine) {
  auto screen = std::make_shared<ViewController>();
  screen->setTitle("sub\ndir\u2028x\ty");
  nav->pushViewController_animated(screen, false);
  Automation::finishAnimations();
  auto label = std::dynamic_pointer_cast<Label>(nav->navigationBar()->titleContentView());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "sub<U+000A>dir<U+2028>x<U+0009>y");
  EXPECT_EQ(screen->title(), "sub\ndir\u2028x\ty");
}

TEST_F(NavigationTableTest, StackOperationsAndTheirLimits) {
  auto a = std::make_shared<DetailScreen>("A", events);
  auto b = std::make_shared<DetailScreen>("B", events);
  nav->pushViewController_animated(a, false);
  nav->pushViewController_animated(b, false);
  Automation::finishAnimations();
  // The first push ended when the second began: callbacks stay paired.
  EXPECT_EQ(events, (Events{"A load", "list willDisappear", "A willAppear", "list didDisappear", "A didAppear",
                            "B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
  EXPECT_THROW(nav->pushViewController_animated(a, false), InternalInconsistencyException);
  EXPECT_THROW(nav->pushViewController_animated(NavigationController::initWithRootViewController(
                                                    std::make_shared<DetailScreen>("C", events)),
                                                false),
               InternalInconsistencyException);

  events.clear();
  auto popped = nav->popToRootViewControllerAnimated(true);
  ASSERT_EQ(popped.size(), 2u);
  EXPECT_EQ(popped[0], a);
  EXPECT_EQ(popped[1], b);
  // A popped screen stays a child until its transition has ended.
  EXPECT_EQ(b->navigationController(), nav);
  Automation::finishAnimations();
  EXPECT_EQ(events, (Events{"B willDisappear", "list willAppear", "B didDisappear", "list didAppear"}));
  EXPECT_FALSE(b->navigationController());
  EXPECT_FALSE(a->parentViewController());
  EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);

  // Replacing the stack shows the new top; screens below it load later.
  events.clear();
  nav->setViewControllers({list, a, b});
  Automation::finishAnimations();
  EXPECT_EQ(events, (Events{"list willDisappear", "B willAppear", "list didDisappear", "B didAppear"}));
  EXPECT_EQ(nav->navigationBar()->items().size(), 3u);
  EXPECT_THROW(nav->popToViewController_animated(std::make_shared<DetailScreen>("X", events), false),
               InternalInconsistencyException);
}

// The delegate hears of each screen shown, around the screens' own calls.
class ShowLog : public NavigationControllerDelegate {
 public:
  explicit ShowLog(Events& e) : events(e) {}
  void navigationController_willShowViewController_animated(NavigationController&, const ViewControllerPtr& vc,
                                                            bool) override {
    events.push_back("willShow " + vc->title());
  }
  void navigationController_didShowViewController_animated(NavigationController&, const ViewControllerPtr& vc,
                                                           bool) override {
    events.push_back("didShow " + vc->title());
  }
  Events& events;
};

TEST_F(NavigationTableTest, DelegateAndHiddenBarAndBackSwipe) {
  auto log = std::make_shared<ShowLog>(events);
  nav->setDelegate(log);
  nav->setNavigationBarHidden(true);
  auto detail = std::make_shared<DetailScreen>("Detail", events);
  nav->pushViewController_animated(detail, true);
  Automation::finishAnimations();
  EXPECT_EQ(events, (Events{"Detail load", "willShow Detail", "list willDisappear", "Detail willAppear",
                            "list didDisappear", "Detail didAppear", "didShow Detail"}));
  // No bar: the screen's view takes the whole stack.
  EXPECT_EQ(detail->view()->frame(), RectMake(0, 0, 375, 667));
  EXPECT_TRUE(nav->navigationBar()->isHidden());

  // With the bar hidden, "back" is the edge swipe; a screen may refuse it.
  class Refuse : public GestureRecognizerDelegate {
   public:
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
  };
  auto refuse = std::make_shared<Refuse>();
  nav->interactivePopGestureRecognizer()->setDelegate(refuse);
  EXPECT_THROW(Automation::goBack(), AutomationError);
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  nav->interactivePopGestureRecognizer()->setDelegate(std::weak_ptr<GestureRecognizerDelegate>());
  events.clear();
  Automation::runCommand("swipeback");
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(events, (Events{"willShow Files", "Detail willDisappear", "list willAppear", "Detail didDisappear",
                            "list didAppear", "didShow Files"}));
  // At the root the platform's own answer refuses the swipe.
  nav->interactivePopGestureRecognizer()->setDelegate(std::weak_ptr<GestureRecognizerDelegate>());
  EXPECT_THROW(Automation::runCommand("swipeback"), AutomationError);
}

}  // namespace
