// The old browser's list and grid on the old local Corvane: the grid's item
// and header sizes on a phone and a pad, the empty folder's placeholder, the
// root icons, the downloaded mark, the linked file's shading, the long press
// and ticking in the grid.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "common/views/PXDNavigationBar.h"
#include "common/browser/BrowserEntries.h"
#include "oldgen/browser/KMCollectionReusableView.h"
#include "oldgen/browser/KMRefreshHeader.h"
#include "oldgen/screens/panels/KMCollectionViewCell.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

// Checks one browser through both its table and its collection view. The grid is chosen by a
// stored setting before a screen is opened, and the helpers fetch the cell of a path in either
// view.
class OldGridTest : public OldBrowserFixture {
 protected:
  // Nothing in this class sets the mode back, so the tests that cover both views run the list
  // first and the grid second. In the other order the list round would open a grid.
  void useGrid() { ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(1), "viewMode"); }
  static std::shared_ptr<KMCollectionViewCell> item(const std::shared_ptr<yvCategoryTableViewController>& screen,
                                                    const ui::IndexPath& path) {
    // Lets pending layout finish first, so that the cell asked for has been made. The result is
    // null for a plain item such as the empty folder's placeholder.
    ui::Automation::settle();
    return std::dynamic_pointer_cast<KMCollectionViewCell>(screen->collectionView()->cellForItemAtIndexPath(path));
  }
  static std::shared_ptr<yvCategoryCell> row(const std::shared_ptr<yvCategoryTableViewController>& screen,
                                             const ui::IndexPath& path) {
    ui::Automation::settle();
    return std::dynamic_pointer_cast<yvCategoryCell>(screen->tableView()->cellForRowAtIndexPath(path));
  }
  // Gives the position in listing order: in plan.docx, readme.txt the name readme.txt gives 1. A
  // name that is not listed fails the test but still returns the number of names, which is no
  // valid index.
  static std::int64_t rowOf(const std::shared_ptr<yvCategoryTableViewController>& screen, const std::string& name) {
    const auto all = names(screen);
    auto at = std::find(all.begin(), all.end(), name);
    EXPECT_NE(at, all.end()) << name;
    return at - all.begin();
  }
  // A missing image gives an empty name, so the comparison fails with a readable message where a
  // null pointer would crash.
  static std::string pictureName(const ui::ImagePtr& image) { return image ? image->name() : std::string(); }
  // Expected texts go through the store's own lookup, so the tests do not depend on the language
  // it answers in.
  std::string text(std::string_view key) { return store->getLocalizableStringForKey_withTable(key); }
  // A folder with nothing in it beside Alice's documents.
  void addEmptyFolder() { org().addFolder(docid("Alice/Documents"), "Empty", org().userByAccount("alice")->id); }
  // The file path of a relative cache path (its folder made).
  static std::string cacheFile(const std::string& relative) {
    auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1);
    // The fatal assertions of the test library cannot be used in a function that returns a value,
    // so a failure is noted here and an empty path is returned.
    EXPECT_TRUE(text);
    auto url = text ? ns::URL::URLWithString(*text) : std::nullopt;
    EXPECT_TRUE(url && url->isFileURL());
    return url ? url->path() : std::string();
  }
};

// The parameter chooses the device: true is the pad, false the phone.
class OldGridSizesTest : public OldGridTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    OldGridTest::SetUp();
    // The device is switched before the test body opens its first screen, so the sizes are worked
    // out for it from the start.
    if (GetParam()) viewtest::usePad();
  }
};

