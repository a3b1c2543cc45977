// The internal-link share sheet: its size, its link text, and where each of
// its seven items goes.
#include <gtest/gtest.h>

#include "PXDController/PXD_ShareModule/View/PXDShareFunctionView.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Pasteboard.h"
#include "tests/PXDController/sharing/SharingScreenTest.h"

namespace {

using A = ui::Automation;

// Records what the panel tells its delegate. Whether the panel had gone is noted during the call
// itself, since a look afterwards could not tell which came first; the flag keeps the latest call
// only.
class Lists : public PXDShareFunctionViewDelegate {
 public:
  std::vector<std::pair<std::int64_t, std::string>> told;
  bool panelGoneWhenTold = false;
  void didSelectedAtIndexPath_linkStr(std::int64_t index, const std::string& linkStr) override {
    panelGoneWhenTold = !PXDShareFunctionView::shareManger()->isExist();
    told.emplace_back(index, linkStr);
  }
};

// Opens the process-wide panel over the test window for a folder two levels below a top node with
// an empty name, so the expected link ends in "Lib/Folder".
class ShareFunctionView : public SharingScreenTest {
 protected:
  void SetUp() override {
    SharingScreenTest::SetUp();
    lists = std::make_shared<Lists>();
    auto top = fixture.node("/", "", -1);
    auto lib = fixture.node("gns://L", "Lib", -1, top);
    entry = fixture.node("gns://L/F", "Folder", -1, lib);
  }
  void TearDown() override {
    // The panel lives for the process: leave it closed.
    if (panel()->isExist()) {
      panel()->removeFunctionView();
      // Gives the closing time to finish before the window goes.
      wait(1);
    }
    SharingScreenTest::TearDown();
  }

  static std::shared_ptr<PXDShareFunctionView> panel() { return PXDShareFunctionView::shareManger(); }
  void show() {
    panel()->creatViewIn_WithRelation(window, entry);
    // Set on each showing, because the panel lets go of its delegate when it closes.
    panel()->setDelegate(lists);
    // Waits until the panel has settled before anything is tapped or measured.
    wait(0.6);
  }
  static void wait(double s) {
    ns::Clock::advance(s);
    ns::RunLoop::main().drain();
  }
  std::shared_ptr<ui::Button> item(std::int64_t n) {
    // The button carries its item's index as its tag. Null comes back when the cell is not there
    // or has no such button.
    auto cell = panel()->collectionView()->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem_inSection(n, 0));
    if (!cell) return nullptr;
    for (const auto& v : cell->contentView()->subviews())
      if (auto b = std::dynamic_pointer_cast<ui::Button>(v); b && b->tag() == n) return b;
    return nullptr;
  }

  std::shared_ptr<Lists> lists;
  std::shared_ptr<DocRelation> entry;
};

TEST_F(ShareFunctionView, OnA375PointPhoneTheItemsAndPanelHaveTheirSizes) {
  show();
  // The panel stands on the lower edge of the 667-point screen: 667 - 407.5 = 259.5 is its top.
  EXPECT_EQ(panel()->mainView()->frame(), ui::RectMake(0, 667 - 407.5, 375, 407.5));
  // 335 is 375 less 20 on each side, and 227.5 is two rows of 113.75. Four items of 68.75 take 275
  // of the 335 points, so the seven stand as four and three.
  EXPECT_EQ(panel()->collectionView()->frame(), ui::RectMake(20, 130, 335, 227.5));
  auto first = panel()->collectionView()->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem_inSection(0, 0));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->frame().size, (ui::Size{68.75, 113.75}));
  for (std::int64_t n = 0; n < 7; ++n) EXPECT_TRUE(item(n)) << n;
  EXPECT_EQ(panel()->linkStr(), std::string(SharingFixture::kPrefix) + "Lib/Folder");

  // Showing it again changes nothing.
  panel()->creatViewIn_WithRelation(window, fixture.node("gns://X", "Other", -1, fixture.node("/", "", -1)));
  // While the panel is up, a second call with another entry is ignored.
  EXPECT_EQ(panel()->linkStr(), std::string(SharingFixture::kPrefix) + "Lib/Folder");
}

TEST_F(ShareFunctionView, OrdinaryItemsReachTheListAfterThePanelHasGone) {
  // Items 2 and 3 are left out: they open messengers and have their own test.
  for (std::int64_t n : {0, 1, 4, 5, 6}) {
    show();
    A::tap(item(n));
    // Just after the tap nothing may have been told. The list grows over the loop, so the last
    // entry is compared with n and need not be absent.
    EXPECT_TRUE(lists->told.empty() || lists->told.back().first != n) << n;
    wait(0.3);
    ASSERT_FALSE(lists->told.empty()) << n;
    EXPECT_EQ(lists->told.back(), std::make_pair(n, std::string(SharingFixture::kPrefix) + "Lib/Folder"));
    EXPECT_TRUE(lists->panelGoneWhenTold);
    EXPECT_FALSE(panel()->delegate());
    EXPECT_EQ(panel()->mainView()->superview(), nullptr);
  }
  // Cancel tells nobody.
  lists->told.clear();
  // The delegate is set again by show(), so the silence that follows is not for want of a
  // listener.
  show();
  A::tap(panel()->cancelBtn());
  wait(0.3);
  EXPECT_TRUE(lists->told.empty());
  EXPECT_FALSE(panel()->isExist());
}

