// The swipeable list cell: its rows laid out for the phone's width or 320
// points elsewhere, the pinned progress circle, the option panel's button
// centres, the reveal and its bounce on the virtual clock, the option row,
// the edit-mode circles and its buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/views/openSwipeTableViewCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TableViewController.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TempDir.h"

namespace {

using viewtest::ScreenTest;

class Recorder : public openSwipeTableViewCellDelegate {
 public:
  std::vector<std::string> heard;
  void cellDidReveal(openSwipeTableViewCell&) override { heard.push_back("reveal"); }
  void cellIsOpening(openSwipeTableViewCell&) override { heard.push_back("opening"); }
  void cellIsClosing(openSwipeTableViewCell&) override { heard.push_back("closing"); }
};

// A document row of a subclass: it forwards the hooks.
class DocumentCell : public openSwipeTableViewCell {
 public:
  using openSwipeTableViewCell::openSwipeTableViewCell;
  std::vector<std::string> hooks;
  void arrowAction_type(const std::shared_ptr<ui::Button>& button, std::int32_t type) override {
    hooks.push_back("arrow " + std::to_string(type) + " " + (button && button->isSelected() ? "selected" : "normal"));
  }
  void progressControlByButton(const std::shared_ptr<ui::Button>& button) override {
    hooks.push_back(button == controlProgressBtn() ? "progress" : "progress?");
  }
};

class SwipeCellTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    openSwipeTableViewCell::resetPinnedProgressPositions();
  }
  // A cell laid out in a row of the width.
  std::shared_ptr<DocumentCell> rowOfWidth(double width) {
    auto cell = std::make_shared<DocumentCell>(ui::TableViewCellStyle::Default, "cell");
    cell->setFrame(ui::RectMake(0, 0, width, 68));
    rootView()->addSubview(cell);
    cell->layoutIfNeeded();
    return cell;
  }
  void wait(double seconds) {
    ns::Clock::advance(seconds);
    ns::RunLoop::main().drain();
  }
};

TEST_F(SwipeCellTest, ARowIsLaidOutForThePhonesWidthOr320Points) {
  struct Case {
    bool pad;
    double screen, table;
    double more, progress, name, store;
  } cases[] = {
      {false, 375, 375, 335, 331, 275, 219},
      {false, 320, 320, 280, 276, 220, 164},
      {true, 1024, 1024, 280, 276, 220, 164},
  };
  for (const auto& c : cases) {
    openSwipeTableViewCell::resetPinnedProgressPositions();
    if (c.pad)
      viewtest::usePad(c.screen, 768);
    else
      viewtest::usePhone(c.screen, 667);
    auto cell = rowOfWidth(c.table);
    EXPECT_EQ(cell->moreButton()->frame(), ui::RectMake(c.more, 0, 40, 68));
    EXPECT_EQ(cell->moreButton()->tag(), 1234);
    EXPECT_EQ(cell->progressView()->frame(), ui::RectMake(c.progress, 16, 36, 36));
    EXPECT_EQ(cell->progressView()->tag(), 1236);
    EXPECT_TRUE(cell->progressView()->isHidden());
    EXPECT_EQ(cell->controlProgressBtn()->superview(), cell->progressView());
    EXPECT_EQ(cell->mainTextLabel()->frame().width(), c.name);
    EXPECT_EQ(cell->subStoreLabel()->frame().minX(), c.store);
    EXPECT_EQ(cell->leftImageView()->frame(), ui::RectMake(18, 18, 32, 32));
    EXPECT_EQ(cell->favoriteIcon()->frame(), ui::RectMake(220, 66, 10, 10));
    EXPECT_TRUE(cell->isRevealEnabled());
    EXPECT_EQ(cell->currentStatus(), 0);
    EXPECT_EQ(cell->originalCenter(), c.table / 2);
    EXPECT_EQ(cell->panGesture()->view(), nullptr);  // on no view
  }
}

