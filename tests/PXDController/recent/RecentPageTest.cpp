// The recent-files page inside the frequently-used tab: its sections by age,
// the empty view, list or grid by "viewMode", the grid's geometry on phone
// and pad, its rows that only open, and the thumbnail refresh of a row.
#include <map>

#include "platform/uikit/Screen.h"
#include "tests/PXDController/recent/RecentFixture.h"

namespace recenttest {
namespace {

using Listing = std::vector<std::vector<std::string>>;

// These tests write History records at chosen ages, open the tab through the router and read back
// the sections and cells it shows. The fixture's clock stands at noon, so a record a few hours old
// still belongs to today. "viewMode" is set before a tab is opened or the page reloaded, as that
// is when the page takes it up.
class RecentPage : public RecentFixture {};

TEST_F(RecentPage, WithoutARecordOnlyTheEmptyViewShowsOnTheList) {
  // A record older than thirty days stays in the store but shows nowhere.
  opened("old.docx", 31 * kDay);
  auto tab = openTab();
  auto page = pageOf(tab);
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->isShowEmptyView());
  // No group at all is kept, not even an empty one, so the table has no sections and no titles.
  EXPECT_TRUE(page->groupingArray().empty());
  EXPECT_EQ(page->tableView()->numberOfSections(), 0);
  ASSERT_TRUE(page->tableView()->superview());
  EXPECT_FALSE(page->collectionView()->superview());

  auto label = ui::Automation::findAs<ui::Label>(ui::ViewQuery::text("没有最近文件"));
  ASSERT_TRUE(label);
  EXPECT_TRUE(ui::Automation::isShown(*label));
  // The empty view lies inside the table, so it can be seen only while the table itself is on
  // screen.
  EXPECT_EQ(page->emptyView()->superview(), std::static_pointer_cast<ui::View>(page->tableView()));
  // On a 667-point phone with a 20-point status bar: the page is 510 high.
  EXPECT_EQ(page->view()->frame(), ui::RectMake(0, 108, 375, 510));
  // The page starts at 108 and ends at 108 + 510 = 618, which leaves 49 points of the 667 for the
  // tab bar.
  EXPECT_EQ(page->emptyView()->frame(), ui::RectMake(0, 0, 375, 510));
  // The label is centred in the page: 225 + 60 / 2 = 255, half of 510.
  EXPECT_EQ(label->frame(), ui::RectMake(0, 225, 375, 60));
  // Leaving a record out of the page must not delete it from the store.
  EXPECT_EQ(PXDRecentFileManager::sharedInstance()->fetchAllInfo().size(), 1u);
}

TEST_F(RecentPage, SectionsAreTheGroupsThatHoldRecordsEachUnderItsOwnTitleInBothPresentations) {
  // b is stored before a but was opened an hour earlier, so the expected a, b order comes from the
  // time of opening and not from the order of insertion.
  opened("b.docx", 2 * 3600);
  opened("a.docx", 3600);
  opened("c.docx", 2 * kDay);
  opened("d.docx", 10 * kDay);
  opened("old.docx", 31 * kDay);
  // Two days fall under three days, ten under thirty, and 31 nowhere. There is no seven-day title,
  // because no record has such an age and empty groups are left out.
  const Listing expected = {{"今天", "a.docx", "b.docx"}, {"最近3天", "c.docx"}, {"最近30天", "d.docx"}};
  struct Case {
    const char* label;
    std::int64_t viewMode;
    bool grid;
  };
  // Only 0 means the list. The value 2 is there to catch a check for exactly 1, which would leave
  // the page with the wrong presentation.
  for (const Case& c : {Case{"list", 0, false}, Case{"grid", 1, true}, Case{"any other value is the grid", 2, true}}) {
    SCOPED_TRACE(c.label);
    ns::UserDefaults::standardUserDefaults()->setInteger_forKey(c.viewMode, "viewMode");
    auto page = pageOf(openTab());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isShowEmptyView());
    EXPECT_EQ(page->currentViewMode(), c.viewMode);
    EXPECT_EQ(static_cast<bool>(page->collectionView()->superview()), c.grid);
    EXPECT_EQ(static_cast<bool>(page->tableView()->superview()), !c.grid);
    EXPECT_EQ(listed(page), expected);
    EXPECT_FALSE(ui::Automation::findOrNull(ui::ViewQuery::text("没有最近文件")));
    if (!c.grid) {
      EXPECT_EQ(page->tableView()->rectForHeaderInSection(1).height(), 30);
      EXPECT_EQ(page->tableView()->rectForRowAtIndexPath({0, 1}).height(), 68);
      // The header checks below concern the grid's layout, which is not on show in the list case.
      continue;
    }
    // Headers: 38 over the first section, 46 over the others.
    auto& layout = *page->collectionView()->collectionViewLayout();
    for (std::int64_t s = 0; s < 3; ++s) {
      auto header = layout.layoutAttributesForSupplementaryViewOfKind_atIndexPath(
          ui::UICollectionElementKindSectionHeader, {s, 0});
      ASSERT_TRUE(header) << s;
      EXPECT_EQ(header->frame.height(), s == 0 ? 38 : 46) << s;
    }
  }
}