TEST_P(OldGridSizesTest, ItemsAreSquareForFoldersAndTallerForFiles) {
  // The phone's item width is (375 - 60) / 3 - 1 = 104 and its header takes the full 375. The
  // pad's values, 86 and 321, are given as they are.
  struct Device {
    double width;
    double headerWidth;
  } const d = GetParam() ? Device{86, 321} : Device{(375.0 - 60) / 3 - 1, 375};
  {
    useGrid();
    addEmptyFolder();
    auto library = openByTaps({"Alice"});
    ASSERT_EQ(names(library), (std::vector<std::string>{"Documents", "Media", "Photos", "notes.txt"}));
    ASSERT_TRUE(library->collectionView()->superview());
    EXPECT_EQ(library->collectionView()->numberOfItemsInSection(0), 4);
    for (std::int64_t i = 0; i < 4; ++i) {
      auto cell = item(library, {0, i});
      ASSERT_TRUE(cell) << i;
      // The first three entries are folders and the fourth is notes.txt. On the phone this gives
      // 104 by 104 for a folder and 104 by 144 for the file; on the pad 86 by 86 and 86 by 126.
      const double h = i < 3 ? d.width : d.width + 40;
      EXPECT_DOUBLE_EQ(cell->frame().width(), d.width) << i;
      EXPECT_DOUBLE_EQ(cell->frame().height(), h) << i;
      EXPECT_EQ(cell->mainLabel()->text(), names(library)[static_cast<std::size_t>(i)]);
      EXPECT_LE(cell->mainLabel()->frame().maxY(), h) << "the name stays inside its item";
    }
    // The layout of this first screen is also passed in the calls on the two other screens below.
    ui::CollectionViewFlowLayout& layout = *library->flowLayout();
    EXPECT_EQ(library->collectionView_layout_referenceSizeForHeaderInSection(*library->collectionView(), layout, 0),
              (ui::Size{d.headerWidth, 44}));
    // A level opened from a search hit has no grid headers.
    auto hit = open(library->fetchedResultsArray().entries[0], 1, "searchDocument");
    waitForListing(hit);
    EXPECT_EQ(hit->collectionView_layout_referenceSizeForHeaderInSection(*hit->collectionView(), layout, 0),
              (ui::Size{0, 0}));
    // An empty level's placeholder is a file's size.
    auto empty = openByTaps({"Alice", "Documents", "Empty"});
    ASSERT_TRUE(empty->fetchedResultsArray().entries.empty());
    // The empty level has no entry behind item 0, so the size must be found without looking one
    // up: 104 by 144 on the phone, 86 by 126 on the pad.
    EXPECT_EQ(empty->collectionView_layout_sizeForItemAtIndexPath(*empty->collectionView(), layout, {0, 0}),
              (ui::Size{d.width, d.width + 40}));
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneAndPad, OldGridSizesTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "pad" : "phone"; });

TEST_F(OldGridTest, AnEmptyFolderShowsItsPlaceholderInTheListAndTheGrid) {
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "list");
    // Drops the records the list round left, so the grid round has to build its level anew.
    treerecords::clearTree(context);
    if (grid) useGrid();
    // The server outlives the first round, so the folder is added once; a second one would put two
    // folders of that name beside each other.
    if (!grid) addEmptyFolder();
    auto photos = openByTaps({"Alice", "Documents", "Empty"});
    ASSERT_TRUE(photos->fetchedResultsArray().entries.empty());
    if (!grid) {
      // One row with no entries: the row count of an empty folder is not its entry count, so row 0
      // must not be used as an index into the entries.
      ASSERT_EQ(photos->tableView()->numberOfRowsInSection(0), 1);
      auto placeholder = photos->tableView()->cellForRowAtIndexPath({0, 0});
      ASSERT_TRUE(placeholder);
      EXPECT_EQ(placeholder->textLabel()->text(), text("文件夹是空的"));
      EXPECT_EQ(placeholder->textLabel()->textAlignment(), ui::TextAlignment::Center);
      ui::Automation::tap(placeholder);
      ui::Automation::finishAnimations();
      EXPECT_TRUE(photos->tableView()->indexPathsForSelectedRows().empty());
    } else {
      ASSERT_EQ(photos->collectionView()->numberOfItemsInSection(0), 1);
      auto blank = photos->collectionView()->cellForItemAtIndexPath({0, 0});
      ASSERT_TRUE(blank);
      EXPECT_FALSE(std::dynamic_pointer_cast<KMCollectionViewCell>(blank)) << "a plain item";
      ASSERT_TRUE(photos->emptyView());
      // The empty view sits directly on the collection view and not inside the blank item.
      EXPECT_EQ(photos->emptyView()->superview(), photos->collectionView());
      EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text(text("文件夹是空的"))));
      EXPECT_FALSE(photos->noNetwork()) << "the rows are not a network failure";
      // The grid's delegate method is called directly here, where the list round taps its row; in
      // both cases no selection may remain.
      photos->collectionView_didSelectItemAtIndexPath(*photos->collectionView(), {0, 0});
      ui::Automation::finishAnimations();
      EXPECT_TRUE(photos->collectionView()->indexPathsForSelectedItems().empty());
    }
    EXPECT_EQ(top(), photos) << "nothing opens";
  }
}