TEST_F(ShareFunctionView, InstalledMessengersGetTheLinkThroughThePasteboard) {
  struct Case {
    std::int64_t item;
    bool installed;
  };
  // Item 2 is found through the "weixin" scheme and item 3 through the WeCom package, so each case
  // sets both.
  for (const Case& c : std::vector<Case>{{2, true}, {2, false}, {3, true}, {3, false}}) {
    ui::Application::sharedApplication().setInstalledApplicationSchemes(c.installed && c.item == 2 ? std::set<std::string>{"weixin"}
                                                                                                : std::set<std::string>{});
    kit::SharePackages::shared().setAppInstalled(kit::SharePackage::WeCom, c.installed && c.item == 3);
    ui::Application::sharedApplication().clearOpenedURLs();
    // Opened applications are counted from here because, unlike the opened URLs, they are not
    // cleared.
    const auto openedBefore = kit::SharePackages::shared().openedApps().size();
    lists->told.clear();
    show();
    A::tap(item(c.item));
    if (!c.installed) {
      // Without the messenger the delegate is told during the tap, before the panel has gone,
      // which differs from the ordinary items.
      ASSERT_EQ(lists->told.size(), 1u) << c.item;
      EXPECT_EQ(lists->told[0].first, c.item);
      wait(0.3);
      EXPECT_FALSE(panel()->isExist());
      continue;
    }
    EXPECT_TRUE(lists->told.empty());
    auto& pasteboard = ui::Pasteboard::generalPasteboard();
    EXPECT_EQ(pasteboard.string(), std::string(SharingFixture::kPrefix) + "Lib/Folder");
    // The count stored must be the one after the link was written; a later write would change the
    // pasteboard's count and the two would differ.
    EXPECT_EQ(PXDData::sharedInstance()->sInternalLinkPasteChangeCount().integerValue(), pasteboard.changeCount());
    EXPECT_TRUE(panel()->collectionView()->isHidden());
    EXPECT_FALSE(panel()->pointView()->isHidden());
    // 0.9 s is still too early and 0.9 + 0.4 = 1.3 s is enough, so the messenger opens between the
    // two, after the hint has been on screen for a while.
    wait(0.9);
    EXPECT_TRUE(ui::Application::sharedApplication().openedURLs().empty());
    wait(0.4);
    if (c.item == 2)
      EXPECT_EQ(ui::Application::sharedApplication().openedURLs(), (std::vector<std::string>{"weixin://"}));
    else
      EXPECT_EQ(kit::SharePackages::shared().openedApps().size(), openedBefore + 1);
    EXPECT_FALSE(panel()->isExist());
    EXPECT_TRUE(lists->told.empty());
  }
}

TEST_F(ShareFunctionView, TheLinkTextComesFromTheTopNodeOrItsRecords) {
  auto p = panel();
  const std::string prefix = SharingFixture::kPrefix;
  // A deeper entry under a doc-type root: the walked names stay.
  auto top = fixture.node("/", "", -1);
  // A root without a name must add nothing, not even a slash, in front of "L".
  top->docDetail()->setDocName(std::nullopt);  // the doc-type roots have no name
  auto deep = fixture.node("gns://L/F/E", "E", 5, fixture.node("gns://L/F", "F", -1, fixture.node("gns://L", "L", -1, top)));
  EXPECT_EQ(p->makeInterLink(deep), prefix + "L/F/E");
  // No parent: the search record's parent path, then the stored path.
  auto searched = fixture.node("gns://A/B/C", "E", 5);
  auto search = treerecords::insert<SearchDocDetail>(fixture.context);
  // The parent path lacks the entry's own name, so "E" is added to "L/F". The entry's id says
  // A/B/C, which shows that the link is not built from it.
  search->setParentpath("gns://L/F");
  searched->docDetail()->setSearchDocDetail(search);
  EXPECT_EQ(p->makeInterLink(searched), prefix + "L/F/E");
  auto stored = fixture.node("gns://A/B/C", "E", 5);
  stored->docDetail()->setPath("gns://L/F/E");
  EXPECT_EQ(p->makeInterLink(stored), prefix + "L/F/E");
}

}  // namespace
