// The new generation's tab and detail navigation controllers and its empty
// detail pane, inside a tab bar controller and the split container.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PXDController/PXD_MainModule/PXDDetailBackgroundViewController.h"
#include "PXDController/PXD_MainModule/PXDMainNavigationController.h"
#include "PXDController/PXD_MainModule/PXDyvDetailNavigationController.h"
#include "common/helpers/UINavigationController+MainNavigation.h"
#include "common/model/FolderStructEntities.h"
#include "common/views/openSplitViewController.h"
#include "common/router/RouterObjects.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"

namespace {

using viewtest::platformTabButtons;
using viewtest::useDevice;

// A test that needs a window passes its root to show(); the fixture holds the window so that
// TearDown can hide it even after an assertion has ended the test early.
class MainNavigationTest : public testing::Test {
 protected:
  void TearDown() override {
    // Animations are brought to their end while the window is still shown. The window is null in a
    // test that never called show().
    ui::Automation::finishAnimations();
    if (window) window->setHidden(true);
  }
  void show(std::shared_ptr<ui::ViewController> root) {
    window = ui::Window::create();
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    // Settling here lets the first screen's appearance finish, so the tests check its result and
    // not a state halfway.
    ui::Automation::settle();
  }
  std::shared_ptr<ui::Window> window;
};

// The platform's buttons are taken away twice: when the first screen is shown, and again on a push
// after new items have brought them back. The custom button has to survive the second removal.
TEST_F(MainNavigationTest, AScreenChangeTakesThePlatformTabButtonsAwayAndAPushKeepsTheBarDown) {
  useDevice(ns::Idiom::Phone, 375, 667);
  auto documents = PXDMainNavigationController::initWithHandleType("normalDocument");
  documents->setViewControllers({std::make_shared<ui::ViewController>()});
  auto other = std::make_shared<PXDMainNavigationController>();
  other->setViewControllers({std::make_shared<ui::ViewController>()});
  EXPECT_EQ(documents->handelType(), "normalDocument");
  // A controller made without a handle type reports none, not an empty text.
  EXPECT_EQ(other->handelType(), std::nullopt);
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({documents, other});
  auto custom = ui::View::create(ui::RectMake(0, 0, 93, 49));  // the custom tab button
  show(tabs);
  auto bar = tabs->tabBar();
  EXPECT_EQ(platformTabButtons(*bar), 0u) << "showing the first screen takes them away";
  bar->setItems(bar->items());  // new items bring new buttons
  bar->addSubview(custom);
  // One button for each of the two tabs; the custom view is not counted. If none had come back,
  // the zero expected after the push would prove nothing.
  ASSERT_EQ(platformTabButtons(*bar), 2u);

  ui::Rect f = bar->frame();
  // The bar is moved away from the bottom on purpose, so only the push can bring it back: a bar 49
  // high would have to end at 667 - 49 = 618. Its width must stay as it was.
  bar->setFrame(ui::RectMake(f.minX(), 100, f.width(), f.height()));
  documents->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
  EXPECT_EQ(platformTabButtons(*bar), 0u);  // the stack is about to show a new screen
  EXPECT_EQ(custom->superview(), bar);
  EXPECT_EQ(bar->frame().minY(), 667 - bar->frame().height());
  EXPECT_EQ(bar->frame().width(), f.width());
  EXPECT_EQ(documents->view()->backgroundColor(), ui::Color::whiteColor());
}

// No window is needed: loading the view is enough to set the tint. The player slot is checked with
// it, and filling it must leave the VLC slot null.
TEST_F(MainNavigationTest, TheDetailBarTakesTheDefaultRedWithoutACustomerColour) {
  auto detail = std::make_shared<PXDyvDetailNavigationController>();
  detail->loadViewIfNeeded();
  EXPECT_EQ(detail->navigationBar()->tintColor(), ui::Color(221 / 255.0, 51 / 255.0, 51 / 255.0, 1));
  auto player = std::make_shared<ui::ViewController>();
  detail->setPlayerViewController(player);
  EXPECT_EQ(detail->playerViewController(), player);
  EXPECT_EQ(detail->vlcPlayerViewController(), nullptr);
}

// In both Pad cases the bar is 321 narrower than the screen (1024 - 703 and 1366 - 1045); on the
// phone it takes the full 375.
TEST_F(MainNavigationTest, TheEmptyDetailPaneIsAWhitePageWithABarAsWideAsTheDetail) {
  struct Case {
    ns::Idiom idiom;
    double width, height;
    double barWidth;
  } cases[] = {{ns::Idiom::Pad, 1024, 768, 703}, {ns::Idiom::Pad, 1366, 1024, 1045}, {ns::Idiom::Phone, 375, 667, 375}};
  for (const auto& c : cases) {
    useDevice(c.idiom, c.width, c.height);
    auto pane = std::make_shared<PXDDetailBackgroundViewController>();
    auto detail = std::make_shared<PXDyvDetailNavigationController>();
    // The pane is pushed before the split container exists, so its bar has to get the right width
    // from the later layout.
    detail->pushViewController_animated(pane, false);
    auto split = std::make_shared<openSplitViewController>();
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({std::make_shared<PXDMainNavigationController>()});
    split->setViewControllers({tabs, detail});
    show(split);
    ASSERT_NE(pane->navigationBar(), nullptr);
    EXPECT_EQ(pane->navigationBar()->frame().width(), c.barWidth);
    EXPECT_EQ(pane->navigationBar()->superview(), pane->view());
    EXPECT_EQ(pane->view()->backgroundColor(), ui::Color::whiteColor());
    EXPECT_TRUE(detail->isNavigationBarHidden());
    EXPECT_EQ(pane->navigationBar()->titleView(), nullptr);
    EXPECT_EQ(pane->navigationBar()->leftBar(), nullptr);
    // The next round's show() replaces the member, and TearDown sees only the last window, so each
    // round hides its own.
    window->setHidden(true);
  }
}


// The folder list target as the router reaches it: keeps what it was asked
// and makes a plain screen (or none).
class RecordingFolderTarget : public kit::RouterTarget {
 public:
  // The router makes the target through a factory and the test never holds the instance, so the
  // parameters go into a shared vector that the test keeps as well.
  explicit RecordingFolderTarget(std::shared_ptr<std::vector<ns::Value>> asked) {
    addAction("Action_PXDCategoryTableViewController", [asked](const ns::Value& params) {
      asked->push_back(params);
      return ns::Value(std::make_shared<ui::ViewController>());
    });
  }
};

// Runs first without a target and then with one. The missing target has to come first, since the
// registration below stays in the shared router until it is removed.
TEST_F(MainNavigationTest, AFolderIsPushedAsTheRouterMakesItAndKeepsTheTabBarDown) {
  useDevice(ns::Idiom::Phone, 375, 667);
  auto documents = PXDMainNavigationController::initWithHandleType("normalDocument");
  documents->setViewControllers({std::make_shared<ui::ViewController>()});
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({documents});
  show(tabs);
  auto bar = tabs->tabBar();
  auto folder = std::make_shared<DocRelation>();

  // Without the folder target nothing is pushed.
  EXPECT_FALSE(pushFolder_Animated_WithType_withHandleType_withInternalFile(*documents, folder, false, 1,
                                                                           "normalDocument", std::nullopt));
  EXPECT_EQ(documents->viewControllers().size(), 1u);

  auto asked = std::make_shared<std::vector<ns::Value>>();
  kit::Router::sharedInstance().registerTargetClass(
      "Target_PXDDocumentModule", [asked] { return std::make_shared<RecordingFolderTarget>(asked); });
  // The two rows differ in both handle type and internal file, so the change of hidesTabBar is
  // shown for the pair and not for either value alone.
  struct Case {
    const char* handleType;
    std::optional<std::string> internalFile;
    bool hidesTabBar;
  } cases[] = {{"normalDocument", std::nullopt, false}, {"searchDocument", std::string("gns://A/B/C"), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handleType);
    // Emptied each round, so that the single record checked below belongs to this round's push.
    asked->clear();
    bar->setItems(bar->items());  // the platform's own buttons come back
    ui::Rect f = bar->frame();
    bar->setFrame(ui::RectMake(f.minX(), 100, f.width(), f.height()));
    auto screen = pushFolder_Animated_WithType_withHandleType_withInternalFile(*documents, folder, true, 3,
                                                                              c.handleType, c.internalFile);
    // This push is animated, unlike the one above, and is run to its end before the stack and the
    // bar are checked.
    ui::Automation::finishAnimations();
    ASSERT_TRUE(screen);
    EXPECT_EQ(documents->topViewController(), screen);
    ASSERT_EQ(asked->size(), 1u);
    const ns::Value& params = asked->front();
    // The very same folder object must come back out of the router's parameters, not an equal one.
    EXPECT_EQ(routerRecordOf<DocRelation>(params["DocRelation"]), folder);
    EXPECT_EQ(params["handleType"].stringValue(), c.handleType);
    // A missing internal file has to read as empty text on the target's side.
    EXPECT_EQ(params["InternalFile"].stringValue(), c.internalFile.value_or(""));
    EXPECT_EQ(params["rootFolderType"].integerValue(), 3);
    EXPECT_EQ(screen->hidesBottomBarWhenPushed(), c.hidesTabBar);
    EXPECT_EQ(platformTabButtons(*bar), 0u);
    // The bar is back at the bottom in both rows, whatever the new screen's
    // hidesBottomBarWhenPushed says.
    EXPECT_EQ(bar->frame().minY(), 667 - bar->frame().height());
  }
  // The router is shared by the whole program, so the recording target would otherwise answer
  // later tests too.
  kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDocumentModule");
  EXPECT_EQ(preferredStatusBarStyle(*documents), ui::StatusBarStyle::Default);
}

}  // namespace
