// Tab bar controllers: tabs chosen on the bar (with the delegate's veto),
// chosen from code, the callbacks of the screens that come and go, the bar's
// item buttons found by their role, and the stacks inside the tabs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "tests/platform/uikit/ScreenFixtures.h"

namespace {

using namespace ui;
using uitest::Events;

using TabsScreen = uitest::LoggingScreen;

// The tests put three tabs, the first of them a navigation stack, into one tab bar controller and
// switch between them by taps and from code. The delegate, the controller subclass and the screens
// all append to one shared event list, so a comparison checks the order of calls across all of
// them. The fixture shows the tree and then empties the list, so a test starts on tab 0 with
// nothing logged. The height test at the end stands apart from the fixture and changes the device
// settings itself.
class Veto : public TabBarControllerDelegate {
 public:
  explicit Veto(Events& e) : events(e) {}
  // Compared with a tab's title. No tab here is titled "nothing", so every tap is allowed until a
  // test names one.
  std::string refused = "nothing";
  bool tabBarController_shouldSelectViewController(TabBarController&, const ViewControllerPtr& vc) override {
    // Logged before the answer, so a refused tap still leaves its "should" entry.
    events.push_back("should " + vc->title());
    return vc->title() != refused;
  }
  void tabBarController_didSelectViewController(TabBarController&, const ViewControllerPtr& vc) override {
    events.push_back("did " + vc->title());
  }
  Events& events;
};

// A subclass hears the bar's own selection call, as the system's does.
class Tabs : public TabBarController {
 public:
  explicit Tabs(Events& e) : events(e) {}
  void tabBar_didSelectItem(TabBar& bar, const TabBarItemPtr& item) override {
    // The base class handles the selection before the entry is written. The delegate's "did" entry
    // follows "bar" in the expected lists, so it is sent after this method has logged.
    TabBarController::tabBar_didSelectItem(bar, item);
    events.push_back("bar " + item->title());
  }
  Events& events;
};

class NavigationTabsTest : public testing::Test {
 protected:
  void SetUp() override {
    files = std::make_shared<TabsScreen>("Files", events);
    recent = std::make_shared<TabsScreen>("Recent", events);
    me = std::make_shared<TabsScreen>("Me", events);
    filesNav = NavigationController::initWithRootViewController(files);
    // The delegate gets the tab's own controller, here the stack and not its root screen, so the
    // stack needs the title that the log shows as "should Files".
    filesNav->setTitle("Files");
    tabs = std::make_shared<Tabs>(events);
    tabs->setViewControllers({filesNav, recent, me});
    veto = std::make_shared<Veto>(events);
    tabs->setDelegate(veto);
    shown = std::make_unique<uitest::ShownWindow>(tabs);
    Automation::finishAnimations();
    // Showing the window has already logged the load and appearance of Files.
    events.clear();
  }