TEST_F(OldGridTest, WhileTheHeaderRefreshesAFolderShowsOneBlankRowOrItem) {
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "list");
    treerecords::clearTree(context);
    if (grid) useGrid();
    auto library = openByTaps({"Alice"});
    ASSERT_EQ(library->fetchedResultsArray().entries.size(), 4u);
    // Keeps back the answer to the folder listing, so the refreshing state lasts as long as the
    // checks need it.
    auto hold = server().vlsp().hold("/dir", "list");
    library->refreshHeader()->beginRefreshing();
    ui::Automation::finishAnimations();
    // The request must have reached the server before anything is checked, or the refresh might
    // not have begun its work yet.
    ASSERT_TRUE(hold.waitUntilHeld());
    ui::Automation::settle();
    ASSERT_TRUE(library->refreshHeader()->isRefreshing());
    EXPECT_EQ(library->fetchedResultsArray().entries.size(), 4u) << "the cached rows stay";
    // What the list or the grid is told when it asks.
    if (grid) {
      ui::CollectionView& view = *library->collectionView();
      // The browser reports one item while four entries are still held. The count and the cell
      // must agree on this, since a count of four would make the grid ask for items the blank
      // state does not provide.
      ASSERT_EQ(library->collectionView_numberOfItemsInSection(view, 0), 1);
      EXPECT_FALSE(std::dynamic_pointer_cast<KMCollectionViewCell>(library->collectionView_cellForItemAtIndexPath(view, {0, 0})));
    } else {
      ui::TableView& view = *library->tableView();
      ASSERT_EQ(library->tableView_numberOfRowsInSection(view, 0), 1);
      EXPECT_FALSE(std::dynamic_pointer_cast<yvCategoryCell>(library->tableView_cellForRowAtIndexPath(view, {0, 0})));
    }
    // Released before the wait, because the listing cannot finish while its answer is held back.
    // Afterwards the four entries are shown again.
    hold.release();
    waitForListing(library);
    EXPECT_EQ(grid ? library->collectionView()->numberOfItemsInSection(0) : library->tableView()->numberOfRowsInSection(0), 4);
  }
}

TEST_F(OldGridTest, LibraryRootsShowTheIconOfTheirKind) {
  // Keyed by library kind. The list uses the name as it is and the grid adds "_big", so kind 3 is
  // 文档库 in the list and 文档库_big in the grid. A kind that is not in the map makes at() throw, which
  // fails the test.
  const std::map<std::int64_t, std::string> icons{
      {1, "个人文档"}, {2, "群组文档"}, {3, "文档库"}, {4, "共享文档"}, {5, "归档库"}};
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "list");
    treerecords::clearTree(context);
    if (grid) useGrid();
    auto screen = openTopLevel();
    waitForListing(screen);
    // Every group unfolded.
    for (std::int64_t g = 0; g < static_cast<std::int64_t>(screen->topMostFloorGroupMessageArray().size()); ++g) {
      auto button = std::dynamic_pointer_cast<ui::Button>(screen->getHeaderViewWithSection(g));
      ASSERT_TRUE(button) << g;
      // The click toggles the group, so a header already selected is left alone; clicking it would
      // fold the group again.
      if (!button->isSelected()) screen->clickStretch(button);
    }
    ui::Automation::settle();
    std::set<std::int64_t> kinds;
    const auto& groups = screen->fetchedResultsArray().groups;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (std::size_t r = 0; r < groups[g].size(); ++r) {
        const std::int64_t kind = browser::libraryKindOf(groups[g][r]);
        kinds.insert(kind);
        // The group number is the list's section, while the grid's section is one higher: group 0
        // is section 0 in the list and section 1 in the grid.
        const auto section = static_cast<std::int64_t>(g), at = static_cast<std::int64_t>(r);
        SCOPED_TRACE(browser::nameOf(groups[g][r]));
        if (grid) {
          // Off-screen items too: made as the grid would make them.
          auto cell = std::dynamic_pointer_cast<KMCollectionViewCell>(
              screen->collectionView_cellForItemAtIndexPath(*screen->collectionView(), {section + 1, at}));
          ASSERT_TRUE(cell);
          EXPECT_EQ(pictureName(cell->mainImageView()->image()), icons.at(kind) + "_big");
        } else {
          // The data source is asked directly, so rows outside the visible part are checked as
          // well.
          auto cell = std::dynamic_pointer_cast<yvCategoryCell>(
              screen->tableView_cellForRowAtIndexPath(*screen->tableView(), {section, at}));
          ASSERT_TRUE(cell);
          EXPECT_EQ(pictureName(cell->leftImageView()->image()), icons.at(kind));
        }
      }
    }
    // The old server lists no archive.
    EXPECT_EQ(kinds, (std::set<std::int64_t>{1, 2, 3, 4})) << "every kind the server lists is seen";
  }
}

