// The join-an-enterprise hint: laid out at the view's first size (the
// screen's), 321 wide on a pad whatever frame it is given, the gap under the
// picture in proportion to the screen's height, and three fixed steps in a
// table that neither scrolls nor selects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "oldgen/screens/cloudaccount/CloudTeamController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"

namespace {

// Most tests build the screen without a window and call its table methods directly; only the
// navigation test needs a window. The bundle path is global, so it is set before a screen loads
// its picture and texts, and cleared afterwards.
class CloudTeamControllerTest : public testing::Test {
 protected:
  void SetUp() override { ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR); }
  void TearDown() override {
    // Only the navigation test creates a window; in the others the pointer is null.
    if (window_) window_->setHidden(true);
    ns::Bundle::setMainBundlePath("");
  }
  static std::string loc(const std::string& key) {
    return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
  }
  // Asks the screen for the cell itself, so a row can be examined without the table being laid out
  // or shown.
  std::shared_ptr<ui::TableViewCell> row(const std::shared_ptr<CloudTeamController>& screen, std::int64_t r) {
    return screen->tableView_cellForRowAtIndexPath(*screen->tableView(),
                                                   ui::IndexPath::indexPathForRow_inSection(r, 0));
  }
  // The bubble and the step text a row shows.
  static std::pair<std::shared_ptr<ui::Label>, std::shared_ptr<ui::Label>> labelsOf(const ui::TableViewCell& cell) {
    std::vector<std::shared_ptr<ui::Label>> labels;
    for (const auto& view : cell.subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) labels.push_back(label);
    if (labels.size() != 2) return {};
    return {labels[0], labels[1]};
  }

  std::shared_ptr<ui::Window> window_;
};

TEST_F(CloudTeamControllerTest, ThePictureNoticeAndStepsAreLaidOutForTheScreensHeight) {
  struct Case {
    const char* name;
    double height;
  };
  for (const Case& c : {Case{"667 high", 667}, Case{"568 high", 568}}) {
    SCOPED_TRACE(c.name);
    viewtest::usePhone(375, c.height);
    // The frame given is 113 points shorter than the screen, for example 554 on a screen 667 high.
    // Keeping the two heights different lets the checks below tell which of them a measure was
    // taken from.
    auto screen = CloudTeamController::initWithFrame(ui::RectMake(0, 0, 375, c.height - 113));
    const double V = c.height;  // the view's size when it loaded
    // The frame the screen keeps for its layout has the full height, while its view ends up with
    // the frame passed in. Layout code that mixes the two would shift everything under the
    // picture.
    EXPECT_EQ(screen->frame(), ui::RectMake(0, 0, 375, V));
    EXPECT_EQ(screen->view()->frame(), ui::RectMake(0, 0, 375, c.height - 113)) << "the frame given comes last";
    auto picture = bundleImageNamed("云盘背景图");
    ASSERT_TRUE(picture);
    const ui::Size size = picture->size();
    // Centred across the width at the picture's own size, 50 points from the top.
    EXPECT_EQ(screen->imageView()->frame(), ui::RectMake((375 - size.width) / 2, 50, size.width, size.height));
    ASSERT_TRUE(screen->imageView()->image());
    EXPECT_EQ(screen->imageView()->image()->size(), size);
    // 35 points under the picture on a screen 667 high, in proportion on others.
    const ui::Rect notice = screen->tipLableLong()->frame();
    // The gap scales with the height: 35 * 568 / 667 is about 29.805. The tolerance allows for
    // that rounded figure.
    EXPECT_NEAR(notice.minY() - screen->imageView()->frame().maxY(), c.height == 667 ? 35 : 29.805, 1e-3);
    // The width is the screen's less 7 points on each side, 375 - 14 = 361.
    EXPECT_EQ(notice.size, ui::SizeMake(361, 50)) << "a notice that needs more is not enlarged";
    EXPECT_EQ(notice.minX(), 7);
    EXPECT_EQ(screen->tipLableLong()->text(), loc("Corvane Cloud需要加入企业才能使用云盘哦~"));
    EXPECT_EQ(screen->tipLableLong()->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(screen->tipLableLong()->numberOfLines(), 0);
    // The steps' container starts right under the notice and ends 113 points above the full
    // height, so it gets shorter as the picture or the gap grows.
    EXPECT_EQ(screen->numView()->frame(), ui::RectMake(0, notice.maxY(), 375, V - notice.maxY() - 113));
    EXPECT_EQ(screen->tableView()->superview(), screen->numView());
    EXPECT_EQ(screen->tableView()->frame(), ui::RectMake(0, 0, 375, V));
    // The bubble's place comes from the height kept and the picture's.
    auto cell = row(screen, 0);
    auto [bubble, text] = labelsOf(*cell);
    ASSERT_TRUE(bubble && text);
    // The height left by the picture decides the bubble's place. A picture 200 high on a screen
    // 667 high would give (667 - 50 - 200 - 203) / 3 - 40, about 31.3.
    const double y = (V - 50 - size.height - 203) / 3 - 40;
    EXPECT_EQ(bubble->frame(), ui::RectMake(25, y, 25, 25));
    EXPECT_EQ(text->frame().minX(), 60);
    // The text starts at 60 and is 64 narrower than the screen, which leaves 4 points free at the
    // right: 60 + 311 = 371.
    EXPECT_EQ(text->frame().size, ui::SizeMake(311, 50));
    // Bubble and text differ in height, 25 against 50, so they line up by their centres and not by
    // their tops.
    EXPECT_DOUBLE_EQ(text->center().y, bubble->center().y);
  }
}

// Only the width is fixed on a pad; the height kept is still the screen's, 1024, and the view
// itself takes the 700 by 900 it was given. The inner widths follow from 321: the notice has 321 -
// 14 = 307 and the step text 321 - 64 = 257.
TEST_F(CloudTeamControllerTest, OnAPadTheContentIs321WideWhateverTheFrame) {
  viewtest::usePad(768, 1024);
  auto screen = CloudTeamController::initWithFrame(ui::RectMake(0, 0, 700, 900));
  EXPECT_EQ(screen->frame(), ui::RectMake(0, 0, 321, 1024));
  EXPECT_EQ(screen->view()->frame(), ui::RectMake(0, 0, 700, 900));
  // Half of 321: the picture is centred in the fixed content width, not in the 700 of the view.
  EXPECT_EQ(screen->imageView()->frame().midX(), 160.5);
  EXPECT_EQ(screen->tipLableLong()->frame().width(), 307);
  EXPECT_EQ(screen->numView()->frame().width(), 321);
  EXPECT_EQ(screen->tableView()->frame().width(), 321);
  auto [bubble, text] = labelsOf(*row(screen, 2));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->frame().width(), 257);
}

