// Collection views with a flow layout: items in lines with their insets and
// spacing, headers (pinned when asked), cells and headers made from the
// registered classes and reused, selection, and checked batch updates.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Automation.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/platform/uikit/ScreenFixtures.h"

namespace {

using namespace ui;
using Events = std::vector<std::string>;

std::string at(const IndexPath& p) { return std::to_string(p.section()) + "." + std::to_string(p.item()); }

class TitleCell : public CollectionViewCell {
 public:
  // The label is made on first use and then stays with the cell, so a reused cell gets new text in
  // the same label and does not pile up subviews.
  std::shared_ptr<Label> label() {
    if (!label_) {
      label_ = std::make_shared<Label>();
      contentView()->addSubview(label_);
    }
    return label_;
  }
  void layoutSubviews() override {
    CollectionViewCell::layoutSubviews();
    // Layout may come before the first call to label(), when there is nothing to size yet. The
    // superclass runs first, so the content view's bounds are read after its layout.
    if (label_) label_->setFrame(contentView()->bounds());
  }
  // Counts constructions, not dequeues, so it stays behind the number of items shown when cells
  // are reused. The tests of a process share it, which is why SetUp sets it back to 0.
  static inline int made = 0;
  TitleCell() { ++made; }

 private:
  std::shared_ptr<Label> label_;
};

class Header : public CollectionReusableView {};

class Grid : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
 public:
  std::vector<std::vector<std::string>> sections{{}};
  Size itemSize{100, 100};
  Events events;

  std::int64_t numberOfSectionsInCollectionView(CollectionView&) override {
    return static_cast<std::int64_t>(sections.size());
  }
  std::int64_t collectionView_numberOfItemsInSection(CollectionView&, std::int64_t s) override {
    return static_cast<std::int64_t>(sections[static_cast<std::size_t>(s)].size());
  }
  std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(CollectionView& cv,
                                                                           const IndexPath& p) override {
    auto cell = std::dynamic_pointer_cast<TitleCell>(cv.dequeueReusableCellWithReuseIdentifier_forIndexPath("cell", p));
    // Set on each call, since a dequeued cell may still carry the text of the item it showed
    // before.
    cell->label()->setText(sections[static_cast<std::size_t>(p.section())][static_cast<std::size_t>(p.item())]);
    return cell;
  }
  std::shared_ptr<CollectionReusableView> collectionView_viewForSupplementaryElementOfKind_atIndexPath(
      CollectionView& cv, const std::string& kind, const IndexPath& p) override {
    return cv.dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(kind, "header", p);
  }
  Size collectionView_layout_sizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&, const IndexPath&) override {
    return itemSize;
  }
  void collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
    events.push_back("didSelect " + at(p));
  }
  void collectionView_didDeselectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
    events.push_back("didDeselect " + at(p));
  }
  bool collectionView_shouldSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
    // Refuses just the fifth item of section 0, which the selection test taps to see that nothing
    // changes.
    return !(p.section() == 0 && p.item() == 4);
  }

  static std::vector<std::string> numbered(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("item " + std::to_string(i));
    return out;
  }
};

class CollectionViewTest : public testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_unique<uitest::ShownWindow>();
    host = screen->host;
    layout = std::make_shared<CollectionViewFlowLayout>();
    // The grid of the system's folder screen: 8 apart, insets 9/11/0/11.
    layout->setMinimumLineSpacing(8);
    layout->setMinimumInteritemSpacing(8);
    layout->setSectionInset({9, 11, 0, 11});
    grid = std::make_shared<Grid>();
    cv = CollectionView::initWithFrame_collectionViewLayout(RectMake(0, 0, 340, 300), layout);
    cv->registerClass_forCellWithReuseIdentifier<TitleCell>("cell");
    cv->registerClass_forSupplementaryViewOfKind_withReuseIdentifier<Header>(UICollectionElementKindSectionHeader,
                                                                            "header");
    cv->setDataSource(grid);
    cv->setDelegate(grid);
    host->view()->addSubview(cv);
    TitleCell::made = 0;
  }

  std::map<IndexPath, std::string> shown() {
    // Pending layout is carried out first, so the cells read here match the latest frame, offset
    // and updates. The map orders them by index path, whatever order visibleCells gives.
    Automation::settle();
    std::map<IndexPath, std::string> out;
    for (auto& c : cv->visibleCells())
      out[*cv->indexPathForCell(*c)] = std::static_pointer_cast<TitleCell>(c)->label()->text();
    return out;
  }
  Rect frameOf(IndexPath p) {
    auto c = cv->cellForItemAtIndexPath(p);
    // An item out of sight has no cell and gives an empty rect, so a comparison fails in place of
    // a null dereference.
    return c ? c->frame() : Rect{};
  }

  std::unique_ptr<uitest::ShownWindow> screen;
  std::shared_ptr<ViewController> host;
  std::shared_ptr<CollectionViewFlowLayout> layout;
  std::shared_ptr<Grid> grid;
  std::shared_ptr<CollectionView> cv;
};

