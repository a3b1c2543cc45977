// The screens the old documents tab's panel pushes without the tab bar, in
// the old main tab interface: after the push the browser still leaves its
// selection mode, and the tab bar stays hidden over the pushed screen until
// it goes.
#include "oldgen/screens/browser/yvCategoryNavigationController.h"
#include "oldgen/screens/comments/CommentViewController.h"
#include "oldgen/screens/main/KMTabBarController.h"
#include "oldgen/screens/sharing/KMShareInternalLinkController.h"
#include "oldgen/screens/sharing/yvShareViewController.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/Window.h"
#include "tests/oldgen/screens/browser/OldActionsFixture.h"

namespace oldbrowsertest {
namespace {

class OldPushedScreensTest : public OldActionsFixture {
 protected:
  void SetUp() override {
    OldActionsFixture::SetUp();
    server().addSharingResources();
    server().addMetadataResources();
    store->setEnable_group_doc_inner_link_share(true);
    store->setEnable_user_doc_inner_link_share(true);
    store->setEnable_group_doc_out_link_share(true);
    store->setEnable_user_doc_out_link_share(true);
  }
  void TearDown() override {
    tab.reset();
    mainTabs.reset();
    OldActionsFixture::TearDown();
  }

  // The old main tab interface shown, its documents tab at Alice's
  // "Documents".
  std::shared_ptr<yvCategoryTableViewController> openDocumentsInMainTabs() {
    mainTabs = KMTabBarController::init();
    auto screen = showTabsAndTapThrough<yvCategoryTableViewController>(mainTabs, {"Alice", "Documents"},
                                                                       &OldBrowserFixture::waitForListing);
    tab = std::dynamic_pointer_cast<MainNavigationController>(mainTabs->viewControllers().front());
    idle();
    return screen;
  }
  bool tabBarShown() const { return ui::Automation::isShown(*mainTabs->tabBar()); }

  std::shared_ptr<KMTabBarController> mainTabs;
};

TEST_F(OldPushedScreensTest, EveryScreenThePanelPushesKeepsTheTabBarAwayUntilItGoes) {
  struct Case {
    const char* name;
    std::int64_t item;  // the panel's item
    std::function<bool(const ui::ViewControllerPtr&)> isScreen;
  } cases[] = {
      {"internal link", 2, [](const ui::ViewControllerPtr& s) { return !!std::dynamic_pointer_cast<KMShareInternalLinkController>(s); }},
      {"external link", 3, [](const ui::ViewControllerPtr& s) { return !!std::dynamic_pointer_cast<yvShareViewController>(s); }},
      {"comments", 8, [](const ui::ViewControllerPtr& s) { return !!std::dynamic_pointer_cast<CommentViewController>(s); }},
  };
  auto documents = openDocumentsInMainTabs();
  ASSERT_TRUE(documents);
  ASSERT_TRUE(tabBarShown());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    panelItem(documents, "readme.txt", c.item);
    waitUntil([&] { return c.isScreen(tab->topViewController()); });
    idle();
    auto pushed = tab->topViewController();
    ASSERT_TRUE(c.isScreen(pushed));
    EXPECT_FALSE(tabBarShown()) << "pushed without the bottom bar";
    EXPECT_FALSE(documents->isMultiSelectMode());
    if (c.item == 8) {
      // The input bar along the bottom edge takes the finger.
      auto comments = std::dynamic_pointer_cast<CommentViewController>(pushed);
      viewtest::expectTapStartsEditing(comments->txtView(), *comments->tabBar());
    }

    tab->popToViewController_animated(documents, false);
    ui::Automation::finishAnimations();
    idle();
    EXPECT_TRUE(tabBarShown()) << "back on the documents tab";
    ns::Clock::advance(1);  // past the comment guard and the shield's second
    idle();
  }
}

}  // namespace
}  // namespace oldbrowsertest