TEST_F(RecentPage, TheGridItemIsAThirdOfAPhoneAndNinetyFourPointsOnAPad) {
  opened("a.jpg", 60);
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(1, "viewMode");
  struct Case {
    bool pad;
    double screenWidth;
    ui::Size item;
  };
  // On a phone the width is (screen - 36) / 3 - 1 and the height 46 more: 375 gives 112 and 158,
  // 414 gives 125 and 171. The pad's 94 follows from the page's width of 321 in the same way, (321
  // - 36) / 3 - 1, and not from the 1024-point screen.
  for (const Case& c : {Case{false, 375, {112, 158}}, Case{false, 414, {125, 171}}, Case{true, 1024, {94, 140}}}) {
    SCOPED_TRACE(c.screenWidth);
    // The device is set before the tab is opened, because the page and its grid are laid out for
    // the screen they are made on.
    if (c.pad)
      viewtest::usePad();
    else
      viewtest::usePhone(c.screenWidth, 736);
    auto page = pageOf(openTab());
    ASSERT_TRUE(page);
    auto item = page->collectionView()->layoutAttributesForItemAtIndexPath({0, 0});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->frame.size, c.item);
    EXPECT_EQ(page->cellWidth(), c.item.width);
    EXPECT_EQ(page->collectionView()->frame().width(), c.pad ? 321 : c.screenWidth);
    auto cell = page->collectionView()->cellForItemAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->layer().borderWidth, 1);
  }
}

TEST_F(RecentPage, ChangingTheViewModeWithoutRecordsKeepsThePresentationUntilRecordsExist) {
  auto tab = openTab();
  auto page = pageOf(tab);
  ASSERT_TRUE(page->tableView()->superview());
  ns::UserDefaults::standardUserDefaults()->setInteger_forKey(1, "viewMode");
  // The page has nothing to show, so the reload leaves the table in place although the default now
  // says grid. Switching here would take away the view that the empty view lies in.
  page->reloadWhenViewAppear();
  ui::Automation::settle();
  EXPECT_TRUE(page->tableView()->superview());
  EXPECT_FALSE(page->collectionView()->superview());
  EXPECT_EQ(page->emptyView()->superview(), std::static_pointer_cast<ui::View>(page->tableView()));

  // The first record makes the next reload catch up with the mode chosen earlier: the grid comes
  // in, and the table and the empty view go.
  opened("a.docx", 60);
  page->reloadWhenViewAppear();
  ui::Automation::settle();
  EXPECT_TRUE(page->collectionView()->superview());
  EXPECT_FALSE(page->tableView()->superview());
  EXPECT_FALSE(page->emptyView()->superview());
  EXPECT_EQ(listed(page), (Listing{{"今天", "a.docx"}}));
}

