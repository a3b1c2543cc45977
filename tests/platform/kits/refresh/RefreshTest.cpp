// The pull-to-refresh header and footer: what a finger's pull does to their
// states, the content's inset and offset, and when the refreshing action
// runs; beginning and ending from code; the script verbs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/refresh/RefreshAutoStateFooter.h"
#include "platform/kits/refresh/RefreshFooter.h"
#include "platform/kits/refresh/RefreshHeader.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace {

using kit::RefreshState;

// Writes down every state it is put in.
template <class Base>
class Recording : public Base {
 public:
  std::vector<RefreshState> states;
  void setState(RefreshState s) override {
    states.push_back(s);
    Base::setState(s);
  }
};

class Screen : public ui::ViewController {
 public:
  int loads = 0;
  void load() { ++loads; }
};

class RefreshTest : public testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_shared<Screen>();
    window = ui::Window::create();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    scroll = ui::ScrollView::create(ui::RectMake(0, 0, 320, 400));
    scroll->setContentSize({320, 1000});
    scroll->setContentInset({10, 0, 0, 0});
    scroll->setContentOffset({0, -10});
    screen->view()->addSubview(scroll);
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    window->setHidden(true);
  }
  // Lets the slide end and the action run.
  void settle() {
    ns::Clock::advance(kit::RefreshHeader::kSlideDuration);
    ns::RunLoop::main().drain();
  }

  std::shared_ptr<Screen> screen;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::ScrollView> scroll;
};

TEST_F(RefreshTest, AHeaderSitsAboveTheContentAcrossTheScrollView) {
  auto header = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction(screen, &Screen::load);
  kit::setRefreshHeader(*scroll, header);
  ui::Automation::settle();
  EXPECT_EQ(header->frame(), ui::RectMake(0, -kit::RefreshHeader::kHeight, 320, kit::RefreshHeader::kHeight));
  EXPECT_EQ(kit::refreshHeader(*scroll), header);
  EXPECT_EQ(scroll->subviews().front(), header);

  // A second header takes the first one's place.
  auto other = kit::RefreshHeader::headerWithRefreshingBlock([] {});
  kit::setRefreshHeader(*scroll, other);
  EXPECT_EQ(header->superview(), nullptr);
  EXPECT_EQ(kit::refreshHeader(*scroll), other);
  kit::setRefreshHeader(*scroll, nullptr);
  EXPECT_EQ(kit::refreshHeader(*scroll), nullptr);
}

TEST_F(RefreshTest, AShortPullSpringsBackWithoutRefreshing) {
  auto header = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction<Recording<kit::RefreshHeader>>(
      screen, &Screen::load);
  kit::setRefreshHeader(*scroll, header);
  kit::pullDown(scroll, kit::RefreshHeader::kHeight - 1);
  settle();
  EXPECT_TRUE(header->states.empty());
  EXPECT_EQ(header->state(), RefreshState::Idle);
  EXPECT_EQ(scroll->contentOffset().y, -10);
  EXPECT_EQ(scroll->contentInset().top, 10);
  EXPECT_EQ(screen->loads, 0);
}

TEST_F(RefreshTest, APullPastTheHeaderRefreshesUntilEnded) {
  auto header = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction<Recording<kit::RefreshHeader>>(
      screen, &Screen::load);
  kit::setRefreshHeader(*scroll, header);
  kit::pullDown(scroll, kit::RefreshHeader::kHeight + 1);
  EXPECT_EQ(header->states, (std::vector<RefreshState>{RefreshState::Pulling, RefreshState::Refreshing}));
  EXPECT_TRUE(header->isRefreshing());
  // The content stays down by the header's height while it refreshes.
  EXPECT_EQ(scroll->contentInset().top, 10 + kit::RefreshHeader::kHeight);
  EXPECT_EQ(scroll->contentOffset().y, -(10 + kit::RefreshHeader::kHeight));
  // The action runs once the header has slid into place.
  ns::RunLoop::main().drain();
  EXPECT_EQ(screen->loads, 0);
  settle();
  EXPECT_EQ(screen->loads, 1);

  // Another pull while refreshing starts nothing new.
  kit::pullDown(scroll, 200);
  settle();
  EXPECT_EQ(screen->loads, 1);

  header->endRefreshing();
  settle();
  EXPECT_EQ(header->state(), RefreshState::Idle);
  EXPECT_EQ(scroll->contentInset().top, 10);
  EXPECT_EQ(scroll->contentOffset().y, -10);
  EXPECT_EQ(header->pullingPercent(), 0);
}

