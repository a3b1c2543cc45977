// The old interface's custom bar, its marks and what selection closes: the
// count on the me tab from the store, the transfer tab's dot from the
// transfer screen, the old sort menu closed by every choice.
#include <gtest/gtest.h>

#include "common/model/FolderStructEntities.h"
#include "oldgen/browser/pullDownNavView.h"
#include "platform/uikit/Application.h"
#include "tests/oldgen/tabs/OldTabsFixture.h"

namespace {

// The bar is driven from its buttons' touches, from tabBarSelectIndex and from the platform bar's
// callback. The controller's selected index and the bar's selected button are separate state, so
// the tests read both.
class OldTabBarTest : public OldTabsFixture {};

TEST_F(OldTabBarTest, TheBarSharesTheScreenWidthAndTabsChangeOnTouchDown) {
  struct Case {
    ns::Idiom idiom;
    // On the phone four buttons share the width, 375 / 4 = 93.75 each; on the pad each stays 80
    // wide instead of taking 1024 / 4 = 256.
    double width, height, buttonWidth;
  } cases[] = {{ns::Idiom::Phone, 375, 667, 375 / 4.0}, {ns::Idiom::Pad, 1024, 768, 80}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // Set before showing, so that the bar is laid out for this screen.
    setDevice(c.idiom, c.width, c.height);
    auto tabs = show();
    const auto& buttons = tabs->mainTabBar()->tabbarBtnArray();
    ASSERT_EQ(buttons.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(buttons[i]->frame().width(), c.buttonWidth);
      // Buttons stand side by side from the left edge without gaps: on the pad at 0, 80, 160 and
      // 240. The tag carries the tab's index.
      EXPECT_FLOAT_EQ(buttons[i]->frame().minX(), c.buttonWidth * static_cast<double>(i));
      EXPECT_EQ(buttons[i]->tag(), static_cast<std::int64_t>(i));
    }
    buttons[2]->sendActionsForControlEvents(ui::ControlEvents::TouchDown);
    settle();
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_EQ(tabs->mainTabBar()->selectedButton(), buttons[2]);
    // Out of range: nothing moves.
    for (std::int64_t index : {4, -1}) {
      tabs->tabBarSelectIndex(index);
      EXPECT_EQ(tabs->selectedIndex(), 2);
      EXPECT_EQ(tabs->mainTabBar()->selectedButton(), buttons[2]);
    }
    // The last valid index still works after the two refused ones.
    tabs->tabBarSelectIndex(3);
    EXPECT_EQ(tabs->selectedIndex(), 3);
    EXPECT_EQ(tabs->mainTabBar()->selectedButton(), buttons[3]);
  }
}

TEST_F(OldTabBarTest, EveryChoiceClosesTheOldSortMenuAndTheDocumentsTabChosenAgainGoesBackToItsRoot) {
  auto tabs = show();
  auto documents = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[0]);
  // A second screen on the stack makes a return to the root visible, as the depth falls from 2 to
  // 1.
  documents->pushViewController_animated(std::make_shared<ui::ViewController>(), false);
  settle();
  ASSERT_EQ(documents->viewControllers().size(), 2u);
  auto menu = pullDownNavView::sharedManger();