TEST_F(RecentPage, ARecentRowOnlyOpensItsDocumentThroughTheSharedOpenRoutine) {
  auto documents = openByTaps({"Alice", "Documents"});
  std::shared_ptr<DocRelation> plan;
  for (const auto& e : documents->fetchedResultsArray())
    if (e->docDetail()->docName() == "plan.docx") plan = e;
  ASSERT_TRUE(plan);
  // Records the opening now, which puts plan.docx under today. It also gives the document its
  // History, which the tap is later checked to pass on.
  PXDRecentFileManager::sharedInstance()->willOpenFile(plan);
  // Exactly three days old already falls to the seven-day group; the three-day group takes only
  // younger records.
  opened("other.docx", 3 * kDay);

  auto page = pageOf(openTab());
  ASSERT_EQ(listed(page), (Listing{{"今天", "plan.docx"}, {"最近7天", "other.docx"}}));
  auto row = page->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->viewWithTag(openSwipeTableViewCell::kMoreButtonTag));
  EXPECT_FALSE(row->contentView()->viewWithTag(openSwipeTableViewCell::kMoreButtonTag));
  // Forgets the actions from browsing to the folder, so that the comparison below sees only what
  // the tap caused.
  targets.calls.clear();

  ui::Automation::tap(ui::ViewQuery::text("plan.docx"));
  idle();
  EXPECT_EQ(page->categoryType(), "recents");
  ASSERT_EQ(page->categoryArray().size(), 2u);
  // The array handed to the open routine holds the History records themselves, in the order of the
  // page, not their documents.
  EXPECT_EQ(page->categoryArray()[0], plan->history());
  EXPECT_FALSE(page->tableView()->cellForRowAtIndexPath({0, 0})->isSelected());
  // The shared routine's checks let it through to the document's preview.
  EXPECT_EQ(targets.actions(), std::vector<std::string>{"PXDPreviewWebViewController"});
  // Opening plan.docx again renews its record instead of adding another, so the count stays at
  // two.
  EXPECT_EQ(PXDRecentFileManager::sharedInstance()->fetchAllInfo().size(), 2u);
}

// A thumbnail stored after the rows were made goes to the visible row of its
// document and to no other.
TEST_F(RecentPage, AThumbnailThatArrivesShowsInTheRowOfItsDocumentOnly) {
  auto folder = entry("gns://RECENT", "Pictures", -1);
  std::map<std::string, std::shared_ptr<DocThumbnail>> thumbnails;
  for (const char* name : {"a.jpg", "b.jpg"}) {
    // The ages fix the rows: a.jpg at 60 seconds is row 0, b.jpg at 120 seconds is row 1.
    auto history = opened(name, name[0] == 'a' ? 60 : 120);
    auto relation = history->docRelation();
    relation->setParent(folder);
    auto thumbnail = insert<DocThumbnail>();
    thumbnail->setDocID(relation->docID());
    thumbnail->setDocName(std::string(name));
    thumbnail->setStatus(1);
    // The link is set from both ends, so the document can be reached from the thumbnail and the
    // thumbnail from the document.
    thumbnail->setDocRelation(relation);
    relation->setDocThumbnail(thumbnail);
    thumbnails[name] = thumbnail;
  }
  ASSERT_TRUE(context->save());
  auto page = pageOf(openTab());
  ASSERT_EQ(listed(page), (Listing{{"今天", "a.jpg", "b.jpg"}}));
  // Asks the table anew at each call, because the refresh may put a different cell in the row.
  auto rowOf = [&page](std::int64_t row) {
    return std::dynamic_pointer_cast<PXDCategoryCell>(page->tableView()->cellForRowAtIndexPath({0, row}));
  };
  // Kept from before the arrival, to show afterwards that a's row still has the very same image.
  const ui::ImagePtr iconOfA = rowOf(0)->leftImageView()->image();
  // A type icon is 32 points wide and a thumbnail 40, so the width tells which of the two a row
  // shows.
  ASSERT_EQ(rowOf(1)->leftImageView()->frame().size.width, 32);

  // 60 × 40 pixels of four bytes each, 9600 in all.
  std::vector<std::uint8_t> pixels(60 * 40 * 4, 200);
  const ns::Data bytes = ui::Image(60, 40, 1, std::move(pixels)).PNGRepresentation();
  // This is the way a finished download reports its data. It names only the thumbnail record, so
  // the page has to find the matching row itself.
  PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(page, thumbnails["b.jpg"], bytes, true);
  ui::Automation::settle();
  ASSERT_EQ(thumbnails["b.jpg"]->status(), std::optional<std::int64_t>(2));
  auto shown = rowOf(1)->leftImageView();
  ASSERT_TRUE(shown->image());
  // The picture came in 60 pixels wide but is shown at 40, so the row does not get the original
  // image.
  EXPECT_EQ(shown->image()->pixelWidth(), 40);
  EXPECT_EQ(shown->frame().size.width, 40);
  EXPECT_EQ(rowOf(0)->leftImageView()->image(), iconOfA);
  EXPECT_EQ(rowOf(0)->leftImageView()->frame().size.width, 32);
}

}  // namespace
}  // namespace recenttest
