// The old generation's tab and detail navigation controllers, its empty
// detail pane, and opening folders of the old browser.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/views/openSplitViewController.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/main/KMDetailBackgroundViewController.h"
#include "oldgen/screens/main/MainNavigationController.h"
#include "oldgen/screens/main/yvDetailNavigationController.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"

namespace {

using viewtest::platformTabButtons;
using viewtest::useDevice;

// Has no content of its own: the folder screen only has to give the same pointer back through
// doc().
class Entry : public ns::Object {};

// Shows a phone-sized window with two old navigation controllers as tabs. The tests push onto the
// first of them, documents, and watch what happens to the tab bar they share.
class OldMainNavigationTest : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the window is created, because the tests work out the bar's place from the height
    // of 667.
    useDevice(ns::Idiom::Phone, 375, 667);
    documents = std::make_shared<MainNavigationController>();
    // A plain root screen, so that a pushed folder has something to be popped back to.
    documents->setViewControllers({std::make_shared<ui::ViewController>()});
    tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({documents, std::make_shared<MainNavigationController>()});
    window = ui::Window::create();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    ui::Automation::settle();
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    window->setHidden(true);
  }
  std::shared_ptr<MainNavigationController> documents;
  std::shared_ptr<ui::TabBarController> tabs;
  std::shared_ptr<ui::Window> window;
};

TEST_F(OldMainNavigationTest, AFolderOpensOnTheTabsStackWithoutThePlatformTabButtons) {
  // The cases differ in more than the handle type: the search case also carries an internal file
  // and is the one that hides the bottom bar.
  struct Case {
    std::string handleType;
    std::optional<std::string> internalFile;
    bool hidesBottomBar;
  } cases[] = {{"normalDocument", std::nullopt, false}, {"searchDocument", "a.txt", true}};
  for (const auto& c : cases) {
    auto bar = tabs->tabBar();
    // Done anew in each round, so the zero expected after the push cannot be left over from the
    // round before.
    bar->setItems(bar->items());  // the platform's buttons again
    ui::Automation::settle();
    auto entry = std::make_shared<Entry>();
    // Without animation the new screen is on top of the stack as soon as the call returns, which
    // the next lines rely on.
    documents->pushFolder_Animated_WithType_withHandleType_withInternalFile(entry, false, 3, c.handleType,
                                                                             c.internalFile);
    EXPECT_EQ(platformTabButtons(*bar), 0u);
    auto folder = std::dynamic_pointer_cast<yvCategoryTableViewController>(documents->topViewController());
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->doc(), entry);
    EXPECT_EQ(folder->rootFolderType(), 3);
    EXPECT_EQ(folder->handleType(), c.handleType);
    EXPECT_EQ(folder->internalFile(), c.internalFile);
    EXPECT_EQ(folder->hidesBottomBarWhenPushed(), c.hidesBottomBar);
    // The bar ends at the bottom edge: one 49 points high would start at 667 - 49 = 618. This
    // holds for the search case too, although that screen hides the bar.
    EXPECT_EQ(bar->frame().minY(), 667 - bar->frame().height());
    // Back to the root, so that the next case pushes onto the same stack as the first.
    documents->popToRootViewControllerAnimated(false);
    ui::Automation::settle();
  }
}

TEST_F(OldMainNavigationTest, APushedScreenKeepsTheTabBarAtTheBottom) {
  auto bar = tabs->tabBar();
  ui::Rect f = bar->frame();
  // Only y is changed, to 50, so the push has to move the bar back down while x, width and height
  // stay as they were.
  bar->setFrame(ui::RectMake(f.minX(), 50, f.width(), f.height()));
  documents->pushViewControllerRoot_animated(std::make_shared<ui::ViewController>(), false);
  EXPECT_EQ(bar->frame(), ui::RectMake(f.minX(), 667 - f.height(), f.width(), f.height()));
}

TEST(OldDetailTest, TheDetailBarAndTheEmptyPane) {
  useDevice(ns::Idiom::Pad, 1024, 768);
  auto pane = std::make_shared<KMDetailBackgroundViewController>();
  auto detail = std::make_shared<yvDetailNavigationController>();
  detail->pushViewController_animated(pane, false);
  auto split = std::make_shared<openSplitViewController>();
  // The order matters: the first controller is the master side and the second the detail side. The
  // pane gets its final width only inside the split.
  split->setViewControllers({std::make_shared<ui::TabBarController>(), detail});
  auto window = ui::Window::create();
  window->setRootViewController(split);
  window->makeKeyAndVisible();
  ui::Automation::settle();
  EXPECT_EQ(detail->navigationBar()->tintColor(), ui::Color(221 / 255.0, 51 / 255.0, 51 / 255.0, 1));
  // An assertion, since the next line reads through this pointer.
  ASSERT_NE(pane->navigationBar(), nullptr);
  // The pane's own bar spans the detail side: 703 of the 1024 points, which leaves 321 to the left
  // of it.
  EXPECT_EQ(pane->navigationBar()->frame(), ui::RectMake(0, 0, 703, 64));
  // Two bars are involved: the controller's own is tinted but hidden, and the pane shows one of
  // its own instead.
  EXPECT_TRUE(detail->isNavigationBarHidden());
  EXPECT_EQ(pane->view()->backgroundColor(), ui::Color::whiteColor());
  window->setHidden(true);
}

}  // namespace