TEST_F(CollectionViewTest, FlowLayoutFillsLinesEdgeToEdge) {
  grid->sections = {Grid::numbered(7)};
  Automation::settle();
  // 318 points of width: three 100-point items with 9 between them.
  struct Case {
    std::int64_t item;
    Rect frame;
  };
  // The 18 points left over are shared by two gaps, so x runs 11, 120, 229. Lines are 100 + 8
  // apart: 9, 117, 225. Item 6 is alone in its line and sits in the middle, at 11 + (318 - 100) /
  // 2 = 120.
  for (const Case c : {Case{0, RectMake(11, 9, 100, 100)}, Case{1, RectMake(120, 9, 100, 100)},
                       Case{2, RectMake(229, 9, 100, 100)}, Case{3, RectMake(11, 117, 100, 100)},
                       Case{5, RectMake(229, 117, 100, 100)}, Case{6, RectMake(120, 225, 100, 100)}})
    EXPECT_EQ(cv->layoutAttributesForItemAtIndexPath({0, c.item})->frame, c.frame) << "item " << c.item;
  EXPECT_EQ(cv->contentSize(), SizeMake(340, 325));
  // Only the items in sight have cells: the last line starts below 300.
  EXPECT_EQ(shown().size(), 7u);
  // With 200 points of height the lines at 9 and 117 still reach into view, while the one at 225
  // lies wholly below, so its cell goes. At 300 points that line was partly in sight and counted.
  cv->setFrame(RectMake(0, 0, 340, 200));
  EXPECT_EQ(shown().size(), 6u);
  EXPECT_EQ(frameOf({0, 4}), RectMake(120, 117, 100, 100));
}

TEST_F(CollectionViewTest, HorizontalFlowFillsColumns) {
  grid->sections = {Grid::numbered(4)};
  grid->itemSize = {100, 140};
  layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
  Automation::settle();
  // 300 points high less insets 9 and 0: two items of 140 with 11 between.
  EXPECT_EQ(cv->layoutAttributesForItemAtIndexPath({0, 0})->frame, RectMake(11, 9, 100, 140));
  // The second item follows at 9 + 140 + 11 = 160. The line spacing now separates columns, so the
  // third item starts at 11 + 100 + 8 = 119.
  EXPECT_EQ(cv->layoutAttributesForItemAtIndexPath({0, 1})->frame, RectMake(11, 160, 100, 140));
  EXPECT_EQ(cv->layoutAttributesForItemAtIndexPath({0, 2})->frame, RectMake(119, 9, 100, 140));
  EXPECT_EQ(cv->contentSize(), SizeMake(11 + 100 + 8 + 100 + 11, 300));
}

TEST_F(CollectionViewTest, PinnedHeadersStayInSightAndCellsAreReused) {
  grid->sections = {Grid::numbered(9), Grid::numbered(9)};
  // The flow runs downwards, so only the height counts: the width of 0 becomes the full 340 in the
  // frames below.
  layout->setHeaderReferenceSize({0, 30});
  layout->setSectionHeadersPinToVisibleBounds(true);
  Automation::settle();
  auto header0 = cv->supplementaryViewForElementKind_atIndexPath(UICollectionElementKindSectionHeader, {0, 0});
  ASSERT_TRUE(header0);
  EXPECT_EQ(header0->frame(), RectMake(0, 0, 340, 30));
  // Section 0 runs from 0 to 355: header 30, inset 9, three lines of 100
  // with 8 between them.
  cv->setContentOffset({0, 200});
  Automation::settle();
  EXPECT_EQ(header0->frame(), RectMake(0, 200, 340, 30));
  cv->setContentOffset({0, 350});
  Automation::settle();
  // Pinned at 350, the header would reach 380 and cover the next one. The end of its section at
  // 355 holds it back, so it sits at 355 - 30 = 325, mostly out of sight above.
  EXPECT_EQ(cv->supplementaryViewForElementKind_atIndexPath(UICollectionElementKindSectionHeader, {0, 0})->frame(),
            RectMake(0, 325, 340, 30));
  EXPECT_EQ(cv->supplementaryViewForElementKind_atIndexPath(UICollectionElementKindSectionHeader, {1, 0})->frame(),
            RectMake(0, 355, 340, 30));
  for (auto& [p, text] : shown()) EXPECT_EQ(text, grid->sections[static_cast<std::size_t>(p.section())][static_cast<std::size_t>(p.item())]);
  // All 18 items have been in sight by now: the first nine at offset 0, and the last line, at 355
  // + 30 + 9 + 216 = 610, at offset 350. One cell per item would therefore give 18.
  EXPECT_LT(TitleCell::made, 18) << "cells that left sight came back";
}