TEST_F(SwipeCellTest, TheFirstLayoutPinsEveryCellsProgressCircle) {
  auto first = rowOfWidth(375);
  first->progressView()->setFrame(ui::RectMake(300, 16, 36, 36));
  // Measured once per process and mode; later layouts go back to the pin.
  first->setNeedsLayout();
  first->layoutIfNeeded();
  EXPECT_EQ(first->progressView()->frame().minX(), 331);
  auto second = rowOfWidth(375);
  EXPECT_EQ(second->progressView()->frame().minX(), 331);
}

// A phone started on its side pins the ring for its long side; turned
// upright, its rows are narrower than that pin, and the ring with its
// button stays inside the row, where a tap reaches it, in both modes.
TEST_F(SwipeCellTest, AfterTheScreenTurnsTheRingStaysInsideTheRowAndItsButtonIsTapped) {
  viewtest::usePhone(812, 375);
  rowOfWidth(812);
  viewtest::usePhone(375, 812);
  for (bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "editing" : "normal");
    auto row = rowOfWidth(375);
    if (editing) {
      row->setEditing_animated(true, false);
      row->setNeedsLayout();
      row->layoutIfNeeded();
    }
    row->progressView()->setHidden(false);
    const ui::Rect ring = row->progressView()->convertRect_toView(row->progressView()->bounds(), row.get());
    EXPECT_GE(ring.minX(), 0);
    EXPECT_LE(ring.maxX(), row->bounds().width());
    ui::Automation::tap(row->progressView());
    EXPECT_EQ(row->hooks, std::vector<std::string>{"progress"});
    row->removeFromSuperview();
  }
}

TEST_F(SwipeCellTest, OptionButtonsLieInTheLeftThreeQuarters) {
  struct Case {
    std::size_t count;
    std::vector<double> centres;
  } cases[] = {
      {2, {40, 120}},
      {3, {40, 120, 200}},
      {6, {20, 60, 100, 140, 180, 220}},
  };
  viewtest::usePhone(320, 568);
  for (const auto& c : cases) {
    auto cell = rowOfWidth(320);
    for (std::size_t i = 0; i < c.count; ++i)
      cell->optionButtons().push_back(ui::Button::create(ui::RectMake(0, 0, 30, 30)));
    cell->layoutBottomView();
    auto panel = cell->bottomLeftView();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(cell->subviews().front(), panel);  // under everything
    EXPECT_EQ(panel->frame(), ui::RectMake(0, 0, 320, 68));
    EXPECT_EQ(panel->backgroundColor(), ui::Color(231 / 255.0, 231 / 255.0, 231 / 255.0, 1));
    for (std::size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(cell->optionButtons()[i]->center(), ui::PointMake(c.centres[i], 34)) << c.count << " " << i;
      EXPECT_EQ(cell->optionButtons()[i]->superview(), panel);
    }
    cell->layoutBottomView();  // made once
    EXPECT_EQ(cell->bottomLeftView(), panel);
  }
}

TEST_F(SwipeCellTest, RevealingSlidesTheContentOutWithABounceAndBack) {
  viewtest::usePhone(320, 568);
  auto cell = rowOfWidth(320);
  auto recorder = std::make_shared<Recorder>();
  cell->setDelegate(recorder);
  auto content = cell->contentView();

  // The same value again: nobody told, nothing moves.
  cell->setRevealing(false);
  EXPECT_TRUE(recorder->heard.empty());
  EXPECT_EQ(ui::View::pendingAnimationCount(), 0u);

  cell->setLastDirection(1);
  cell->optionButtons().push_back(ui::Button::create(ui::RectMake(0, 0, 30, 30)));
  cell->layoutBottomView();
  cell->setRevealing(true);
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"reveal", "opening"}));
  EXPECT_EQ(cell->currentStatus(), 3);
  EXPECT_EQ(content->center().x, 320 + 80);  // its left edge at three quarters
  wait(0.1);
  EXPECT_EQ(content->frame().minX(), 240 - 7);
  wait(0.1);
  EXPECT_EQ(content->frame().minX(), 240);
  // The cell's own layout (a reload, a scroll) leaves an open row open.
  cell->setNeedsLayout();
  cell->layoutIfNeeded();
  EXPECT_EQ(content->frame().minX(), 240);
  EXPECT_EQ(cell->originalCenter(), 160);

  cell->setRevealing(false);
  EXPECT_EQ(recorder->heard.back(), "closing");
  EXPECT_EQ(content->center().x, 160);
  wait(0.1);
  EXPECT_EQ(content->frame().minX(), 7);
  wait(0.1);
  EXPECT_EQ(content->frame().minX(), 0);
  EXPECT_NE(cell->bottomLeftView(), nullptr);
  wait(0.1);
  EXPECT_EQ(cell->currentStatus(), 0);
  EXPECT_EQ(cell->bottomLeftView(), nullptr);
}

