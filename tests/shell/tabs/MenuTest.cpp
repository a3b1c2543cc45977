// The pull-down menu of the folder screens: its rows by the server's
// spreadsheet switch, its place under the navigation bar, and what the
// delegate hears when it closes by a row, by a tap around it or from outside.
#include <gtest/gtest.h>

#include "common/AppServices.h"
#include "common/views/MyDefineView.h"
#include "newgen/store/PXDData.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace {

class RecordingMenuDelegate : public PXDMyDefinePullDownMenuDelegate {
 public:
  void didSelectedButtonMenuItemAtIndex_withBtn(std::int64_t index, const std::shared_ptr<ui::Button>& btn) override {
    heard.push_back({index, btn});
  }
  std::vector<std::pair<std::int64_t, std::shared_ptr<ui::Button>>> heard;
};

class RootOnly : public AppServices {
 public:
  std::shared_ptr<ui::Window> keyWindow() const override { return nullptr; }
  std::shared_ptr<ui::ViewController> rootViewController() const override { return root; }
  std::shared_ptr<ui::ViewController> root;
};

const std::vector<std::string> kImages{"pulldown_createFolder", "pulldown_capture", "pulldown_upload",
                                       "pulldown_dirozorododu"};
const std::vector<std::string> kTitles{"新建文件夹", "拍摄上传", "上传照片/视频", "在线表格"};

class MenuTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = ui::Window::create();
    services_->root = std::make_shared<ui::ViewController>();
    window_->setRootViewController(services_->root);
    window_->makeKeyAndVisible();
    AppServices::registerServices(services_);
    ui::Automation::settle();
  }

  // Opens a new generation's menu for a screen as wide as the window.
  std::shared_ptr<ui::Button> open(std::vector<std::string> titles = kTitles) {
    toolkit_ = std::make_shared<PXDMyDefineView>();
    toolkit_->creatPullDownMenuImage_title_frame_withSuperView_delegate(kImages, titles, ui::RectMake(0, 0, 375, 667),
                                                                       nullptr, delegate_);
    ui::Automation::settle();
    return toolkit_->pullDownMenuView();
  }
  static std::shared_ptr<ui::View> body(const std::shared_ptr<ui::Button>& menu) {
    return menu->subviews().at(0)->subviews().at(1);
  }
  static std::shared_ptr<ui::Button> row(const std::shared_ptr<ui::Button>& menu, std::size_t i) {
    return std::dynamic_pointer_cast<ui::Button>(body(menu)->subviews().at(i));
  }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<RootOnly> services_ = std::make_shared<RootOnly>();
  std::shared_ptr<RecordingMenuDelegate> delegate_ = std::make_shared<RecordingMenuDelegate>();
  std::shared_ptr<PXDMyDefineView> toolkit_;
};

TEST_F(MenuTest, TheSpreadsheetSwitchDecidesBetweenThreeAndFourRows) {
  struct Case {
    bool spreadsheet;
    std::size_t rows;
    double containerHeight;
  } cases[] = {{false, 3, 181}, {true, 4, 225}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spreadsheet);
    PXDData::sharedInstance()->setEnable_dirozorododuFlag(c.spreadsheet);
    auto menu = open();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->superview(), window_);
    EXPECT_EQ(PXDData::sharedInstance()->myDefineView()->pullDownMenuView(), menu);
    EXPECT_EQ(menu->frame(), ui::RectMake(0, 0, 375, 667));
    EXPECT_EQ(menu->backgroundColor(), std::optional<ui::Color>(ui::Color::colorWithWhite_alpha(0, 0.2)));
    auto container = menu->subviews().at(0);
    EXPECT_EQ(container->frame().height(), c.containerHeight);
    EXPECT_EQ(body(menu)->frame().height(), 44.0 * static_cast<double>(c.rows));
    ASSERT_EQ(body(menu)->subviews().size(), c.rows);
    for (std::size_t i = 0; i < c.rows; ++i) {
      EXPECT_EQ(row(menu, i)->titleForState(ui::ControlState::Normal), kTitles[i]);
      EXPECT_EQ(row(menu, i)->tag(), static_cast<std::int64_t>(150 + i));
      EXPECT_EQ(row(menu, i)->frame(), ui::RectMake(0, 44.0 * static_cast<double>(i), container->frame().width(), 44));
      // A separator line above every row but the first.
      bool line = false;
      for (const auto& v : row(menu, i)->subviews())
        line = line || v->frame() == ui::RectMake(0, 0, container->frame().width(), 0.5);
      EXPECT_EQ(line, i > 0) << i;
    }
    menu->removeFromSuperview();
  }
}