TEST_F(OldGridTest, TheGridsSectionHeadersAreOldReusableViewsHoldingOnlyWhatTheBrowserPutsIn) {
  useGrid();
  auto screen = openTopLevel();
  waitForListing(screen);
  const auto groups = static_cast<std::int64_t>(screen->topMostFloorGroupMessageArray().size());
  ASSERT_GE(groups, 2);
  // Collects the headers that are direct subviews of the collection view at this moment, so it is
  // called again after each reload.
  auto shownHeaders = [&] {
    std::vector<std::shared_ptr<KMCollectionReusableView>> out;
    for (const auto& v : screen->collectionView()->subviews())
      if (auto header = std::dynamic_pointer_cast<KMCollectionReusableView>(v)) out.push_back(header);
    return out;
  };
  // The first round looks at the headers as first made. The reload at its end lets the second
  // round look at headers that may have held content before.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "made" : "reused after a reload");
    auto headers = shownHeaders();
    ASSERT_FALSE(headers.empty());
    for (const auto& header : headers) {
      EXPECT_EQ(header->reuseIdentifier(), "KMCollectionReusableView");
      // A header that is reused without being emptied first would hold the old strip or fold
      // header as well as the new one, and count two.
      EXPECT_EQ(header->subviews().size(), 1u) << "one strip or fold header, nothing left over";
    }
    screen->collectionView()->reloadData();
    ui::Automation::settle();
  }
}

