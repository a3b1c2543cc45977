// The grid cell and the document row: layout from the frame, the three
// fillers, the identifiers, the option button; the row's icon, name, date
// and size.
#include <gtest/gtest.h>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionReusableView.h"
#include "PXDController/PXD_DocumentModule/PXDCollectionViewCell.h"
#include "tests/PXDController/panels/PanelsFixture.h"

namespace {

// Fills the panels' cells from store records and reads labels, frames and pictures back from the
// live views. Records come from the fixture's entry(), recycled() and insert(), all in one shared
// context. Pictures are compared by name because the fixture draws every one as the same white
// square. Dates are compared as text in the fixture's Asia/Shanghai zone. The grid tests fill one
// cell several times over, so whatever an earlier fill leaves behind shows up as a failure.
class GridCellTest : public PanelsFixture {
 protected:
  // Puts the cell under the root view and also returns it, so a test can both read it and tap its
  // button within a shown screen.
  std::shared_ptr<PXDCollectionViewCell> shownCell(ui::Rect frame) {
    auto cell = PXDCollectionViewCell::initWithFrame(frame);
    rootView()->addSubview(cell);
    return cell;
  }
};

// Notes the button's selected state at the moment of the call. Read after the tap, the button
// would give only its final state and not say whether it toggled before or after the delegate was
// told.
class RecordingGridDelegate : public PXDCollectionViewCellDelegate {
 public:
  void didSelectedBtnToDoSomethingWithBtn_withCollectionViewCell(const std::shared_ptr<ui::Button>& button,
                                                                 PXDCollectionViewCell& cell) override {
    heard.push_back({button, &cell, button->isSelected()});
  }
  struct Call {
    std::shared_ptr<ui::Button> button;
    // Only the address of the cell that was passed by reference. It is for comparing with the
    // test's own cell and is valid as long as that cell lives.
    PXDCollectionViewCell* cell;
    bool selectedWhenHeard;
  };
  std::vector<Call> heard;
};

TEST_F(GridCellTest, LaysItselfOutFromItsFrame) {
  // With width 100 the picture takes a 100 by 100 square. The labels are 100 - 2 * 6 = 88 wide and
  // sit below it at 100 and 120, so they end at 140 of the 146. The option button's left edge is
  // 100 - 40 = 60.
  auto cell = shownCell(ui::RectMake(0, 0, 100, 146));
  EXPECT_EQ(cell->cellWidth(), 100);
  EXPECT_EQ(cell->cellHeight(), 146);
  EXPECT_EQ(cell->mainImageView()->frame(), ui::RectMake(0, 0, 100, 100));
  EXPECT_FALSE(cell->mainImageView()->isUserInteractionEnabled());
  EXPECT_EQ(cell->mainLabel()->frame(), ui::RectMake(6, 100, 88, 20));
  EXPECT_EQ(cell->mainLabel()->font()->pointSize(), 14);
  EXPECT_EQ(cell->mainTimeLabel()->frame(), ui::RectMake(6, 120, 88, 20));
  EXPECT_EQ(cell->mainTimeLabel()->font()->pointSize(), 10);
  EXPECT_EQ(cell->statusButton()->frame(), ui::RectMake(6, 6, 16, 16));
  EXPECT_TRUE(cell->statusButton()->isHidden());
  EXPECT_EQ(pictureName(cell->statusButton()->imageForState(ui::ControlState::Normal)), "没有选中");
  EXPECT_EQ(pictureName(cell->statusButton()->imageForState(ui::ControlState::Selected)), "选中");
  EXPECT_EQ(cell->tipButton()->frame(), ui::RectMake(80, 80, 12, 12));
  EXPECT_TRUE(cell->tipButton()->isHidden());
  EXPECT_EQ(pictureName(cell->tipButton()->imageForState(ui::ControlState::Normal)), "标志_big");
  EXPECT_EQ(cell->rightBgBtn()->frame(), ui::RectMake(60, 122, 40, 20));
  EXPECT_EQ(cell->rightBgBtn()->tag(), 1234);
  EXPECT_TRUE(cell->rightBgBtn()->isExclusiveTouch());
  EXPECT_EQ(pictureName(cell->rightBgBtn()->imageForState(ui::ControlState::Selected)), "更多");
  EXPECT_EQ(cell->backgroundColor(), ui::Color::whiteColor());

  // The status button is still hidden here, so the test reads its selected state and not what can
  // be seen.
  cell->setSelectedStatus(true);
  EXPECT_TRUE(cell->statusButton()->isSelected());
}

TEST_F(GridCellTest, FillsFromADocumentEntry) {
  // A size of -1 makes the entry a folder, and that wins over the name: "photos.jpg" gets the
  // folder icon. Extensions match in either case, and a name without one falls to the "other"
  // icon. Pictures and videos fill the whole square, while the other icons are 54 wide and
  // centred, (100 - 54) / 2 = 23. Line breaks in a name are shown as visible text, so the label
  // stays on one line.
  struct Case {
    const char* name;
    std::int64_t size;
    const char* icon;
    ui::Rect imageFrame;
    const char* shownName;
  } cases[] = {
      {"季度\n报告\r.docx", 2048, "file_word_big", ui::RectMake(23, 23, 54, 54), "季度<U+000A>报告<U+000D>.docx"},
      {"photo.JPG", 10, "file_img_big", ui::RectMake(0, 0, 100, 100), "photo.JPG"},
      {"movie.mp4", 10, "file_video_big", ui::RectMake(0, 0, 100, 100), "movie.mp4"},
      {"Makefile", 10, "file_other_big", ui::RectMake(23, 23, 54, 54), "Makefile"},
      {"photos.jpg", -1, "file_folder_big", ui::RectMake(23, 23, 54, 54), "photos.jpg"},
  };
  // One cell takes all the cases in turn, as a reused cell would. The frame has to grow from 54 to
  // 100 for the photo and shrink back for "Makefile".
  auto cell = shownCell(ui::RectMake(0, 0, 100, 146));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = entry("gns://A/B", c.name, c.size);
    e->docDetail()->setModified(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
    // Set again before every fill, so the icon check passes only if the fill replaces the picture
    // that was there.
    cell->mainImageView()->setImage(ui::Image::imageWithColor(ui::Color::redColor()));  // a thumbnail of before
    cell->setCellWithObject(e);
    EXPECT_EQ(cell->mainLabel()->text(), c.shownName);
    EXPECT_EQ(pictureName(cell->mainImageView()->image()), c.icon);
    EXPECT_EQ(cell->mainImageView()->frame(), c.imageFrame);
    EXPECT_EQ(cell->mainTimeLabel()->text(), kSomeTimeText);
  }
  // Without a modification date the client's time shows.
  auto e = entry("gns://A/C", "a.docx", 1);
  // An hour earlier than the dates above, so the expected 10:04 cannot be the 11:04 left in the
  // label by the last case.
  e->docDetail()->setClient_mtime(ns::Date::dateWithTimeIntervalSince1970(kSomeTime - 3600));
  cell->setCellWithObject(e);
  EXPECT_EQ(cell->mainTimeLabel()->text(), "2020/01/02 10:04");
}

TEST_F(GridCellTest, FillsFromRecycleAndRecentRecords) {
  auto picture = recycled("photo.jpg", 10);
  // A recycle record keeps its time as a whole number of microseconds, here 1577934240999999,
  // where a document detail takes a Date. The cast comes before the multiplication so that the sum
  // is done in integers. The text stops at minutes, so the extra 999999 leaves it at 11:04.
  picture->setModified(static_cast<std::int64_t>(kSomeTime) * 1000000 + 999999);
  auto cell = PXDCollectionViewCell::initCollectionViewCellWithRecycleObject_stateFlag_frame(
      picture, PXDCollectionViewCell::recycleIdentifier(), ui::RectMake(0, 0, 100, 146));
  EXPECT_EQ(cell->propertyFlag(), "recycleCollectionViewCell");
  EXPECT_EQ(pictureName(cell->mainImageView()->image()), "file_img_big");
  EXPECT_EQ(cell->mainImageView()->frame(), ui::RectMake(23, 23, 54, 54)) << "a recycle record keeps the small square";
  EXPECT_EQ(cell->mainTimeLabel()->text(), kSomeTimeText);
  EXPECT_FALSE(cell->rightBgBtn()->isHidden());
  // The same cell is filled again from a record that was given no time. The date label must be
  // emptied, or the 11:04 of the photo would stay beside "old".
  cell->setRecycleCellInfoInCollectionView(recycled("old", -1));
  EXPECT_EQ(cell->mainTimeLabel()->text(), "");
  EXPECT_EQ(pictureName(cell->mainImageView()->image()), "file_folder_big");

  auto history = insert<History>();
  // The date shown comes from the history record, while name and icon type come from its entry.
  // The entry is given no date of its own, so the text checked below can only be the time of last
  // opening.
  history->setLastOpenDate(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
  history->setDocRelation(entry("gns://A/D", "clip.mp4", 5));
  auto recent = PXDCollectionViewCell::initCollectionViewCellWithRecentObject_stateFlag_frame(
      history, PXDCollectionViewCell::recentIdentifier(), ui::RectMake(0, 0, 100, 146));
  EXPECT_EQ(recent->mainLabel()->text(), "clip.mp4");
  // A recent video fills the square as it does in the document grid, unlike the recycle record
  // above.
  EXPECT_EQ(recent->mainImageView()->frame(), ui::RectMake(0, 0, 100, 100));
  EXPECT_EQ(recent->mainTimeLabel()->text(), kSomeTimeText);
  EXPECT_TRUE(recent->rightBgBtn()->isHidden()) << "recent files have no option button";
}

TEST_F(GridCellTest, TheOptionButtonTogglesAndTellsADelegateThatListens) {
  auto cell = shownCell(ui::RectMake(0, 0, 100, 146));
  // The three taps share one button and its state carries over: selected, not selected, selected
  // again. The last step therefore expects true.
  ui::Automation::tap(cell->rightBgBtn());
  EXPECT_TRUE(cell->rightBgBtn()->isSelected()) << "without a delegate it only toggles";

  // The base delegate has a body for its call, so a delegate may leave it out. The tap must still
  // toggle the button.
  auto silent = std::make_shared<PXDCollectionViewCellDelegate>();
  cell->setCollectionViewCellDelegate(silent);
  ui::Automation::tap(cell->rightBgBtn());
  EXPECT_FALSE(cell->rightBgBtn()->isSelected());

  auto listener = std::make_shared<RecordingGridDelegate>();
  cell->setCollectionViewCellDelegate(listener);
  ui::Automation::tap(cell->rightBgBtn());
  // Stops the test here if the count is wrong, because the checks below index the first call.
  ASSERT_EQ(listener->heard.size(), 1u);
  EXPECT_EQ(listener->heard[0].button, cell->rightBgBtn());
  EXPECT_EQ(listener->heard[0].cell, cell.get());
  EXPECT_TRUE(listener->heard[0].selectedWhenHeard) << "toggled before the delegate hears";
}

TEST_F(GridCellTest, IdentifiersAreTheGridsTexts) {
  EXPECT_EQ(PXDCollectionViewCell::documentIdentifier(), "KMCollectionViewCell");
  EXPECT_EQ(PXDCollectionViewCell::recycleIdentifier(), "recycleCollectionViewCell");
  EXPECT_EQ(PXDCollectionViewCell::recentIdentifier(), "recentCollectionViewCell");
  EXPECT_EQ(PXDCollectionReusableView::documentIdentifier(), "KMCollectionReusableView");
  // The same text as the cell's recycle identifier above. The grid below shows that the two do not
  // collide.
  EXPECT_EQ(PXDCollectionReusableView::recycleIdentifier(), "recycleCollectionViewCell");

  // A grid registers the cell and the header under them in their own spaces.
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  auto grid = ui::CollectionView::create(ui::RectMake(0, 0, 320, 400), layout);
  // Registered through a factory because the cell is made with a frame, while the header is
  // registered by its class alone.
  grid->registerFactory_forCellWithReuseIdentifier(
      [] { return PXDCollectionViewCell::initWithFrame(ui::RectMake(0, 0, 100, 146)); },
      PXDCollectionViewCell::recycleIdentifier());
  grid->registerClass_forSupplementaryViewOfKind_withReuseIdentifier<PXDCollectionReusableView>(
      ui::UICollectionElementKindSectionHeader, PXDCollectionReusableView::recycleIdentifier());
  // The casts do the checking: if cells and headers shared one space, one of the two requests
  // would give the other's type and its cast would be null.
  EXPECT_TRUE(std::dynamic_pointer_cast<PXDCollectionViewCell>(
      grid->dequeueReusableCellWithReuseIdentifier_forIndexPath("recycleCollectionViewCell", {0, 0})));
  EXPECT_TRUE(std::dynamic_pointer_cast<PXDCollectionReusableView>(
      grid->dequeueReusableSupplementaryViewOfKind_withReuseIdentifier_forIndexPath(
          ui::UICollectionElementKindSectionHeader, "recycleCollectionViewCell", {0, 0})));
}

// ---- the document row

TEST_F(GridCellTest, TheDocumentRowShowsIconNameDateAndSize) {
  // The size text changes unit at 1024: 1023 stays "1023 B" and 1024 becomes "1 KB". An empty file
  // still shows "0 B", while a folder, size -1, shows no size and has cell type 0. The row uses
  // the small icons, without the "_big" of the grid.
  struct Case {
    const char* name;
    std::int64_t size;
    int cellType;
    const char* icon;
    const char* sizeText;
  } cases[] = {
      {"报告.DOCX", 0, 1, "file_word", "0 B"},
      {"readme", 1023, 1, "file_other", "1023 B"},
      {"big.docx", 1024, 1, "file_word", "1 KB"},
      {"文件夹", -1, 0, "file_folder", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = entry("gns://A/F", c.name, c.size);
    e->docDetail()->setModified(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
    // Each case builds a new row, so nothing here tests filling a used one.
    auto row = PXDCategoryCell::initWithObject_stateFlag(e, PXDCategoryCell::identifier());
    EXPECT_EQ(row->reuseIdentifier(), "yvCellCategory");
    EXPECT_EQ(row->cellType(), c.cellType);
    EXPECT_EQ(row->mainTextLabel()->text(), c.name);
    EXPECT_EQ(pictureName(row->leftImageView()->image()), c.icon);
    EXPECT_EQ(row->subStoreLabel()->text(), c.sizeText);
    EXPECT_EQ(row->subTextLable()->text(), kSomeTimeText);
  }
  // A root the last listing did not report shows no date.
  auto root = entry("gns://R", "Library", -1);
  // The date is set all the same, so the empty text below comes from the fake flag and not from a
  // missing date.
  root->docDetail()->setModified(ns::Date::dateWithTimeIntervalSince1970(kSomeTime));
  auto fake = insert<RootFolderDetail>();
  fake->setIsFake(true);
  root->docDetail()->setRootFolderDetail(fake);
  auto row = PXDCategoryCell::initWithObject_stateFlag(root, PXDCategoryCell::identifier());
  EXPECT_EQ(row->subTextLable()->text(), "");
}

}  // namespace
