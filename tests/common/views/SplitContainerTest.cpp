// The split container: where the master and the detail go on a pad and a
// phone, collapsing and expanding (animated, with the delegates told), the
// collapse button, replacing the children and finding the container from a
// screen inside it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/helpers/UIViewController+OpenSplitViewController.h"
#include "common/views/openSplitViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/common/views/ViewFixture.h"

namespace {

using viewtest::ScreenTest;

class Listener : public openSplitScreenChangeCollapsedDelegate, public openSplitViewControllerDelegate {
 public:
  std::vector<std::string> heard;
  void getScreenChangeCollapsed(bool collapsed) override { heard.push_back(collapsed ? "screen YES" : "screen NO"); }
  void splitViewController_didLayoutViewForCollapsed(openSplitViewController&, bool collapsed) override {
    heard.push_back(collapsed ? "layout YES" : "layout NO");
  }
};

class SplitContainerTest : public ScreenTest {
 protected:
  void show(bool pad, double width, double height) {
    if (pad)
      viewtest::usePad(width, height);
    else
      viewtest::usePhone(width, height);
    master = std::make_shared<ui::TabBarController>();
    master->setViewControllers({std::make_shared<ui::ViewController>()});
    detail = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    split = std::make_shared<openSplitViewController>();
    split->setViewControllers({master, detail});
    showWindow(split);
    ui::Automation::settle();
  }
  void wait(double seconds) {
    ns::Clock::advance(seconds);
    ns::RunLoop::main().drain();
  }
  ui::Rect masterFrame() { return master->view()->frame(); }
  ui::Rect detailFrame() { return detail->view()->frame(); }

  std::shared_ptr<ui::TabBarController> master;
  std::shared_ptr<ui::NavigationController> detail;
  std::shared_ptr<openSplitViewController> split;
};

TEST_F(SplitContainerTest, TheChildrenSitSideBySideByDevice) {
  struct Case {
    bool pad;
    double width, height;
    ui::Rect master, detail;
  } cases[] = {
      {true, 1024, 768, ui::RectMake(0, 0, 321, 768), ui::RectMake(320, 0, 704, 768)},
      {true, 1366, 1024, ui::RectMake(0, 0, 321, 1024), ui::RectMake(320, 0, 1046, 1024)},
      {false, 375, 667, ui::RectMake(0, 0, 376, 667), ui::RectMake(375, 0, 0, 667)},
  };
  for (const auto& c : cases) {
    show(c.pad, c.width, c.height);
    EXPECT_EQ(masterFrame(), c.master);
    EXPECT_EQ(detailFrame(), c.detail);
    EXPECT_EQ(split->view()->backgroundColor(), ui::Color::blackColor());
    auto m = master->view();
    EXPECT_EQ(static_cast<unsigned>(m->autoresizingMask()), 20u);
    EXPECT_EQ(static_cast<unsigned>(detail->view()->autoresizingMask()), 18u);
    EXPECT_EQ(m->layer().borderWidth, 1.0);
    EXPECT_EQ(m->layer().cornerRadius, 4.0);
    EXPECT_TRUE(m->clipsToBounds());
    EXPECT_EQ(master->parentViewController(), split);
    EXPECT_EQ(detail->parentViewController(), split);
    EXPECT_FALSE(split->isCollapsed());
  }
}

TEST_F(SplitContainerTest, CollapsingHidesTheMasterAndExpandingBringsItBack) {
  show(true, 1024, 768);
  auto listener = std::make_shared<Listener>();
  split->setScreenDelegate(listener);
  split->setDelegate(listener);
  auto button = split->collapseBarButton();
  EXPECT_EQ(button->currentTitle(), "<<");
  EXPECT_EQ(split->collapseBarButton(), button);  // made once
  // A preview screen in the detail shows it on its own bar.
  auto previewBar = ui::View::create(ui::RectMake(0, 0, 704, 64));
  previewBar->addSubview(button);
  detail->topViewController()->view()->addSubview(previewBar);
  ui::Automation::settle();

  ui::Automation::tap(button);
  EXPECT_TRUE(split->isCollapsed());
  EXPECT_EQ(button->currentTitle(), ">>");
  EXPECT_EQ(detailFrame(), ui::RectMake(0, 0, 1024, 768));
  EXPECT_EQ(masterFrame(), ui::RectMake(-320, 0, 321, 768));
  EXPECT_EQ(listener->heard, std::vector<std::string>{"screen YES"});
  wait(0.2);
  EXPECT_EQ(master->view()->superview(), split->view());  // still sliding
  wait(0.1);
  EXPECT_EQ(master->view()->superview(), nullptr);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"screen YES", "layout YES"}));

  ui::Automation::tap(button);
  EXPECT_FALSE(split->isCollapsed());
  EXPECT_EQ(button->currentTitle(), "<<");
  EXPECT_EQ(master->view()->superview(), split->view());
  EXPECT_EQ(masterFrame(), ui::RectMake(0, 0, 321, 768));
  EXPECT_EQ(detailFrame(), ui::RectMake(320, 0, 704, 768));
  wait(0.3);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"screen YES", "layout YES", "screen NO", "layout NO"}));
}