TEST_F(OldGridTest, TheDownloadedMarkNeedsAFinishedCopyOfTheRevisionOnDisk) {
  // The first case meets all the conditions and is marked. Each of the others breaks exactly one
  // of them, so a mark that shows up wrongly points to the condition that was not checked.
  struct Case {
    const char* name;
    bool record;
    bool cachePath;
    bool file;
    std::int64_t status;
    bool sameRev;
    bool marked;
  } cases[] = {
      {"a finished copy of this revision", true, true, true, 5, true, true},
      {"no download record", false, true, true, 5, true, false},
      {"an empty cache path", true, false, true, 5, true, false},
      {"the copy removed from the disk", true, true, false, 5, true, false},
      {"a download still running", true, true, true, 1, true, false},
      {"a copy of an older revision", true, true, true, 5, false, false},
  };
  auto documents = openByTaps({"Alice", "Documents"});
  const std::int64_t at = rowOf(documents, "readme.txt");
  auto readme = documents->fetchedResultsArray().entries[static_cast<std::size_t>(at)];
  // Built from the file name and the document id by the same store helper the cache uses, so the
  // file written below lies where the record's cache path points.
  const std::string relative =
      KMData::creatFileCachePathFromFileName_docID_cacheType("readme.txt", readme->docID().value_or(""), "downloadCache");
  const std::string path = cacheFile(relative);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears away the copy left by the case before; a file that is not there is no error.
    std::filesystem::remove(path);
    // The temporary stream is closed at the end of this statement, so the copy is complete on disk
    // before the views reload.
    if (c.file) std::ofstream(path) << "local copy";
    // The entry is the same object in all the cases, so the record of the case before has to go,
    // or "no download record" would still find one.
    readme->setDocDownload(nullptr);
    if (c.record) {
      auto download = treerecords::insert<DocDownload>(context);
      download->setDocID(readme->docID());
      // The record is kept and its path is an empty string, which is a different case from having
      // no record.
      download->setCachePath(c.cachePath ? relative : std::string());
      download->setStatus(c.status);
      // The revision is compared with the one in the entry's detail; "older" stands for a copy
      // made before the file changed.
      download->setRev(c.sameRev ? readme->docDetail()->rev() : std::optional<std::string>("older"));
      readme->setDocDownload(download);
    }
    // The cells must be made again after the record changed, or they would still show the mark of
    // the case before.
    documents->tableView()->reloadData();
    auto shown = row(documents, {0, at});
    ASSERT_TRUE(shown);
    EXPECT_EQ(!shown->tipImageView()->isHidden(), c.marked);
    // The same screen's grid is reloaded too, so list and grid are checked against the same record
    // without switching the mode.
    documents->collectionView()->reloadData();
    auto cell = item(documents, {0, at});
    ASSERT_TRUE(cell);
    EXPECT_EQ(!cell->tipButton()->isHidden(), c.marked);
    EXPECT_TRUE(cell->statusButton()->isHidden()) << "no selection mark outside multi-select mode";
  }
}

TEST_F(OldGridTest, TheLinkedFileIsShadedInTheListAndShadowedInTheGrid) {
  auto library = openByTaps({"Alice"});
  auto documents = library->fetchedResultsArray().entries[0];
  const std::string readme = docid("Alice/Documents/readme.txt");
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "list");
    if (grid) useGrid();
    // The last argument is the id of the linked file; the screen opens its folder and sets that
    // one entry apart.
    auto screen = open(documents, 1, "searchDocument", readme);
    waitForListing(screen);
    const std::int64_t linked = rowOf(screen, "readme.txt"), other = rowOf(screen, "plan.docx");
    if (grid) {
      auto shadowed = item(screen, {0, linked});
      ASSERT_TRUE(shadowed);
      EXPECT_DOUBLE_EQ(shadowed->layer().shadowOpacity, 0.95);
      EXPECT_EQ(shadowed->layer().shadowColor, (ui::Color{43 / 255.0, 123 / 255.0, 240 / 255.0, 1}));
      EXPECT_DOUBLE_EQ(shadowed->layer().shadowRadius, 6);
      EXPECT_EQ(shadowed->layer().shadowOffset, (ui::Size{1, 1}));
      auto plain = item(screen, {0, other});
      ASSERT_TRUE(plain);
      EXPECT_DOUBLE_EQ(plain->layer().shadowOpacity, 0);
      // An unlinked item must have its shadow cleared, opacity and colour both, since a reused
      // cell could otherwise carry the linked file's shadow along.
      EXPECT_EQ(plain->layer().shadowColor, ui::Color::clearColor());
    } else {
      EXPECT_EQ(row(screen, {0, linked})->contentView()->backgroundColor(), (ui::Color{244 / 255.0, 243 / 255.0, 244 / 255.0, 1}));
      // The same holds for the list: an unlinked row gets a clear background, so no shading stays
      // on it.
      EXPECT_EQ(row(screen, {0, other})->contentView()->backgroundColor(), ui::Color::clearColor());
    }
  }
}