TEST_F(CloudTeamControllerTest, ThreeFixedStepsThatNeitherScrollNorSelect) {
  viewtest::usePhone();
  auto screen = CloudTeamController::initWithFrame(ui::RectMake(0, 0, 375, 554));
  auto table = screen->tableView();
  EXPECT_EQ(screen->tableView_numberOfRowsInSection(*table, 0), 3);
  EXPECT_FALSE(table->isScrollEnabled());
  EXPECT_EQ(table->separatorStyle(), ui::TableViewCellSeparatorStyle::None);
  struct Step {
    std::int64_t row;
    const char* number;
    std::string text;
  };
  // The bubble's number is the row plus one, and the texts are compared after localization.
  const Step steps[] = {
      {0, "1", loc("登入cloud.corvane.invalid")},
      {1, "2", loc("点击我的企业，按提示创建或加入企业")},
      {2, "3", loc("完成后，在移动端点击注销，重新登录即可使用云盘")},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.number);
    const ui::IndexPath path = ui::IndexPath::indexPathForRow_inSection(s.row, 0);
    EXPECT_EQ(screen->tableView_heightForRowAtIndexPath(*table, path), 50);
    // Each cell is asked for just before its checks, because the comparison with desclable() at
    // the end holds only for the cell made most recently.
    auto cell = row(screen, s.row);
    EXPECT_EQ(cell->reuseIdentifier(), "identifire");
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    auto [bubble, text] = labelsOf(*cell);
    ASSERT_TRUE(bubble && text);
    EXPECT_EQ(bubble->text(), s.number);
    // Nearly half of the 25-point side, so the bubble looks almost round. The clipping checked
    // next is needed for the background to follow the corners.
    EXPECT_EQ(bubble->layer().cornerRadius, 12);
    EXPECT_TRUE(bubble->clipsToBounds());
    EXPECT_EQ(bubble->backgroundColor(), ui::Color::colorWithRed_green_blue_alpha(236 / 255.0, 238 / 255.0,
                                                                                  239 / 255.0, 1));
    EXPECT_EQ(bubble->font()->pointSize(), 12);
    EXPECT_TRUE(bubble->font()->isBold());
    EXPECT_EQ(text->text(), s.text);
    EXPECT_EQ(text->numberOfLines(), 0) << "a long step wraps";
    EXPECT_EQ(screen->desclable(), text) << "the label made last";
  }
}

// Covers what the screen does only once it appears inside a navigation controller, which takes a
// visible key window and a settled run loop.
TEST_F(CloudTeamControllerTest, InItsNavigationControllerTheTitleIsTheCloudDiskAndTheToolBarHidden) {
  viewtest::usePhone();
  auto screen = std::make_shared<CloudTeamController>();
  auto navigation = ui::NavigationController::initWithRootViewController(screen);
  // Shown beforehand, so that the hidden toolbar checked below is the screen's own doing.
  navigation->setToolbarHidden(false);
  window_ = ui::Window::create();
  window_->setRootViewController(navigation);
  window_->makeKeyAndVisible();
  ui::Automation::settle();
  // The title is a label placed as the title view, so it is looked for there and not in a title
  // string.
  auto title = std::dynamic_pointer_cast<ui::Label>(screen->navigationItem()->titleView());
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), loc("云盘"));
  EXPECT_TRUE(navigation->isToolbarHidden());
  EXPECT_EQ(screen->edgesForExtendedLayout(), ui::RectEdge::None);
  EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::whiteColor());
  // Touching a step does nothing.
  ui::ListAutomation::selectRow(screen->tableView(), ui::IndexPath::indexPathForRow_inSection(0, 0));
  ui::Automation::settle();
  // Neither a pushed nor a presented screen may follow from the touch; the two checks cover one
  // way each.
  EXPECT_EQ(navigation->topViewController(), screen);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
}

}  // namespace