  // Members are destroyed in reverse order. The window goes first and hides itself while the
  // controllers still exist, and this list goes last because they hold references to it.
  Events events;
  std::shared_ptr<TabsScreen> files, recent, me;
  std::shared_ptr<NavigationController> filesNav;
  std::shared_ptr<Tabs> tabs;
  std::shared_ptr<Veto> veto;
  std::unique_ptr<uitest::ShownWindow> shown;
};

TEST_F(NavigationTabsTest, TappedTabAsksShowsThenTells) {
  EXPECT_EQ(tabs->selectedIndex(), 0);
  // The stack shows its root screen's item.
  EXPECT_EQ(filesNav->tabBarItem(), files->tabBarItem());
  Automation::tap(ViewQuery::text("Recent"));
  // Recent loads here because this is its first showing, while Files was loaded in SetUp. Both
  // "will" calls come before both "did" calls.
  EXPECT_EQ(events, (Events{"should Recent", "Recent load", "Files willDisappear", "Recent willAppear", "Files didDisappear",
                            "Recent didAppear", "bar Recent", "did Recent"}));
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_EQ(tabs->tabBar()->selectedItem(), recent->tabBarItem());

  // A refusal leaves everything as it was, the bar included.
  events.clear();
  veto->refused = "Me";
  EXPECT_FALSE(tabs->tapTabAtIndex(2));
  EXPECT_EQ(events, Events{"should Me"});
  EXPECT_EQ(tabs->selectedViewController(), recent);
  EXPECT_EQ(tabs->tabBar()->selectedItem(), recent->tabBarItem());
  EXPECT_TRUE(Automation::find(ViewQuery::text("Recent"))->automationState() == Events{"selected"});

  // From code nobody is asked or told; the screens still come and go.
  events.clear();
  // The delegate still refuses "Me", yet the selection goes through.
  tabs->setSelectedIndex(2);
  EXPECT_EQ(events, (Events{"Me load", "Recent willDisappear", "Me willAppear", "Recent didDisappear", "Me didAppear"}));
  // An index past the three tabs changes nothing.
  tabs->setSelectedIndex(7);
  EXPECT_EQ(tabs->selectedIndex(), 2);
}

TEST_F(NavigationTabsTest, RetappingTheShownStackPopsItToTheRoot) {
  auto detail = std::make_shared<TabsScreen>("Detail", events);
  detail->setHidesBottomBarWhenPushed(true);
  filesNav->pushViewController_animated(detail, true);
  Automation::finishAnimations();
  EXPECT_TRUE(tabs->tabBar()->isHidden()) << "the pushed screen asked for the bar to go";
  EXPECT_EQ(detail->tabBarController(), tabs);
  events.clear();
  tabs->tapTabAtIndex(0);
  Automation::finishAnimations();
  // The pop is animated, so the bar and the delegate report before the "did" calls, which wait for
  // the animation to end. In a plain tab switch the screens finish first.
  EXPECT_EQ(events, (Events{"should Files", "Detail willDisappear", "Files willAppear", "bar Files", "did Files",
                            "Detail didDisappear", "Files didAppear"}));
  EXPECT_EQ(filesNav->viewControllers().size(), 1u);
  EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(NavigationTabsTest, ItemButtonsAreFoundByRoleAndCanBeRemoved) {
  auto roleButtons = [&] {
    std::vector<ViewPtr> out;
    for (auto& v : tabs->tabBar()->subviews())
      if (v->privateRole() == PrivateViewRole::TabBarButton) out.push_back(v);
    return out;
  };
  Automation::settle();
  auto buttons = roleButtons();
  ASSERT_EQ(buttons.size(), 3u);
  // Three buttons share the 375 points, 125 each, so the second starts at 125. The bar's top is
  // 667 - 49 = 618.
  EXPECT_EQ(buttons[1]->frame(), RectMake(125, 0, 125, 49));
  EXPECT_EQ(tabs->tabBar()->frame(), RectMake(0, 618, 375, 49));
  // The system lays its own bar over the platform's and removes these.
  for (auto& b : buttons) b->removeFromSuperview();
  Automation::settle();
  EXPECT_TRUE(roleButtons().empty()) << "a layout pass does not bring them back";
  tabs->setSelectedIndex(1);
  Automation::settle();
  EXPECT_TRUE(roleButtons().empty());
  // Nor does a change of an item's looks.
  recent->tabBarItem()->setTitle("Latest");
  recent->tabBarItem()->setBadgeValue(std::string("2"));
  Automation::settle();
  EXPECT_TRUE(roleButtons().empty());
  // New items bring buttons with them at once, before any layout.
  tabs->setViewControllers({filesNav, me});
  EXPECT_EQ(roleButtons().size(), 2u);
}

TEST_F(NavigationTabsTest, AnItemsChangesShowOnItsButtonInPlace) {
  Automation::settle();
  auto before = tabs->tabBar()->itemButtons();
  ASSERT_EQ(before.size(), 3u);
  recent->tabBarItem()->setTitle("Latest");
  recent->tabBarItem()->setAccessibilityIdentifier("tab.latest");
  Automation::settle();
  auto after = tabs->tabBar()->itemButtons();
  // This compares pointers, so a rebuilt button with the same content would fail.
  EXPECT_EQ(after, before) << "the same buttons";
  EXPECT_EQ(after[1]->automationTexts(), std::vector<std::string>{"Latest"});
  EXPECT_EQ(after[1]->accessibilityIdentifier(), "tab.latest");
  EXPECT_EQ(Automation::findOrNull(ViewQuery::identifier("tab.latest")), after[1]);
}

TEST(TabBarHeightTest, TallPhonesAddTheHomeIndicator) {
  // The settings are shared by the whole process, so the old ones are kept and put back at the
  // end.
  auto saved = ns::DeviceSettings::current();
  auto tall = saved;
  tall.screenWidth = 375;
  tall.screenHeight = 812;
  ns::DeviceSettings::set(tall);
  auto tabs = std::make_shared<TabBarController>();
  tabs->setViewControllers({std::make_shared<ViewController>()});
  {
    // The inner scope hides the window before the old settings return.
    uitest::ShownWindow shown(tabs);
    Automation::settle();
    EXPECT_EQ(Application::sharedApplication().statusBarFrame().height(), 44);
    // The bar is 49 + 34 = 83 high, and its top is 812 - 83 = 729.
    EXPECT_EQ(tabs->tabBar()->frame(), RectMake(0, 729, 375, 83));
  }
  ns::DeviceSettings::set(saved);
}

}  // namespace