TEST_F(OldGridTest, ALongPressStartsMultiSelectModeOnlyOutsideIt) {
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "list");
    treerecords::clearTree(context);
    if (grid) useGrid();
    auto library = openByTaps({"Alice"});
    // On the search strip, where no row or item is: nothing.
    ui::Automation::longPress(grid ? library->searchCollectionBar()->superview() : library->tableView()->tableHeaderView());
    ui::Automation::settle();
    // Fatal, because the next press has to begin outside the mode for its result to mean anything.
    ASSERT_FALSE(library->isMultiSelectMode());
    EXPECT_TRUE(library->selectedIndexPath().empty());

    // Item and row are different types, and the conditional needs one common type, hence the casts
    // to the view base.
    std::shared_ptr<ui::View> pressed = grid ? std::static_pointer_cast<ui::View>(item(library, {0, 1}))
                                             : std::static_pointer_cast<ui::View>(row(library, {0, 1}));
    ui::Automation::longPress(pressed);
    ui::Automation::settle();
    ASSERT_TRUE(library->isMultiSelectMode());
    // The path is section 0, row 1, so the press selects the pressed entry as well as starting the
    // mode.
    EXPECT_EQ(library->selectedIndexPath(), std::vector<ui::IndexPath>{ui::IndexPath(0, 1)});
    if (grid) {
      auto cell = item(library, {0, 1});
      EXPECT_FALSE(cell->statusButton()->isHidden());
      EXPECT_TRUE(cell->statusButton()->isSelected()) << "the pressed item shows its mark ticked";
      EXPECT_FALSE(item(library, {0, 0})->statusButton()->isSelected());
      // The downloaded mark stays hidden on an item that shows its selection mark.
      EXPECT_TRUE(cell->tipButton()->isHidden());
    } else {
      EXPECT_EQ(library->tableView()->indexPathsForSelectedRows(), std::vector<ui::IndexPath>{ui::IndexPath(0, 1)});
    }
    // A second press in the mode changes nothing.
    ui::Automation::longPress(grid ? std::static_pointer_cast<ui::View>(item(library, {0, 2}))
                                   : std::static_pointer_cast<ui::View>(row(library, {0, 2})));
    ui::Automation::settle();
    // The press on entry 2 neither adds it nor replaces entry 1.
    EXPECT_EQ(library->selectedIndexPath(), std::vector<ui::IndexPath>{ui::IndexPath(0, 1)});
    EXPECT_EQ(top(), library) << "nothing opened";
    // Leaves the mode before the next round opens its own screen.
    library->setIsMultiSelectMode(false);
  }
}

TEST_F(OldGridTest, TickingTheLastItemOffersSelectNoneAndUntickingSelectAll) {
  useGrid();
  auto documents = openByTaps({"Alice", "Documents"});
  ASSERT_EQ(documents->fetchedResultsArray().entries.size(), 2u);
  // The press starts the mode and ticks item 0, so one of the two entries is selected before the
  // first tap.
  ui::Automation::longPress(item(documents, {0, 0}));
  ui::Automation::settle();
  ASSERT_TRUE(documents->isMultiSelectMode());
  // The mode lets the grid hold many selected items (the mode's own setting).
  documents->collectionView()->setAllowsMultipleSelection(true);
  auto second = item(documents, {0, 1});
  ui::Automation::tap(second);
  ui::Automation::settle();
  EXPECT_EQ(documents->selectedIndexPath().size(), 2u);
  EXPECT_TRUE(second->statusButton()->isSelected());
  // With two of two ticked, the left side of the bar holds the select-none button and nothing
  // else.
  EXPECT_EQ(documents->navigationbar()->leftBarButtonItems(),
            (std::vector<std::shared_ptr<ui::View>>{documents->selectAllNoButton()}));
  // A second tap on the same item takes its tick away, leaving one of two selected, and the bar
  // goes back to select-all.
  ui::Automation::tap(second);
  ui::Automation::settle();
  EXPECT_EQ(documents->selectedIndexPath(), std::vector<ui::IndexPath>{ui::IndexPath(0, 0)});
  EXPECT_FALSE(second->statusButton()->isSelected());
  EXPECT_EQ(documents->navigationbar()->leftBarButtonItems(),
            (std::vector<std::shared_ptr<ui::View>>{documents->selectAllButton()}));
  EXPECT_EQ(top(), documents) << "taps tick, nothing opens";
  documents->setIsMultiSelectMode(false);
}

