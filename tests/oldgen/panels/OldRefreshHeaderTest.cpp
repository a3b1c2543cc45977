// The old lists' pull-to-refresh header: 50 points of a grey spinner and
// nothing else, turning from the first pull through the refresh, stopping
// when the list ends it, and a repeated state changes nothing.
#include <gtest/gtest.h>

#include "oldgen/browser/KMRefreshHeader.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/TableView.h"
#include "tests/common/views/ViewFixture.h"

namespace {

class OldRefreshingList : public ui::ViewController {
 public:
  int refreshes = 0;
  void downRefreshTriggered() { ++refreshes; }
};

class OldRefreshHeaderTest : public viewtest::ScreenTest {};

TEST_F(OldRefreshHeaderTest, TheSpinnerTurnsFromThePullUntilTheListEndsTheRefresh) {
  auto screen = std::make_shared<OldRefreshingList>();
  showWindow(screen);
  auto table = std::make_shared<ui::TableView>(ui::RectMake(0, 0, 375, 600));
  table->setContentSize({375, 2000});
  table->setAccessibilityIdentifier("old-list");
  screen->view()->addSubview(table);
  auto header = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction<KMRefreshHeader>(
      screen, &OldRefreshingList::downRefreshTriggered, "downRefreshTriggered:");
  kit::setRefreshHeader(*table, header);
  ui::Automation::settle();

  EXPECT_EQ(header->frame().height(), 50);
  auto spinner = header->loading();
  ASSERT_TRUE(spinner);
  ASSERT_EQ(header->subviews().size(), 1u) << "no label, arrow or time";
  EXPECT_EQ(header->subviews().front(), spinner);
  EXPECT_EQ(spinner->activityIndicatorViewStyle(), ui::ActivityIndicatorViewStyle::Gray);
  EXPECT_EQ(spinner->center(), ui::PointMake(375 / 2.0, 25));
  EXPECT_FALSE(spinner->isAnimating());

  // Pulled past the header: turning before the list is told; let back
  // short of it: still.
  header->setState(kit::RefreshState::Pulling);
  EXPECT_TRUE(spinner->isAnimating());
  header->setState(kit::RefreshState::Idle);
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_EQ(screen->refreshes, 0);

  ui::Automation::runCommand("pull id:old-list 80");
  EXPECT_EQ(header->state(), kit::RefreshState::Refreshing);
  EXPECT_TRUE(spinner->isAnimating());
  // The same state again is not handed on: the list is told once.
  header->setState(kit::RefreshState::Refreshing);
  ns::Clock::advance(kit::RefreshHeader::kSlideDuration);
  ns::RunLoop::main().drain();
  EXPECT_EQ(screen->refreshes, 1);
  EXPECT_TRUE(spinner->isAnimating());

  header->endRefreshing();
  ns::Clock::advance(kit::RefreshHeader::kSlideDuration);
  ns::RunLoop::main().drain();
  EXPECT_EQ(header->state(), kit::RefreshState::Idle);
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_EQ(header->subviews().size(), 1u);
}

}  // namespace