TEST_F(SplitContainerTest, AnExpandDuringTheCollapsesSlideKeepsTheMaster) {
  show(true, 1024, 768);
  split->collapseBarButtonTapped(nullptr);
  wait(0.1);
  split->collapseBarButtonTapped(nullptr);
  wait(0.3);
  EXPECT_FALSE(split->isCollapsed());
  EXPECT_EQ(master->view()->superview(), split->view());
  EXPECT_EQ(masterFrame(), ui::RectMake(0, 0, 321, 768));
  EXPECT_EQ(detailFrame(), ui::RectMake(320, 0, 704, 768));
}

TEST_F(SplitContainerTest, ATogglerWithoutAButtonLeavesTheButtonsTitle) {
  show(true, 1024, 768);
  auto button = split->collapseBarButton();
  split->collapseBarButtonTapped(nullptr);
  EXPECT_TRUE(split->isCollapsed());
  EXPECT_EQ(button->currentTitle(), "<<");
  wait(0.3);
  split->collapseBarButtonTapped(nullptr);
  EXPECT_FALSE(split->isCollapsed());
  EXPECT_EQ(detailFrame(), ui::RectMake(320, 0, 704, 768));

  // A container made while collapsed names its button ">>".
  split->collapseBarButtonTapped(nullptr);
  auto other = std::make_shared<openSplitViewController>();
  other->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::ViewController>()});
  other->collapseBarButtonTapped(nullptr);
  EXPECT_EQ(other->collapseBarButton()->currentTitle(), ">>");
}

TEST_F(SplitContainerTest, OnAPhoneTheMasterFillsTheScreen) {
  show(false, 375, 667);
  split->collapseBarButtonTapped(nullptr);
  EXPECT_EQ(masterFrame(), ui::RectMake(-375, 0, 376, 667));
  EXPECT_EQ(detailFrame(), ui::RectMake(0, 0, 375, 667));
  wait(0.3);
  split->collapseBarButtonTapped(nullptr);
  EXPECT_EQ(masterFrame(), ui::RectMake(0, 0, 376, 667));
  EXPECT_EQ(detailFrame(), ui::RectMake(375, 0, 0, 667));
}

TEST_F(SplitContainerTest, NewChildrenReplaceTheOldOnes) {
  show(true, 1024, 768);
  auto oldMaster = master;
  auto oldDetail = detail;
  master = std::make_shared<ui::TabBarController>();
  detail = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  split->setViewControllers({master, detail});
  EXPECT_EQ(oldMaster->parentViewController(), nullptr);
  EXPECT_EQ(oldDetail->parentViewController(), nullptr);
  EXPECT_EQ(oldMaster->view()->superview(), nullptr);
  EXPECT_EQ(split->childViewControllers().size(), 2u);
  EXPECT_EQ(split->viewControllers()[1], detail);
  EXPECT_EQ(detailFrame(), ui::RectMake(320, 0, 704, 768));
}

TEST_F(SplitContainerTest, AScreenFindsTheContainerItIsShownIn) {
  show(true, 1024, 768);
  auto pushed = std::make_shared<ui::ViewController>();
  detail->pushViewController_animated(pushed, false);
  ui::Automation::settle();
  EXPECT_EQ(OpenSplitViewController::openSplitViewController(*pushed), split);
  EXPECT_EQ(OpenSplitViewController::openSplitViewController(*master->viewControllers()[0]), split);
  EXPECT_EQ(OpenSplitViewController::openSplitViewController(*split), nullptr);  // the walk starts at the parent
  EXPECT_EQ(OpenSplitViewController::openSplitViewController(ui::ViewController()), nullptr);
}

TEST_F(SplitContainerTest, ItTurnsToLandscapeOnAPadAndPortraitOnAPhone) {
  using O = ui::InterfaceOrientation;
  viewtest::usePad();
  openSplitViewController split;
  for (auto o : {O::Portrait, O::PortraitUpsideDown, O::LandscapeRight, O::LandscapeLeft})
    EXPECT_EQ(split.shouldAutorotateToInterfaceOrientation(o), o == O::LandscapeRight || o == O::LandscapeLeft);
  viewtest::usePhone();
  for (auto o : {O::Portrait, O::PortraitUpsideDown, O::LandscapeRight, O::LandscapeLeft})
    EXPECT_EQ(split.shouldAutorotateToInterfaceOrientation(o), o == O::Portrait);
}

}  // namespace
