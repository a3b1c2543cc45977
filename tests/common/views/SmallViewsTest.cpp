// The small shared views: the bottom tool bar, the red count badges, the
// refresh header's spinner, the iPad menu and the inset text field.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/views/KMiPadMenu.h"
#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDRedNumberView.h"
#include "common/views/PXDRefreshHeader.h"
#include "common/views/openInsetsTextField.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TableView.h"
#include "tests/common/views/ViewFixture.h"

namespace {

using viewtest::ScreenTest;

class SmallViewsTest : public ScreenTest {};

TEST_F(SmallViewsTest, TheToolBarSitsOnTheBottomWithA49PointBarAtItsTop) {
  struct Case {
    double screenHeight, height;
  } cases[] = {{667, 49}, {812, 83}};
  for (bool newGeneration : {true, false}) {
    for (const auto& c : cases) {
      viewtest::usePhone(375, c.screenHeight);
      std::shared_ptr<CustomToolBarCore> bar;
      if (newGeneration)
        bar = PXDCustomToolBar::initWithWidth_Height(375, c.height);
      else
        bar = KMCustomToolBar::initWithWidth_Height(375, c.height);
      EXPECT_EQ(bar->frame(), ui::RectMake(0, c.screenHeight - c.height, 375, c.height));
      EXPECT_EQ(bar->backgroundColor(), ui::Color::colorWithWhite_alpha(0.95, 1));
      EXPECT_EQ(bar->toolBar(), nullptr);
      auto move = ui::BarButtonItem::initWithTitle_style("移动", ui::BarButtonItemStyle::Plain);
      bar->setItems({move});
      auto toolBar = bar->toolBar();
      ASSERT_NE(toolBar, nullptr);
      EXPECT_EQ(toolBar->frame(), ui::RectMake(0, 0, 375, 49));
      EXPECT_EQ(toolBar->superview(), bar);
      auto del = ui::BarButtonItem::initWithTitle_style("删除", ui::BarButtonItemStyle::Plain);
      bar->setItems({move, del});
      EXPECT_EQ(bar->toolBar(), toolBar);  // made once
      EXPECT_EQ(toolBar->items().size(), 2u);
    }
  }
}

TEST_F(SmallViewsTest, BadgesGrowWithTheirCount) {
  struct Case {
    std::uint64_t count;
    bool right;
    ui::Rect frame;
    std::string text;
  } cases[] = {
      {7, false, ui::RectMake(50, 4, 16, 16), "7"},
      {42, false, ui::RectMake(50, 4, 24, 16), "42"},
      {100, false, ui::RectMake(50, 4, 32, 16), "99+"},
      {5000, false, ui::RectMake(50, 4, 32, 16), "99+"},
      {7, true, ui::RectMake(50, 4, 16, 16), "7"},
      {42, true, ui::RectMake(42, 4, 24, 16), "42"},
      {100, true, ui::RectMake(34, 4, 32, 16), "99+"},
  };
  for (bool newGeneration : {true, false}) {
    for (const auto& c : cases) {
      std::shared_ptr<RedNumberViewCore> service;
      if (newGeneration)
        service = std::make_shared<PXDRedNumberView>();
      else
        service = std::make_shared<KMRedNumberView>();
      auto host = ui::View::create(ui::RectMake(0, 0, 100, 49));
      service->addRedNumber_onView_withFrame_withTag_isRight_withRadius_withFont(c.count, host, {50, 4}, 77, c.right, 8,
                                                                                10);
      auto badge = std::dynamic_pointer_cast<ui::Label>(host->viewWithTag(77));
      ASSERT_NE(badge, nullptr) << c.count;
      EXPECT_EQ(badge->frame(), c.frame) << c.count << (c.right ? " right" : "");
      EXPECT_EQ(badge->frame().maxX(), c.right ? 66 : badge->frame().maxX());
      EXPECT_EQ(badge->text(), c.text);
      EXPECT_EQ(badge->backgroundColor(), ui::Color::redColor());
      EXPECT_EQ(badge->textColor(), ui::Color::whiteColor());
      EXPECT_EQ(badge->layer().cornerRadius, 8);
      EXPECT_TRUE(badge->clipsToBounds());
      EXPECT_EQ(badge->font()->pointSize(), 10);
    }
  }
  auto host = ui::View::create();
  PXDRedNumberView().addRedNumber_onView_withFrame_withTag_isRight_withRadius_withFont(0, host, {0, 0}, 1, false, 8, 10);
  EXPECT_TRUE(host->subviews().empty());
}

TEST_F(SmallViewsTest, ABadgeTakesANewCountInPlace) {
  struct Case {
    std::uint64_t count;
    double width;
    std::string text;
  } cases[] = {{3, 24, "3"}, {10, 34, "10"}, {99, 34, "99"}, {100, 44, "99+"}};
  auto label = ui::Label::create(ui::RectMake(12, 3, 16, 16));
  for (const auto& c : cases) {
    KMRedNumberView().setNumber_withLabel(c.count, label);
    EXPECT_EQ(label->frame(), ui::RectMake(12, 3, c.width, 24));
    EXPECT_EQ(label->text(), c.text);
  }
}

// ---- the refresh header

class RefreshListScreen : public ui::ViewController {
 public:
  int loads = 0;
  void load() { ++loads; }
};

TEST_F(SmallViewsTest, TheRefreshHeadersSpinnerTurnsWhilePullingAndRefreshing) {
  auto screen = std::make_shared<RefreshListScreen>();
  showWindow(screen);
  auto table = std::make_shared<ui::TableView>(ui::RectMake(0, 0, 375, 600));
  table->setContentSize({375, 2000});
  table->setAccessibilityIdentifier("list");
  screen->view()->addSubview(table);
  auto header = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction<PXDRefreshHeader>(screen, &RefreshListScreen::load);
  kit::setRefreshHeader(*table, header);
  ui::Automation::settle();
  auto spinner = header->loading();
  ASSERT_NE(spinner, nullptr);
  EXPECT_EQ(header->frame(), ui::RectMake(0, -50, 375, 50));
  EXPECT_EQ(spinner->activityIndicatorViewStyle(), ui::ActivityIndicatorViewStyle::Gray);
  EXPECT_EQ(spinner->center(), ui::PointMake(375 / 2.0, 25));
  EXPECT_FALSE(spinner->isAnimating());

  header->setState(kit::RefreshState::Pulling);
  EXPECT_TRUE(spinner->isAnimating());
  header->setState(kit::RefreshState::NoMoreData);  // other states leave it
  EXPECT_TRUE(spinner->isAnimating());
  header->setState(kit::RefreshState::Idle);
  EXPECT_FALSE(spinner->isAnimating());
  header->setState(kit::RefreshState::Idle);  // the same state twice changes nothing
  EXPECT_FALSE(spinner->isAnimating());

  ui::Automation::runCommand("pull id:list 80");
  EXPECT_EQ(header->state(), kit::RefreshState::Refreshing);
  EXPECT_TRUE(spinner->isAnimating());
  ns::Clock::advance(kit::RefreshHeader::kSlideDuration);
  ns::RunLoop::main().drain();
  EXPECT_EQ(screen->loads, 1);
  header->endRefreshing();
  EXPECT_FALSE(spinner->isAnimating());
}

// ---- the iPad menu

class MenuOwner : public KMiPadMenuDelegate {
 public:
  std::vector<std::string> titles{"拍照", "从相册选择"};
  std::vector<std::string> images{"camera", "album"};
  std::vector<std::string> heard;
  std::vector<std::string> titlesForKMiPadMenu(KMiPadMenu&) override { return titles; }
  std::vector<std::string> imageNamesForKMiPadMenu(KMiPadMenu&) override { return images; }
  void titleclickInKMiPadMenu_withTitle_withIndex(KMiPadMenu& menu, const std::string& title,
                                                  std::int64_t index) override {
    heard.push_back(title + " " + std::to_string(index) + (menu.presentingViewController() ? " shown" : " gone"));
  }
  void cancelClickInKMiPadMenu(KMiPadMenu& menu) override {
    heard.push_back(std::string("cancel") + (menu.presentingViewController() ? " shown" : " gone"));
  }
};

class MenuTest : public SmallViewsTest {
 protected:
  void present() {
    viewtest::usePad();
    showWindow(std::make_shared<ui::ViewController>());
    owner = std::make_shared<MenuOwner>();
    menu = std::make_shared<KMiPadMenu>();
    menu->setIPadMenuDelegate(owner);
    // In a navigation controller, as its cancel item needs a bar to be seen in.
    window->rootViewController()->presentViewController_animated_completion(
        ui::NavigationController::initWithRootViewController(menu), true, nullptr);
    ui::Automation::finishAnimations();
  }
  std::shared_ptr<MenuOwner> owner;
  std::shared_ptr<KMiPadMenu> menu;
};

TEST_F(MenuTest, AChosenRowIsReportedOnceTheMenuHasGone) {
  present();
  EXPECT_EQ(menu->titlesArr(), owner->titles);
  EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 2);
  auto cell = menu->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), "iPadMenu");
  EXPECT_EQ(cell->textLabel()->text(), "从相册选择");
  EXPECT_EQ(menu->navigationItem()->leftBarButtonItem()->title(), "取消");

  ui::ListAutomation::selectCellShowing("从相册选择");
  EXPECT_TRUE(owner->heard.empty());
  ui::Automation::finishAnimations();
  ns::RunLoop::main().drain();
  EXPECT_EQ(owner->heard, std::vector<std::string>{"从相册选择 1 gone"});
}

TEST_F(MenuTest, CancelIsReportedOnceTheMenuHasGone) {
  present();
  ui::Automation::tapBarButtonItem(menu->navigationItem()->leftBarButtonItem());
  ui::Automation::finishAnimations();
  ns::RunLoop::main().drain();
  EXPECT_EQ(owner->heard, std::vector<std::string>{"cancel gone"});
}

TEST_F(MenuTest, EveryAppearanceAsksForTheTitlesAgain) {
  present();
  owner->titles = {"一", "二", "三"};
  owner->images = {"a"};  // fewer images than titles: the rest show none
  menu->viewWillAppear(false);
  EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 3);
  auto third = menu->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 2));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->textLabel()->text(), "三");
  EXPECT_EQ(third->imageView()->image(), nullptr);
}

// ---- the inset text field

TEST_F(SmallViewsTest, TheInsetFieldShowsItsTextInTheMiddle) {
  auto field = openInsetsTextField::create(ui::RectMake(0, 0, 200, 40));
  EXPECT_EQ(field->textRectForBounds(field->bounds()), ui::RectMake(20, 0, 160, 40));
  EXPECT_EQ(field->editingRectForBounds(field->bounds()), ui::RectMake(20, 0, 160, 40));
}

}  // namespace