TEST_F(CollectionViewTest, SelectionByTapFollowsTheDelegate) {
  grid->sections = {Grid::numbered(6)};
  Automation::runCommand("select \"item 1\"");
  ListAutomation::selectItem(cv, {0, 2});
  // With single selection, choosing item 2 drops item 1, and the delegate hears of the deselection
  // before the new selection.
  EXPECT_EQ(grid->events, (Events{"didSelect 0.1", "didDeselect 0.1", "didSelect 0.2"}));
  EXPECT_TRUE(cv->cellForItemAtIndexPath({0, 2})->isSelected());
  EXPECT_FALSE(cv->cellForItemAtIndexPath({0, 1})->isSelected());
  grid->events.clear();
  Automation::tap(ViewQuery::text("item 4"));  // the delegate refuses this one
  // The refusal also leaves the old selection alone: no didDeselect comes for item 2, which the
  // next step relies on.
  EXPECT_TRUE(grid->events.empty());
  cv->setAllowsMultipleSelection(true);
  Automation::tap(ViewQuery::text("item 0"));
  Automation::tap(ViewQuery::text("item 2"));
  // Item 2 is still selected from before, so with multiple selection its tap takes it away, while
  // item 0 was added without displacing it.
  EXPECT_EQ(grid->events, (Events{"didSelect 0.0", "didDeselect 0.2"}));
  EXPECT_EQ(cv->indexPathsForSelectedItems(), std::vector<IndexPath>{IndexPath(0, 0)});
}

TEST_F(CollectionViewTest, BatchUpdatesAreCheckedAndKeepCellsInStep) {
  grid->sections = {{"a", "b", "c"}};
  Automation::settle();
  auto cellC = cv->cellForItemAtIndexPath({0, 2});
  cv->selectItemAtIndexPath_animated_scrollPosition(IndexPath(0, 2), false, CollectionViewScrollPosition::None);
  bool completed = false;
  // The data changes before the batch, since the counts are checked against the data source: 3
  // items - 1 deleted + 1 inserted = 3.
  grid->sections[0].erase(grid->sections[0].begin());
  grid->sections[0].push_back("d");
  cv->performBatchUpdates_completion(
      [&] {
        // The deletion counts in the old order (a, b, c) and the insertion in the new one (b, c,
        // d), so d goes in at 2 and not at 3.
        cv->deleteItemsAtIndexPaths({{0, 0}});
        cv->insertItemsAtIndexPaths({{0, 2}});
      },
      [&](bool) { completed = true; });
  EXPECT_EQ(shown(), (std::map<IndexPath, std::string>{{{0, 0}, "b"}, {{0, 1}, "c"}, {{0, 2}, "d"}}));
  // c moves from 2 to 1 and keeps its very cell, and below also its selection, so neither is tied
  // to the old index.
  EXPECT_EQ(cv->cellForItemAtIndexPath({0, 1}), cellC);
  EXPECT_EQ(cellC->frame(), RectMake(120, 9, 100, 100));
  EXPECT_EQ(cv->indexPathsForSelectedItems(), std::vector<IndexPath>{IndexPath(0, 1)});
  EXPECT_TRUE(completed);

  // The view knows three items and the source now has four. Deleting one would leave two, so the
  // call must throw.
  grid->sections[0].push_back("e");
  try {
    cv->deleteItemsAtIndexPaths({{0, 0}});
    ADD_FAILURE() << "a count that does not add up went through";
  } catch (const InternalInconsistencyException& e) {
    EXPECT_NE(std::string(e.what()).find("invalid number of items in section 0"), std::string::npos) << e.what();
  }
  EXPECT_THROW(cv->dequeueReusableCellWithReuseIdentifier_forIndexPath("unknown", {0, 0}),
               InternalInconsistencyException);
}

}  // namespace
