// The old grid's item: what a new cell shows, and how an entry lays it out
// (name, its controls and line breaks as marks, on one or two lines, a folder's shorter icon
// with its name and mark moved up, the icon of the lower-cased extension).
#include <gtest/gtest.h>

#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "oldgen/browser/KMCollectionReusableView.h"
#include "oldgen/screens/panels/KMCollectionViewCell.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Screen.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/panels/OldMenusFixture.h"

namespace {

// Builds cells in a 100 by 140 frame and checks their frames, texts and pictures, first as created
// and then after each of several tree entries is laid out in one reused cell. SetUp writes
// pictures into the test's package and swaps the shared store's icon table for a small one, so an
// expected picture is a name from that table with "_big" after it. The entries are records in the
// shared data operator's context, and TearDown puts the store's own table back.
class OldGridCellTest : public OldMenusFixture {
 protected:
  static constexpr double c = 100;

  void SetUp() override {
    OldMenusFixture::SetUp();
    for (const char* name : {"file_folder_big", "file_word_big", "file_img_big", "file_other_big"}) picture(name);
    store = KMData::sharedInstance();
    // The store is a shared instance, so its table is kept here; without the restore in TearDown,
    // later suites would look icons up in this test's four entries.
    keptIcons = store->fileTypeImage();
    store->setFileTypeImage(
        ns::Dictionary{{"folder", "file_folder"}, {"docx", "file_word"}, {"jpg", "file_img"}, {"other", "file_other"}});
    PXDData::sharedInstance()->setSFlagIsLogin(true);
    context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
    // One device pixel in points, 0.5 at scale 2; both corner buttons sit this far in from the
    // edges.
    p = 1 / ui::Screen::mainScreen().scale();
  }
  void TearDown() override {
    store->setFileTypeImage(keptIcons);
    OldMenusFixture::TearDown();
  }
  std::shared_ptr<KMCollectionViewCell> cell() { return KMCollectionViewCell::initWithFrame(ui::RectMake(0, 0, c, c + 40)); }

  std::shared_ptr<KMData> store;
  std::optional<ns::Dictionary> keptIcons;
  std::shared_ptr<cd::ManagedObjectContext> context;
  double p = 0.5;
};

TEST_F(OldGridCellTest, ANewCellShowsNoMarkAndKeepsItsWidth) {
  auto fresh = cell();
  EXPECT_EQ(KMCollectionViewCell::documentIdentifier(), "KMCollectionViewCell");
  EXPECT_EQ(KMCollectionReusableView::documentIdentifier(), "KMCollectionReusableView");
  EXPECT_DOUBLE_EQ(fresh->cellWidth(), c);
  EXPECT_DOUBLE_EQ(fresh->cellHeight(), c + 40);
  EXPECT_TRUE(fresh->statusButton()->isHidden());
  EXPECT_TRUE(fresh->tipButton()->isHidden());
  EXPECT_FALSE(fresh->statusButton()->isUserInteractionEnabled());
  EXPECT_EQ(fresh->mainImageView()->frame(), ui::RectMake(0, 0, c, c));
  EXPECT_EQ(fresh->mainLabel()->frame(), ui::RectMake(0, c, c, 40));
  EXPECT_EQ(fresh->mainLabel()->numberOfLines(), 2);
  // 67 is the button's own 27 plus 40, so at scale 2 it starts at (72.5, 32.5).
  EXPECT_EQ(fresh->statusButton()->frame(), ui::RectMake(c - 27 - p, c - 67 - p, 27, 27));
  EXPECT_EQ(fresh->tipButton()->frame(), ui::RectMake(c - 18 - p, c - 18 - p, 18, 18));
  EXPECT_EQ(oldPictureName(fresh->tipButton()->imageForState(ui::ControlState::Normal)), "标志_big");
  EXPECT_EQ(oldPictureName(fresh->statusButton()->currentImage()), "没有选中");
  fresh->setSelectedStatus(true);
  EXPECT_EQ(oldPictureName(fresh->statusButton()->currentImage()), "选中");
}

TEST_F(OldGridCellTest, AnEntryLaysTheCellOut) {
  // README has no extension and falls to the "other" icon. The folder entries are the ones with
  // size -1.
  struct Case {
    const char* name;
    std::int64_t size;
    const char* shown;
    double labelHeight;
    bool folder;
    const char* icon;
  } cases[] = {
      {"a.docx", 12, "a.docx", 20, false, "file_word_big"},
      {"re\npo\rrt.DOCX", 12, "re<U+000A>po<U+000D>rt.DOCX", 40, false, "file_word_big"},
      {"a name far too wide for one line of the cell.jpg", 0, "a name far too wide for one line of the cell.jpg", 40,
       false, "file_img_big"},
      {"README", 3, "README", 20, false, "file_other_big"},
      {"Photos", -1, "Photos", 20, true, "file_folder_big"},
      {"two\nline folder with a long long name", -1, "two<U+000A>line folder with a long long name", 40, true,
       "file_folder_big"},
  };
  // One cell reused for every entry, as the grid does.
  auto reused = cell();
  for (const auto& c_ : cases) {
    SCOPED_TRACE(c_.name);
    // The path is built from the shown form, while the record's name keeps its raw control
    // characters.
    auto entry = treerecords::node(context, std::string("gns://A/") + c_.shown, c_.name, c_.size, nullptr);
    reused->setCellWithObject(entry);
    // A folder gives up 40 points: its picture is 60 high, its label starts at 60 and its mark at
    // y 32.5 at scale 2. A file keeps the full 100, which puts the mark at 72.5.
    const double room = c_.folder ? 40 : 0;
    EXPECT_EQ(reused->mainLabel()->text(), c_.shown);
    EXPECT_EQ(reused->mainLabel()->frame(), ui::RectMake(0, c - room, c, c_.labelHeight));
    EXPECT_EQ(reused->mainImageView()->frame(), ui::RectMake(0, 0, c, c - room));
    EXPECT_EQ(reused->statusButton()->frame(), ui::RectMake(c - 27 - p, c - 27 - room - p, 27, 27));
    EXPECT_EQ(reused->tipButton()->frame(), ui::RectMake(c - 18 - p, c - 18 - p, 18, 18)) << "keeps its place";
    EXPECT_EQ(oldPictureName(reused->mainImageView()->image()), c_.icon);
  }
}

}  // namespace