TEST_F(MenuTest, TheMenuHangsUnderTheNavigationBarTenPointsInsideTheScreensRightEdge) {
  const double navigationBar = std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
  const double statusBar = ui::Application::sharedApplication().statusBarFrame().height();
  struct Case {
    const char* name;
    std::vector<std::string> titles;
  } cases[] = {{"short titles", {"a", "bb", "ccc"}}, {"the usual titles", kTitles}, {"no titles", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double widest = 0;
    for (const auto& t : c.titles) widest = std::max(widest, ui::sizeWithFont(t, ui::Font::systemFontOfSize(15)).width);
    auto menu = open(c.titles);
    auto container = menu->subviews().at(0);
    const double width = container->frame().width();
    EXPECT_DOUBLE_EQ(width, widest + 54);
    EXPECT_DOUBLE_EQ(container->frame().origin.x + width, 365);
    EXPECT_EQ(container->frame().origin.y, statusBar + navigationBar);
    // The pointer sits 47 to 59 points from the menu's right edge.
    auto pointer = container->subviews().at(0);
    EXPECT_EQ(pointer->frame(), ui::RectMake(width - 59, 0, 12, 6));
    EXPECT_EQ(body(menu)->frame().origin, (ui::Point{0, 6}));
    menu->removeFromSuperview();
  }
}

TEST_F(MenuTest, ARowOrATapAroundTheMenuIsReportedOnceAndTheMenuGoes) {
  PXDData::sharedInstance()->setEnable_dirozorododuFlag(false);
  auto menu = open();
  auto third = row(menu, 2);
  ui::Automation::tap(third);
  ASSERT_EQ(delegate_->heard.size(), 1u);
  EXPECT_EQ(delegate_->heard[0].first, 2);
  EXPECT_EQ(delegate_->heard[0].second, third);
  // It folds up, then goes.
  EXPECT_EQ(menu->frame().height(), 0);
  EXPECT_TRUE(menu->superview());
  ns::Clock::advance(0.1);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(menu->superview());

  menu = open();
  ui::Automation::tap(menu);
  ASSERT_EQ(delegate_->heard.size(), 2u);
  EXPECT_EQ(delegate_->heard[1].first, 10);
  EXPECT_FALSE(delegate_->heard[1].second);
  EXPECT_EQ(menu->alpha(), 0);
  ns::Clock::advance(0.1);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(menu->superview());
  EXPECT_EQ(delegate_->heard.size(), 2u);
}

TEST_F(MenuTest, ClosedFromOutsideOrWithItsDelegateGoneNobodyHears) {
  auto menu = open();
  PXDData::sharedInstance()->myDefineView()->pullDownMenuView()->removeFromSuperview();
  EXPECT_FALSE(menu->superview());
  ns::Clock::advance(1);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(delegate_->heard.empty());

  menu = open();
  delegate_.reset();
  ui::Automation::tap(row(menu, 0));
  ns::Clock::advance(0.1);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(menu->superview());
}

TEST_F(MenuTest, TheOldGenerationsMenuGoesOnTheRootScreenAndItsStoreIsNotTold) {
  auto old = std::make_shared<MyDefineView>();
  old->creatPullDownMenuImage_title_frame_withSuperView_delegate(kImages, kTitles, ui::RectMake(0, 0, 320, 568),
                                                                nullptr, delegate_);
  auto menu = old->pullDownMenuView();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->superview(), services_->root->view());
  EXPECT_FALSE(KMData::sharedInstance()->myDefineView());
  EXPECT_EQ(menu->subviews().at(0)->frame().origin.x + menu->subviews().at(0)->frame().width(), 310);
  ui::Automation::tap(std::dynamic_pointer_cast<ui::Button>(menu->subviews().at(0)->subviews().at(1)->subviews().at(1)));
  ASSERT_EQ(delegate_->heard.size(), 1u);
  EXPECT_EQ(delegate_->heard[0].first, 1);
}

}  // namespace
