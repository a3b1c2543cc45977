// The shared views together on a small phone, a phone and a pad, driven the
// way a user or a script drives them: a screen with its own bar, a bottom
// tool bar, an inset field, a badge and a swipe row, tapped, typed into and
// drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDRedNumberView.h"
#include "common/views/openInsetsTextField.h"
#include "common/views/openSwipeTableViewCell.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"
#include "tests/common/views/ViewFixture.h"

namespace {

using viewtest::ScreenTest;

// Stands in for a screen's controller as the target of the bar and tool bar buttons. Each handler
// appends its own word, so one comparison at the end checks that every tap arrived, arrived once
// and came in the right order.
class ListScreen : public ui::ViewController {
 public:
  std::vector<std::string> heard;
  void back(const std::shared_ptr<ui::Button>&) { heard.push_back("back"); }
  void edit(const std::shared_ptr<ui::Button>&) { heard.push_back("edit"); }
  void remove(const std::shared_ptr<ui::BarButtonItem>&) { heard.push_back("delete"); }
};

class DevicesTest : public ScreenTest {};

TEST_F(DevicesTest, TheSharedViewsWorkTogetherOnEveryScreen) {
  struct Case {
    ns::Idiom idiom;
    double width, height;
    // On the pad this stays 320 although the row's frame is set to the full 1024, so the main
    // label is expected to be 320 - 100 = 220 wide there, against 275 on the 375-point phone.
    double rowWidth;  // the swipe row's layout width
  } cases[] = {
      {ns::Idiom::Phone, 320, 568, 320},
      {ns::Idiom::Phone, 375, 812, 375},
      {ns::Idiom::Pad, 1024, 768, 320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // The device comes before any view is made, because the bar takes its height from it and the
    // frames below build on that height.
    viewtest::useDevice(c.idiom, c.width, c.height);
    // A static call, so what it clears belongs to the class and not to one row; it runs on every
    // pass to keep one device's case from reaching into the next.
    openSwipeTableViewCell::resetPinnedProgressPositions();
    auto screen = std::make_shared<ListScreen>();
    showWindow(screen);
    auto view = screen->view();

    auto bar = PXDNavigationBar::initWithWidth(c.width);
    auto back = ui::Button::create(ui::RectMake(0, 0, 30, 30));
    back->setTitle_forState(std::string("返回"), ui::ControlState::Normal);
    back->addTarget_action_forControlEvents(screen, &ListScreen::back, ui::ControlEvents::TouchUpInside);
    auto edit = ui::Button::create(ui::RectMake(0, 0, 60, 30));
    edit->setTitle_forState(std::string("编辑"), ui::ControlState::Normal);
    edit->addTarget_action_forControlEvents(screen, &ListScreen::edit, ui::ControlEvents::TouchUpInside);
    bar->setLeftBarButtonItems({back});
    bar->setRightBarButtonItems({edit});
    // The block holds the local `screen` by reference, so the title can be tapped only within this
    // pass of the loop.
    bar->setTitleBtnWithText_AndActionBlock("我的文档", [&](const std::shared_ptr<ui::ImageView>&) {
      screen->heard.push_back("title");
    });
    view->addSubview(bar);

    // What remains of the bar above its 44-point button rows is the status bar's height. A bar of
    // 88 gives S = 44 and a tool bar of 83; a 20-point status bar is not over the limit and gives
    // 49.
    double S = bar->frame().height() - 44;
    double toolHeight = S > 20 ? 83 : 49;
    auto tools = PXDCustomToolBar::initWithWidth_Height(c.width, toolHeight);
    auto del = ui::BarButtonItem::initWithTitle_style_target_action("删除", ui::BarButtonItemStyle::Plain, screen,
                                                                    &ListScreen::remove);
    tools->setItems({del});
    view->addSubview(tools);

    auto field = openInsetsTextField::create(ui::RectMake(0, bar->frame().maxY(), c.width, 40));
    view->addSubview(field);
    auto row = std::make_shared<openSwipeTableViewCell>(ui::TableViewCellStyle::Default, "row");
    row->setFrame(ui::RectMake(0, field->frame().maxY(), c.width, 68));
    view->addSubview(row);
    PXDRedNumberView().addRedNumber_onView_withFrame_withTag_isRight_withRadius_withFont(12, tools, {c.width - 30, 2},
                                                                                         501, true, 8, 10);
    ui::Automation::settle();

    // Nothing hangs off the screen's sides; the tool bar ends at its bottom.
    EXPECT_EQ(tools->frame().maxY(), c.height);
    EXPECT_LE(bar->rightBar()->frame().maxX(), c.width);
    EXPECT_LE(bar->titleView()->frame().maxX(), bar->rightBar()->frame().minX());
    EXPECT_GE(bar->titleView()->frame().minX(), bar->leftBar()->frame().maxX());

    // The order of these four taps is the order of the words compared below. The first three find
    // their target by its visible text, the last is handed the item itself.
    ui::Automation::tap(ui::ViewQuery::text("返回"));
    ui::Automation::tap(ui::ViewQuery::text("编辑"));
    ui::Automation::tap(ui::ViewQuery::text("我的文档"));
    ui::Automation::tapBarButtonItem(del);
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"back", "edit", "title", "delete"}));

    ui::Automation::typeText(field, "季度报告");
    EXPECT_EQ(field->text(), "季度报告");
    // The text is inset by 20 on both sides, so on a 375-point screen the field edits in 335
    // points starting at x 20.
    EXPECT_EQ(field->editingRectForBounds(field->bounds()), ui::RectMake(20, 0, c.width - 40, 40));

    // The row is laid out for its device's width and opens over its panel.
    EXPECT_EQ(row->mainTextLabel()->frame().width(), c.rowWidth - 100);
    row->optionButtons().push_back(ui::Button::create(ui::RectMake(0, 0, 30, 30)));
    // The button above was only appended to the row's own list, so the panel is laid out again
    // before the row opens over it.
    row->layoutBottomView();
    row->setLastDirection(1);
    row->setRevealing(true);
    ui::Automation::finishAnimations();
    // Read after the animations have finished, when the content has come to rest three quarters of
    // its width to the right: 240 for a width of 320.
    EXPECT_EQ(row->contentView()->frame().minX(), row->contentView()->frame().width() * 3 / 4);
    EXPECT_TRUE(ui::Automation::isShown(*row->optionButtons()[0]));

    auto badge = tools->viewWithTag(501);
    ASSERT_NE(badge, nullptr);
    // The right edge lies 16 past the x passed in, twice the radius of 8: 361 on a 375-point
    // screen.
    EXPECT_EQ(badge->frame().maxX(), c.width - 30 + 16);

    // Everything draws.
    auto picture = ui::Automation::screenImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->size().width, c.width);
  }
}

}  // namespace