  // The cases build on one another and must keep this order: the first leaves the documents tab,
  // the fourth comes back to it with its pushed screen intact, and the fifth, choosing it while it
  // is already shown, pops to the root.
  struct Case {
    const char* name;
    std::function<void()> choose;
    std::size_t documentsDepthAfter;
  } cases[] = {
      {"the transfer tab", [&] { tabs->tabBarSelectIndex(2); }, 2},
      {"the transfer tab again", [&] { tabs->tabBarSelectIndex(2); }, 2},
      {"the platform bar's own choice",
       [&] { tabs->tabBar_didSelectItem(*tabs->tabBar(), tabs->tabBar()->items().front()); }, 2},
      {"the documents tab", [&] { tabs->tabBarSelectIndex(0); }, 2},
      {"the documents tab again", [&] { tabs->tabBarSelectIndex(0); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The menu is one shared object, opened anew for each case. Its animations are finished on
    // both sides of the choice, so that neither check reads a state halfway through.
    menu->creatViewIn(window_);
    ui::Automation::finishAnimations();
    ASSERT_TRUE(menu->isNotDismiss());
    c.choose();
    settle();
    ui::Automation::finishAnimations();
    EXPECT_FALSE(menu->isNotDismiss());
    EXPECT_EQ(documents->viewControllers().size(), c.documentsDepthAfter);
  }
}

TEST_F(OldTabBarTest, TheStoresUnreadCountIsShownOnTheMeTabAndTheIcon) {
  auto tabs = show();
  auto store = KMData::sharedInstance();
  struct Case {
    std::uint64_t count;
    std::optional<std::string> badge;
  } cases[] = {{5, "5"}, {120, "99+"}, {0, std::nullopt}, {42, "42"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    store->setMsgNotReadNumber(c.count);
    // Setting the number alone is not relied on to redraw: this call carries it to the mark and
    // the icon, and settle lets that happen.
    store->setRedNumberForNotReadMsg();
    settle();
    auto badge = std::dynamic_pointer_cast<ui::Label>(markWithTag(*tabs, 703));
    if (c.badge) {
      ASSERT_TRUE(badge);
      // For the left edge below, a bar 375 wide gives 375 × 0.8875 = 332.8, rounded up to 333.
      EXPECT_EQ(badge->text(), *c.badge);
      // Left edge at ceil(W × 3.55 / 4), two points down.
      EXPECT_EQ(badge->frame().minX(), std::ceil(static_cast<float>(tabs->tabBar()->frame().width() *
                                                                    static_cast<float>(3.55 * 0.25))));
      EXPECT_EQ(badge->frame().minY(), 2);
    } else {
      EXPECT_FALSE(badge);
    }
    // The icon takes the plain number, so it shows 120 where the mark shows "99+", and 0 where
    // there is no mark.
    EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), static_cast<std::int64_t>(c.count));
  }
}

// What the transfer screen finds unfinished, and whether the transfer tab
// gets its dot.
struct DotCase {
  const char* name;
  // Inserts the rows before the tree is saved and the interface shown; null leaves the tree
  // without transfers.
  std::function<void(OldTabsFixture&)> seed;
  // Photo backup switched on in the store. Backup rows still to be sent bring the dot only with
  // it.
  bool photoBackup;
  // Expected twice: after the first evaluation, and again once the transfer tab has been left.
  bool dot;
};
void PrintTo(const DotCase& c, std::ostream* out) { *out << c.name; }

// The seeds are lambdas outside any fixture, so the row helpers are made public here for them to
// call.
class TransferDotTest : public OldTabsFixture, public testing::WithParamInterface<DotCase> {
 public:
  using OldTabsFixture::download;
  using OldTabsFixture::insert;
};

TEST_P(TransferDotTest, TheTransferTabsDotFollowsTheUnfinishedTransfers) {
  const DotCase& c = GetParam();
  if (c.seed) c.seed(*this);
  saveTree();
  auto tabs = show();
  KMData::sharedInstance()->setIsAutoSavePhotoOpen(c.photoBackup);
  // Clears a dot that loading may already have set, so the one found below comes from the
  // evaluation asked for next.
  tabs->hideBadgeOnItemIndex(2);
  TransferViewController::sharedManager()->isShowFlagOfDownloadAndUpload();
  EXPECT_FALSE(markWithTag(*tabs, 890)) << "the evaluation runs later on the main queue";
  settle();
  auto dot = markWithTag(*tabs, 890);
  EXPECT_EQ(static_cast<bool>(dot), c.dot);
  if (dot) {
    EXPECT_EQ(dot->frame().width(), 12);
    EXPECT_EQ(dot->layer().cornerRadius, 6);
  }
  // While the transfer tab is shown there is no dot.
  tabs->tabBarSelectIndex(2);
  settle();
  EXPECT_FALSE(markWithTag(*tabs, 890));
  // Asking again while the tab is shown must not bring the dot back, even with transfers
  // unfinished.
  TransferViewController::sharedManager()->isShowFlagOfDownloadAndUpload();
  settle();
  EXPECT_FALSE(markWithTag(*tabs, 890));
  // Leaving it evaluates again.
  tabs->tabBarSelectIndex(1);
  settle();
  EXPECT_EQ(static_cast<bool>(markWithTag(*tabs, 890)), c.dot);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferDotTest,
    testing::Values(
        DotCase{"Nothing", nullptr, false, false},
        DotCase{"OnlyFinishedDownloads", [](OldTabsFixture&) { TransferDotTest::download("gns://A/DONE", 5); }, false,
                false},
        DotCase{"AWaitingDownload", [](OldTabsFixture&) { TransferDotTest::download("gns://A/W", 0); }, false, true},
        DotCase{"AFailedDownload", [](OldTabsFixture&) { TransferDotTest::download("gns://A/F", 6); }, false, true},
        DotCase{"AnUnfinishedUpload",
                [](OldTabsFixture&) {
                  auto upload = TransferDotTest::insert<DocUpload>();
                  // An upload with status 0 is unfinished, as a download with status 0 is.
                  upload->setStatus(0);
                },
                false, true},
        DotCase{"BackupRowsLeftWithBackupOn",
                [](OldTabsFixture&) {
                  auto row = TransferDotTest::insert<DocPhotoAutoUpload>();
                  row->setPropertyType(1);
                  row->setStatus(0);
                },
                true, true},
        DotCase{"BackupRowsLeftWithBackupOff",
                [](OldTabsFixture&) {
                  auto row = TransferDotTest::insert<DocPhotoAutoUpload>();
                  row->setPropertyType(1);
                  // The same row as in the case before, so the backup switch alone decides the
                  // result.
                  row->setStatus(0);
                },
                false, false},
        DotCase{"OnlyBackedUpRowsWithBackupOn",
                [](OldTabsFixture&) {
                  auto row = TransferDotTest::insert<DocPhotoAutoUpload>();
                  row->setPropertyType(1);
                  // For a backup row status 1 means done, unlike a download, whose finished status
                  // is 5.
                  row->setStatus(1);
                },
                true, false}),
    [](const testing::TestParamInfo<DotCase>& info) { return std::string(info.param.name); });

}  // namespace