TEST_F(SwipeCellTest, ARowOpenedAgainWhileClosingKeepsItsPanel) {
  viewtest::usePhone(320, 568);
  auto cell = rowOfWidth(320);
  cell->setLastDirection(1);
  cell->optionButtons().push_back(ui::Button::create(ui::RectMake(0, 0, 30, 30)));
  cell->layoutBottomView();
  cell->setRevealing(true);
  ui::Automation::finishAnimations();
  cell->setRevealing(false);
  wait(0.1);
  cell->setRevealing(true);
  ui::Automation::finishAnimations();
  EXPECT_TRUE(cell->revealing());
  EXPECT_EQ(cell->currentStatus(), 3);
  EXPECT_NE(cell->bottomLeftView(), nullptr);
  EXPECT_EQ(cell->contentView()->frame().minX(), 240);
}

TEST_F(SwipeCellTest, WithoutADirectionTheContentStays) {
  auto cell = rowOfWidth(375);
  auto recorder = std::make_shared<Recorder>();
  cell->setDelegate(recorder);
  cell->setRevealing(true);
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"reveal", "opening"}));
  ui::Automation::finishAnimations();
  EXPECT_EQ(cell->contentView()->frame().minX(), 0);
  EXPECT_EQ(cell->currentStatus(), 0);
  EXPECT_TRUE(cell->revealing());
}

TEST_F(SwipeCellTest, ThePanelsFollowTheStatus) {
  auto cell = rowOfWidth(375);
  cell->layoutBottomView();
  auto left = cell->bottomLeftView();
  auto right = ui::View::create();
  cell->setBottomRightView(right);
  cell->setCurrentStatus(2);
  cell->togglePanelWithFlag();
  EXPECT_EQ(left->alpha(), 1);
  EXPECT_EQ(right->alpha(), 0);
  cell->setCurrentStatus(4);
  cell->togglePanelWithFlag();
  EXPECT_EQ(left->alpha(), 0);
  EXPECT_EQ(right->alpha(), 1);
  cell->setCurrentStatus(3);
  cell->togglePanelWithFlag();
  EXPECT_EQ(left->alpha(), 0);
  cell->setCurrentStatus(0);
  cell->togglePanelWithFlag();
  EXPECT_EQ(cell->bottomLeftView(), nullptr);
  EXPECT_EQ(cell->bottomRightView(), nullptr);
  EXPECT_EQ(left->superview(), nullptr);
}

TEST_F(SwipeCellTest, TheOptionRowShowsItsRecord) {
  auto cell = rowOfWidth(375);
  EXPECT_EQ(cell->titleLabel()->text(), "");
  EXPECT_TRUE(cell->detailTextView()->isHidden());

  cell->setItemData(std::make_shared<TPDataModel>(TPDataModel{"标题", "详情", true}));
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->titleLabel()->frame(), ui::RectMake(15, 15, 300, 30));
  EXPECT_EQ(cell->titleLabel()->text(), "标题");
  EXPECT_FALSE(cell->detailTextView()->isHidden());
  EXPECT_EQ(cell->detailTextView()->text(), "详情");
  EXPECT_EQ(cell->detailTextView()->frame(), ui::RectMake(14, 40, 300, 60));

  cell->setItemData(std::make_shared<TPDataModel>(TPDataModel{"标题", "详情", false}));
  cell->layoutIfNeeded();
  EXPECT_TRUE(cell->detailTextView()->isHidden());
  EXPECT_EQ(cell->detailTextView()->text(), "");
}