TEST_F(OldGridTest, ATapOpensAFolderOnlyWhileABrowserIsOnTop) {
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "list");
    treerecords::clearTree(context);
    if (grid) useGrid();
    auto library = openByTaps({"Alice"});
    // Another screen pushed over the browser: the tap opens nothing.
    auto cover = std::make_shared<ui::ViewController>();
    tab->pushViewController_animated(cover, false);
    ui::Automation::settle();
    // Called directly, since a covered row cannot be tapped. It stands for a tap that arrives
    // after another screen has been pushed.
    library->didSelectTableViewCellInNormalMode_RowAtIndexPath(nullptr, {0, 0});
    ui::Automation::finishAnimations();
    EXPECT_EQ(tab->topViewController(), cover);
    // Takes the cover away, so the same entry can now be tapped for real and must open.
    tab->popViewControllerAnimated(false);
    ui::Automation::settle();
    ui::Automation::tap(grid ? std::static_pointer_cast<ui::View>(item(library, {0, 0}))
                             : std::static_pointer_cast<ui::View>(row(library, {0, 0})));
    ui::Automation::finishAnimations();
    // Fatal, because the wait after it needs the new level and not the one already listed.
    ASSERT_NE(top(), library);
    waitForListing(top());
    EXPECT_EQ(top()->title(), "Documents");
    // The new level takes over the root folder type of the level it was opened from.
    EXPECT_EQ(top()->rootFolderType(), library->rootFolderType());
  }
}

TEST_F(OldGridTest, ARowEditTakesATopLevelRowOutOfItsGroupAndLeavesAFolderAlone) {
  // The same style value goes into both calls below, so the different outcome comes from the level
  // and not from the style.
  const auto style = static_cast<ui::TableViewCellEditingStyle>(3);
  auto screen = openTopLevel();
  waitForListing(screen);
  std::int64_t section = -1;
  const auto& groups = screen->fetchedResultsArray().groups;
  // Stops at the first group that holds a library; section stays -1 if there is none, which the
  // assertion below catches.
  for (std::size_t g = 0; g < groups.size() && section < 0; ++g)
    if (!groups[g].empty()) section = static_cast<std::int64_t>(g);
  ASSERT_GE(section, 0) << "a group with a library";
  auto header = std::dynamic_pointer_cast<ui::Button>(screen->getHeaderViewWithSection(section));
  // The group has to be unfolded, or its row count would not show the row that was taken out.
  if (!header->isSelected()) screen->clickStretch(header);
  ui::Automation::settle();
  // A copy, not a reference: the edit shortens the group itself, and the old content is needed for
  // the comparison afterwards.
  auto group = screen->fetchedResultsArray().groups[static_cast<std::size_t>(section)];
  // The number of listing requests before the edit. It must be the same afterwards, so the row is
  // taken out locally.
  const std::size_t listings = server().korp().requestsFor("/entrydoc", "get").size();
  screen->tableView_commitEditingStyle_forRowAtIndexPath(*screen->tableView(), style, {section, 0});
  ui::Automation::settle();
  const auto& left = screen->fetchedResultsArray().groups[static_cast<std::size_t>(section)];
  // What is left must be the old group without its first entry, in the same order: from A, B, C
  // the rows B, C remain.
  EXPECT_EQ(left, FolderRows::Entries(group.begin() + 1, group.end()));
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(section), static_cast<std::int64_t>(group.size()) - 1);
  EXPECT_EQ(server().korp().requestsFor("/entrydoc", "get").size(), listings) << "nothing asked of the server";
  // The copied group still holds the removed library, and its detail must be intact: the row is
  // gone but the record is not deleted.
  EXPECT_TRUE(group[0]->docDetail()) << "the tree keeps the library";

  auto documents = openByTaps({"Alice", "Documents"});
  const auto before = names(documents);
  // The same edit inside a folder must change neither the names nor the number of rows.
  documents->tableView_commitEditingStyle_forRowAtIndexPath(*documents->tableView(), style, {0, 0});
  ui::Automation::settle();
  EXPECT_EQ(names(documents), before);
  EXPECT_EQ(documents->tableView()->numberOfRowsInSection(0), static_cast<std::int64_t>(before.size()));
}

}  // namespace
}  // namespace oldbrowsertest
