// The screens the documents tab's panel pushes without the tab bar, in the
// main tab interface: whatever the browser still does after the push (the
// selection mode left, the multi-select exit queued by the properties), the
// tab bar stays hidden over the pushed screen, and comes back once it goes.
#include "PXDController/PXD_CommentModule/PXDCommentViewController.h"
#include "PXDController/PXD_MainModule/PXDTabBarController.h"
#include "common/browser/EntryActions.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/Window.h"
#include "tests/PXDController/browser/EntryMarksFixture.h"

namespace browsertest {
namespace {

using LinkScreen = RecordedScreenOf<45>;

class PushedScreensTest : public EntryMarksFixture {
 protected:
  void SetUp() override {
    EntryMarksFixture::SetUp();
    store->setEnable_group_doc_inner_link_share(true);
    store->setEnable_user_doc_inner_link_share(true);
    store->setEnable_group_doc_out_link_share(true);
    store->setEnable_user_doc_out_link_share(true);
    for (auto [target, action] : {std::pair{"InternalLinkModule", "PXDShareInternalLinkController"},
                                  std::pair{"ExternalLinkModule", "PXDShareViewController"}}) {
      const std::string t = target, a = action;
      kit::Router::sharedInstance().registerTargetClass("Target_" + t, [this, t, a] {
        auto r = std::make_shared<Recorder>(targets, t);
        r->screen(a, [a] { return std::make_shared<LinkScreen>(a); });
        return r;
      });
    }
  }
  void TearDown() override {
    for (const char* t : {"Target_InternalLinkModule", "Target_ExternalLinkModule"})
      kit::Router::sharedInstance().unregisterTargetClass(t);
    // What the main interface keeps of the documents tab goes with it.
    tab.reset();
    mainTabs.reset();
    EntryMarksFixture::TearDown();
  }

  // The main tab interface shown, its documents tab at Alice's "Documents".
  std::shared_ptr<PXDCategoryTableViewController> openDocumentsInMainTabs() {
    mainTabs = std::make_shared<PXDTabBarController>();
    auto screen = showTabsAndTapThrough<PXDCategoryTableViewController>(mainTabs, {"Alice", "Documents"},
                                                                        &BrowserFixture::waitForListing);
    tab = std::dynamic_pointer_cast<PXDMainNavigationController>(mainTabs->viewControllers().front());
    idle();
    targets.calls.clear();
    return screen;
  }
  bool tabBarShown() const { return ui::Automation::isShown(*mainTabs->tabBar()); }
  // The pushed screen's view in the window, and whether a shown tab bar
  // lies over any of it.
  bool coveredByTabBar(const ui::ViewController& screen) const {
    if (!tabBarShown()) return false;
    auto bar = mainTabs->tabBar();
    const ui::Rect barFrame = bar->convertRect_toView(bar->bounds(), nullptr);
    const ui::Rect frame = screen.viewIfLoaded()->convertRect_toView(screen.viewIfLoaded()->bounds(), nullptr);
    return frame.intersects(barFrame);
  }

  std::shared_ptr<PXDTabBarController> mainTabs;
};

struct PushCase {
  const char* name;
  browser::PanelRow row;
  const char* screen;     // the action of the module target that made it
  bool watermarkOn;       // the panel offers the watermark row
  bool ofSelection;       // chosen in multi-select mode rather than from the row's button
};

TEST_F(PushedScreensTest, EveryScreenThePanelPushesKeepsTheTabBarAwayUntilItGoes) {
  server().setServerConfigChanges(ns::Dictionary{{"enable_user_custom_watermark", true}});
  const PushCase cases[] = {
      {"internal link", browser::PanelRow::InternalLink, "PXDShareInternalLinkController", false, false},
      {"external link", browser::PanelRow::ExternalLink, "PXDShareViewController", false, false},
      {"tags", browser::PanelRow::Tags, "PXDAddDocumentTagsViewController", false, false},
      {"watermark", browser::PanelRow::WatermarkOrProperties, "PXDSetWaterMarkViewController", true, false},
      {"properties", browser::PanelRow::WatermarkOrProperties, "PXDPropertyViewController", false, false},
      {"properties after the watermark", browser::PanelRow::PropertiesAfterWatermark, "PXDPropertyViewController",
       true, false},
      {"comments", browser::PanelRow::Comment, "PXDCommentViewController", false, false},
      {"internal link of a selection of one", browser::PanelRow::InternalLink, "PXDShareInternalLinkController", false,
       true},
      {"properties of a selection of two", browser::PanelRow::WatermarkOrProperties, "PXDPropertyViewController",
       false, true},
  };
  auto documents = openDocumentsInMainTabs();
  ASSERT_TRUE(documents);
  ASSERT_TRUE(tabBarShown());
  for (const PushCase& c : cases) {
    SCOPED_TRACE(c.name);
    store->setIsEnableWaterMark(c.watermarkOn);
    if (c.ofSelection) {
      panelForSelection(documents, c.row == browser::PanelRow::InternalLink
                                       ? std::vector<std::string>{"readme.txt"}
                                       : std::vector<std::string>{"readme.txt", "plan.docx"});
    } else {
      waitForLockState(panelFor(documents, "readme.txt"));
    }
    tapPanelItem(static_cast<std::int64_t>(c.row));
    waitUntil([&] { return opened(c.screen) != nullptr; });
    // What the browser queued after the push runs too.
    settleAll();
    const RouterCall* call = opened(c.screen);
    ASSERT_TRUE(call);
    ASSERT_EQ(tab->topViewController(), call->screen);
    EXPECT_FALSE(tabBarShown()) << "pushed without the bottom bar";
    EXPECT_FALSE(coveredByTabBar(*call->screen));
    EXPECT_FALSE(documents->isMultiSelectMode());

    tab->popViewControllerAnimated(false);
    ui::Automation::finishAnimations();
    settleAll();
    EXPECT_TRUE(tabBarShown()) << "back on the documents tab";
    targets.calls.clear();
    ns::Clock::advance(1);  // past the comment guard and the covers' second
    settleAll();
  }
}

// The real comment screen: its input bar along the bottom edge takes the
// finger, so a new comment can be started from the documents tab.
TEST_F(PushedScreensTest, TheCommentScreensInputBarTakesATapFromTheDocumentsTab) {
  auto& router = kit::Router::sharedInstance();
  router.unregisterTargetClass("Target_CommentModule");
  Target_CommentModule::registerWithRouter();
  auto documents = openDocumentsInMainTabs();
  ASSERT_TRUE(documents);
  waitForLockState(panelFor(documents, "readme.txt"));
  tapPanelItem(static_cast<std::int64_t>(browser::PanelRow::Comment));
  waitUntil([&] { return std::dynamic_pointer_cast<PXDCommentViewController>(tab->topViewController()) != nullptr; });
  idle();
  settleAll();
  auto comments = std::dynamic_pointer_cast<PXDCommentViewController>(tab->topViewController());
  ASSERT_TRUE(comments);
  EXPECT_FALSE(tabBarShown());
  viewtest::expectTapStartsEditing(comments->txtView(), *comments->tabBar());
}

}  // namespace
}  // namespace browsertest