TEST_F(SwipeCellTest, OnlyAMostlyHorizontalPanStarts) {
  auto cell = rowOfWidth(375);
  auto pan = cell->panGesture();
  EXPECT_EQ(pan->delegate().lock().get(), static_cast<ui::GestureRecognizerDelegate*>(cell.get()));
  struct Case {
    ui::Point translation;
    bool begins;
  } cases[] = {{{10, 5}, true}, {{-10, 5}, true}, {{5, 10}, false}, {{5, 5}, false}, {{0, 0}, false}, {{3, 0}, true}};
  for (const auto& c : cases) {
    pan->setTranslation_inView(c.translation, rootView().get());
    EXPECT_EQ(cell->gestureRecognizerShouldBegin(*pan), c.begins) << c.translation.x << "," << c.translation.y;
  }
  ui::TapGestureRecognizer other;
  EXPECT_TRUE(cell->gestureRecognizerShouldBegin(other));
}

TEST_F(SwipeCellTest, ItsButtonsReachTheHooks) {
  auto cell = rowOfWidth(375);
  cell->progressView()->setHidden(false);
  cell->labelFlexButton()->setHidden(false);
  ui::Automation::tap(cell->moreButton());
  ui::Automation::tap(cell->labelFlexButton());
  ui::Automation::tap(cell->progressView());
  ui::Automation::tap(cell->moreButton());
  EXPECT_EQ(cell->hooks,
            (std::vector<std::string>{"arrow 0 selected", "arrow 1 selected", "progress", "arrow 0 normal"}));

  // A button that outlives its cell does nothing.
  auto more = cell->moreButton();
  more->removeFromSuperview();
  cell.reset();
  more->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
}

// ---- images of the package

class Rows : public ui::TableViewController {
 public:
  std::int64_t tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) override { return 2; }
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath&) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    return cell ? cell : std::make_shared<openSwipeTableViewCell>(ui::TableViewCellStyle::Default, "row");
  }
};

class SwipeCellImagesTest : public SwipeCellTest {
 protected:
  void SetUp() override {
    for (const auto& [name, colour] : std::vector<std::pair<std::string, ui::Color>>{
             {"选中@2x.png", ui::Color::blueColor()},
             {"没有选中@2x.png", ui::Color::greenColor()},
             {"更多@2x.png", ui::Color::blackColor()},
             {"更多@1x.png", ui::Color::redColor()}})
      ASSERT_TRUE(ui::Image::imageWithColor(colour, {22, 22}, 2)->writePNGToFile(package.file(name)));
    ns::Bundle::setMainBundlePath(package.path());
    SwipeCellTest::SetUp();
  }
  void TearDown() override {
    SwipeCellTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  corvane::test::TempDir package;
};

TEST_F(SwipeCellImagesTest, WithoutA3xImageA3xScreenTakesThe2xOne) {
  viewtest::useDevice(ns::Idiom::Phone, 414, 736, 3);
  auto cell = rowOfWidth(414);
  auto image = cell->moreButton()->imageForState(ui::ControlState::Normal);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->scale(), 2);
}

TEST_F(SwipeCellImagesTest, TheEditModeCircleFollowsTheSelection) {
  auto rows = std::make_shared<Rows>();
  showWindow(rows);
  auto table = rows->tableView();
  table->setAllowsMultipleSelectionDuringEditing(true);
  rows->setEditing(true);
  ui::Automation::settle();
  table->selectRowAtIndexPath_animated_scrollPosition(ui::IndexPath(0, 0), false, ui::TableViewScrollPosition::None);
  ui::Automation::settle();
  auto circleOf = [&](std::int64_t row) {
    auto cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    return cell->editControl()->imageView()->image();
  };
  auto selected = circleOf(0);
  auto unselected = circleOf(1);
  ASSERT_NE(selected, nullptr);
  ASSERT_NE(unselected, nullptr);
  EXPECT_EQ(selected->colorAtPixel(0, 0), ui::Color::blueColor());
  EXPECT_EQ(unselected->colorAtPixel(0, 0), ui::Color::greenColor());
  table->deselectRowAtIndexPath_animated(ui::IndexPath(0, 0), false);
  EXPECT_EQ(circleOf(0)->colorAtPixel(0, 0), ui::Color::greenColor());
}

}  // namespace