TEST_F(RefreshTest, BeginningOffScreenWaitsUntilTheHeaderIsShown) {
  auto header = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction(screen, &Screen::load);
  auto loose = ui::ScrollView::create(ui::RectMake(0, 0, 320, 400));
  kit::setRefreshHeader(*loose, header);
  header->beginRefreshing();
  EXPECT_EQ(header->state(), RefreshState::WillRefresh);
  EXPECT_TRUE(header->isRefreshing());
  screen->view()->addSubview(loose);
  ui::Automation::settle();
  EXPECT_EQ(header->state(), RefreshState::Refreshing);
  settle();
  EXPECT_EQ(screen->loads, 1);
}

TEST_F(RefreshTest, AFooterLoadsMoreUntilThereIsNoMoreData) {
  int more = 0;
  auto footer = kit::RefreshFooter::footerWithRefreshingBlock<Recording<kit::RefreshFooter>>([&] { ++more; });
  kit::setRefreshFooter(*scroll, footer);
  ui::Automation::settle();
  EXPECT_EQ(footer->frame().minY(), 1000);

  double bottom = scroll->maximumContentOffset().y;
  kit::pullUp(scroll, kit::RefreshFooter::kHeight - 1);
  settle();
  EXPECT_EQ(more, 0);
  EXPECT_EQ(scroll->contentOffset().y, bottom);

  kit::pullUp(scroll, kit::RefreshFooter::kHeight + 1);
  settle();
  EXPECT_EQ(more, 1);
  EXPECT_EQ(footer->states, (std::vector<RefreshState>{RefreshState::Pulling, RefreshState::Refreshing}));
  EXPECT_EQ(scroll->contentInset().bottom, kit::RefreshFooter::kHeight);

  footer->endRefreshingWithNoMoreData();
  settle();
  EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
  EXPECT_EQ(scroll->contentInset().bottom, 0);
  kit::pullUp(scroll, 200);
  footer->beginRefreshing();
  settle();
  EXPECT_EQ(more, 1);
  EXPECT_EQ(footer->state(), RefreshState::NoMoreData);

  footer->resetNoMoreData();
  kit::pullUp(scroll, 200);
  settle();
  EXPECT_EQ(more, 2);
}

TEST_F(RefreshTest, AnAutomaticFooterLoadsAsSoonAsTheEndIsReachedAndShowsItsStatesText) {
  auto footer = kit::RefreshAutoStateFooter::footerWithRefreshingTarget_refreshingAction(screen, &Screen::load);
  footer->setTitle_forState("", RefreshState::Idle);
  footer->setTitle_forState("loading", RefreshState::Refreshing);
  footer->setTitle_forState("no more", RefreshState::NoMoreData);
  kit::setRefreshFooter(*scroll, footer);
  ui::Automation::settle();

  // Scrolling within the content loads nothing.
  kit::pullUp(scroll, -100);
  settle();
  EXPECT_EQ(screen->loads, 0);
  EXPECT_EQ(footer->stateLabel()->text(), "");

  // One point past the end is enough: no release past the footer's height.
  kit::pullUp(scroll, 1);
  settle();
  EXPECT_EQ(screen->loads, 1);
  EXPECT_EQ(footer->state(), RefreshState::Refreshing);
  EXPECT_EQ(footer->stateLabel()->text(), "loading");
  // While it loads, reaching the end again starts nothing more.
  kit::pullUp(scroll, 30);
  settle();
  EXPECT_EQ(screen->loads, 1);

  footer->endRefreshing();
  EXPECT_EQ(footer->stateLabel()->text(), "");
  kit::pullUp(scroll, 1);
  settle();
  EXPECT_EQ(screen->loads, 2);

  footer->endRefreshingWithNoMoreData();
  EXPECT_EQ(footer->stateLabel()->text(), "no more");
  kit::pullUp(scroll, 100);
  settle();
  EXPECT_EQ(screen->loads, 2);

  // A hidden footer never starts.
  footer->resetNoMoreData();
  footer->setHidden(true);
  kit::pullUp(scroll, 100);
  settle();
  EXPECT_EQ(screen->loads, 2);
}

TEST_F(RefreshTest, ScriptsPullTheScrollViewAQueryFinds) {
  auto header = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction(screen, &Screen::load);
  kit::setRefreshHeader(*scroll, header);
  scroll->setAccessibilityIdentifier("list");
  ui::Automation::runCommand("pull id:list");
  EXPECT_EQ(header->state(), RefreshState::Refreshing);
  EXPECT_NE(ui::Automation::screenTree().find("refreshing"), std::string::npos);
  settle();
  EXPECT_EQ(screen->loads, 1);
  EXPECT_THROW(ui::Automation::runCommand("pull id:list -3"), ui::AutomationError);
  EXPECT_THROW(ui::Automation::runCommand("pullup id:nothing"), ui::AutomationError);
}

}  // namespace
