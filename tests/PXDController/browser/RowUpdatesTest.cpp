// The folder screen's rows changed by transfers, through the document
// target's actions as the transfer engine reaches them: a new entry lands on
// top, an upload at its sorted place (or at the end, with a reload), the
// selection follows its entries, "全不选" gives way to "全选", and a finished
// download redraws its row only while no listing runs.
#include <filesystem>
#include <fstream>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "common/views/PXDNavigationBar.h"
#include "common/router/PXDDocumentListScreen.h"
#include "platform/uikit/TableView.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace browsertest {
namespace {

// Opens a folder screen by taps and then changes its rows through ModuleRouter's actions, never by
// calling the screen's insertion code directly. addRow() sends a ready entry, while uploaded()
// first puts a file on the server and returns the record that an upload action takes. After a
// change the tests compare three views of the list: names() for the data, shownNames() for the
// cells and selectedNames() for the selection. The last two tests send finished downloads and look
// at whether the cell was drawn again.
class RowUpdatesTest : public BrowserFixture {
 protected:
  // The folder starts with plan.docx at row 0 and readme.txt at row 1; the row numbers in the
  // tests rest on that order.
  std::shared_ptr<PXDCategoryTableViewController> openDocuments() { return openByTaps({"Alice", "Documents"}); }
  std::shared_ptr<DocRelation> newEntry(const std::string& id, const std::string& name, std::int64_t size,
                                        const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    // The entry gets the shown folder as its parent, as a row of that listing would have.
    return entry(id, name, size, screen->parentDoc());
  }
  static ns::Value crl(const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    // The router's parameters carry plain objects, so the screen is cast up to ns::Object before
    // it is wrapped.
    return ns::Value(std::static_pointer_cast<ns::Object>(screen));
  }
  static void addRow(const std::shared_ptr<PXDCategoryTableViewController>& screen, const std::shared_ptr<DocRelation>& e) {
    ModuleRouter::sharedInstance().Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(
        ns::Dictionary{{"crl", crl(screen)}, {"DocRelation", routerRecordValue(e)}});
    // The table's update has to be over before a test reads rows or the selection.
    ui::Automation::settle();
  }
  // A finished upload of a file the server now holds in the shown folder.
  std::shared_ptr<DocUpload> uploaded(const std::shared_ptr<PXDCategoryTableViewController>& screen,
                                      const std::string& name) {
    // The file exists on the server before the record names it, so a lookup by its docID finds it.
    // The shown folder must have a docID, as it is dereferenced here.
    auto file = org().addFile(*screen->parentDoc()->docID(), name, "uploaded", org().userByAccount("alice")->id);
    auto record = insert<DocUpload>();
    record->setDocID(file.docid);
    record->setParentDocID(screen->parentDoc()->docID());
    record->setDocName(name);
    return record;
  }
  // Reads the titles from the cells on show, not from the data, so comparing it with names() tells
  // whether the two agree. A row without a PXDCategoryCell gives "?".
  static std::vector<std::string> shownNames(const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    std::vector<std::string> out;
    auto table = screen->tableView();
    // Layout comes first, so that cells exist for the rows asked for below.
    table->layoutIfNeeded();
    for (std::int64_t r = 0; r < table->numberOfRowsInSection(0); ++r) {
      auto row = std::dynamic_pointer_cast<PXDCategoryCell>(table->cellForRowAtIndexPath({0, r}));
      out.push_back(row ? row->mainTextLabel()->text() : std::string("?"));
    }
    return out;
  }
  // Looks up the stored index paths in the present data, so a path that was not moved after an
  // insertion gives the wrong name. The names come in the order of selecting, not in row order.
  static std::vector<std::string> selectedNames(const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    std::vector<std::string> out;
    for (const auto& p : screen->selectedIndexPath()) {
      auto e = screen->getDocRelationFromFetchedResultsArray(p);
      out.push_back(e ? e->docDetail()->docName().value_or("") : std::string("?"));
    }
    return out;
  }
  // The row's option button taps and the panel is dismissed: one entry
  // selected outside multi-select mode.
  static void pickWithOptionButton(const std::shared_ptr<PXDCategoryTableViewController>& screen, std::int64_t r) {
    auto row = std::dynamic_pointer_cast<PXDCategoryCell>(screen->tableView()->cellForRowAtIndexPath({0, r}));
    ASSERT_TRUE(row);
    ui::Automation::tap(row->moreButton());
    // The panel must have finished appearing before it is removed, and finished leaving before the
    // test goes on.
    ui::Automation::finishAnimations();
    PXDfileFunctionView::shareManger()->removeFunctionView();
    ui::Automation::finishAnimations();
  }
};

TEST_F(RowUpdatesTest, ANewEntryLandsOnTopAndTheSelectionFollowsItsEntries) {
  auto documents = openDocuments();
  pickWithOptionButton(documents, 1);
  ASSERT_EQ(selectedNames(documents), std::vector<std::string>{"readme.txt"});
  addRow(documents, newEntry("gns://new-1", "new.txt", 3, documents));
  EXPECT_EQ(names(documents), (std::vector<std::string>{"new.txt", "plan.docx", "readme.txt"}));
  EXPECT_EQ(shownNames(documents), names(documents));
  // The stored path has to change from row 1 to row 2; left alone, it would now name plan.docx.
  EXPECT_EQ(selectedNames(documents), std::vector<std::string>{"readme.txt"}) << "one row down with its entry";

  // The same name and size again: nothing; another size is another entry.
  addRow(documents, newEntry("gns://new-2", "new.txt", 3, documents));
  EXPECT_EQ(names(documents).size(), 3u);
  addRow(documents, newEntry("gns://new-3", "new.txt", 4, documents));
  EXPECT_EQ(names(documents).size(), 4u);
  // No id, an empty id, or no screen: nothing.
  auto noID = newEntry("", "blank.txt", 1, documents);
  addRow(documents, noID);
  // The entry itself is a valid one here; the null screen is the reason that nothing happens.
  ModuleRouter::sharedInstance().Action_AddOneCellRowWithDocRelation_PXDCategoryTableViewController(
      ns::Dictionary{{"crl", ns::Value::null()}, {"DocRelation", routerRecordValue(newEntry("gns://x", "x.txt", 1, documents))}});
  EXPECT_EQ(names(documents).size(), 4u);
}

TEST_F(RowUpdatesTest, WithEverythingSelectedAnInsertionOffersSelectAllAgain) {
  auto documents = openDocuments();
  ui::Automation::tap(documents->selectMenuButton());
  ui::Automation::tap(documents->selectAllButton());
  // Checks the starting point: with both rows selected the bar offers "全不选", the button that has
  // to give way.
  ASSERT_EQ(documents->navigationBar()->leftBarButtonItems(),
            std::vector<std::shared_ptr<ui::View>>{documents->selectAllNoButton()});
  addRow(documents, newEntry("gns://new-1", "new.txt", 3, documents));
  EXPECT_EQ(documents->navigationBar()->leftBarButtonItems(),
            std::vector<std::shared_ptr<ui::View>>{documents->selectAllButton()});
  EXPECT_EQ(selectedNames(documents), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  // The table keeps a selection of its own besides the screen's paths, and it must move down too,
  // from rows 0 and 1 to 1 and 2.
  EXPECT_EQ(documents->tableView()->indexPathsForSelectedRows(),
            (std::vector<ui::IndexPath>{{0, 1}, {0, 2}}))
      << "the new row is not selected";
  EXPECT_TRUE(documents->isMultiSelectMode());
}

TEST_F(RowUpdatesTest, InTheGridTheSelectionMovesDownWithTheInsertedItem) {
  // Added before the screen opens, so the first listing brings it. The order is then Grid,
  // plan.docx, readme.txt, which makes readme.txt item 2.
  org().addFolder(docid("Alice/Documents"), "Grid", org().userByAccount("alice")->id);
  auto documents = openDocuments();
  documents->switchDocumentsViewMode(2);
  ns::RunLoop::main().drain();
  ASSERT_EQ(documents->currentViewMode(), 2);
  documents->setIsMultiSelectMode(true);
  ui::Automation::tap(documents->collectionView()->cellForItemAtIndexPath({0, 2}));
  ASSERT_EQ(selectedNames(documents), std::vector<std::string>{"readme.txt"});
  addRow(documents, newEntry("gns://new-1", "new.txt", 3, documents));
  EXPECT_EQ(documents->collectionView()->numberOfItemsInSection(0), 4);
  EXPECT_EQ(selectedNames(documents), std::vector<std::string>{"readme.txt"});
  // An upload sorted between the folder and the files: the items after it
  // move, those before stay.
  ui::Automation::tap(documents->collectionView()->cellForItemAtIndexPath({0, 1}));
  ASSERT_EQ(selectedNames(documents), (std::vector<std::string>{"readme.txt", "Grid"}));
  ModuleRouter::sharedInstance().Action_AddOneCellRowForUploadedFile_PXDCategoryTableViewController(
      ns::Dictionary{{"crl", crl(documents)}, {"DocUpload", routerRecordValue(uploaded(documents, "pear.txt"))}});
  idle();
  // "pear.txt" goes after the folder and before "plan.docx", to index 2. Grid stays at 1 and
  // readme.txt moves from 3 to 4. The entry put on top earlier keeps its place although it is not
  // in sorted order there.
  EXPECT_EQ(names(documents), (std::vector<std::string>{"new.txt", "Grid", "pear.txt", "plan.docx", "readme.txt"}));
  EXPECT_EQ(documents->collectionView()->numberOfItemsInSection(0), 5);
  EXPECT_EQ(selectedNames(documents), (std::vector<std::string>{"readme.txt", "Grid"}));
}

TEST_F(RowUpdatesTest, TheFirstEntryOfAnEmptyFolderReloadsTheList) {
  org().addFolder(docid("Alice/Documents"), "Empty", org().userByAccount("alice")->id);
  auto empty = openByTaps({"Alice", "Documents", "Empty"});
  ASSERT_TRUE(empty->fetchedResultsArray().empty());
  // An empty folder still shows a placeholder row, so the table has a row that the data lacks.
  // Reloading brings the two into line, where adding one row would leave the placeholder in place.
  addRow(empty, newEntry("gns://new-1", "first.txt", 3, empty));
  EXPECT_EQ(shownNames(empty), std::vector<std::string>{"first.txt"}) << "the placeholder row is gone";
}

TEST_F(RowUpdatesTest, AnUploadGoesToItsSortedPlaceOrToTheEndWithAReload) {
  auto documents = openDocuments();
  pickWithOptionButton(documents, 1);
  // "quick.txt" sorts between the two files, so the selected readme.txt moves from row 1 to row 2.
  ModuleRouter::sharedInstance().Action_AddOneCellRowForUploadedFile_PXDCategoryTableViewController(
      ns::Dictionary{{"crl", crl(documents)}, {"DocUpload", routerRecordValue(uploaded(documents, "quick.txt"))}});
  idle();
  EXPECT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "quick.txt", "readme.txt"}));
  EXPECT_EQ(shownNames(documents), names(documents));
  EXPECT_EQ(selectedNames(documents), std::vector<std::string>{"readme.txt"});
  // "zebra.txt" sorts after every row on show, which is the case that adds at the end; the
  // selection has nothing to move for.
  ModuleRouter::sharedInstance().Action_AddOneCellRowForUploadedFile_PXDCategoryTableViewController(
      ns::Dictionary{{"crl", crl(documents)}, {"DocUpload", routerRecordValue(uploaded(documents, "zebra.txt"))}});
  idle();
  EXPECT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "quick.txt", "readme.txt", "zebra.txt"}));
  EXPECT_EQ(shownNames(documents), names(documents));
  // A photo backup lands the same way.
  auto photo = uploaded(documents, "photo.jpg");
  // The backup record gets only the two ids, so the row's name, and with it the sorted place,
  // cannot come from the record.
  auto backup = insert<DocPhotoAutoUpload>();
  backup->setDocID(photo->docID());
  backup->setParentDocID(photo->parentDocID());
  ModuleRouter::sharedInstance().Action_AddOneCellRowForPaUpload_PXDCategoryTableViewController(
      ns::Dictionary{{"crl", crl(documents)}, {"DocPhotoAutoUpload", routerRecordValue(backup)}});
  idle();
  EXPECT_EQ(names(documents),
            (std::vector<std::string>{"photo.jpg", "plan.docx", "quick.txt", "readme.txt", "zebra.txt"}));
  EXPECT_EQ(shownNames(documents), names(documents));
  // Two of the three uploads landed above the selected entry, so its path has gone from row 1 to
  // row 3.
  EXPECT_EQ(selectedNames(documents), std::vector<std::string>{"readme.txt"});
}

TEST_F(RowUpdatesTest, WithoutNetworkAnInsertionRefreshesTheListingInstead) {
  auto documents = openDocuments();
  // Called for its effect: asking for the empty view with this text puts the screen into its
  // no-network state, as the next line checks.
  documents->getEmptyView("网络连接失败");
  ASSERT_TRUE(documents->noNetwork());
  // Opening the folder has already listed it, so the check at the end counts from here.
  const std::size_t before = server().vlsp().requestsFor("/dir", "list").size();
  // The listing's answer waits: a quick one would otherwise end the listing
  // before it is looked at.
  auto hold = server().vlsp().hold("/dir", "list");
  addRow(documents, newEntry("gns://new-1", "new.txt", 3, documents));
  ASSERT_TRUE(hold.waitUntilHeld()) << "a listing instead of the row";
  // The flag reads the other way round: false means that a listing is running.
  EXPECT_FALSE(documents->isNotRefresh());
  EXPECT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "readme.txt"})) << "the row is not inserted";
  hold.release();
  waitForListing(documents);
  idle();
  EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), before + 1);
  // The new entry was never put on the server, so the listing does not bring it, and the one
  // handed to the action is not added afterwards.
  EXPECT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "readme.txt"})) << "the server's rows";
  // A listing that succeeds takes the screen out of the no-network state.
  EXPECT_FALSE(documents->noNetwork());
}

TEST_F(RowUpdatesTest, AFinishedDownloadRedrawsItsRowUnlessAListingRuns) {
  auto documents = openDocuments();
  auto readme = documents->fetchedResultsArray()[1];
  // Fetches the cell anew on each call, because a redraw may put another cell in the row.
  auto tip = [&] {
    ui::Automation::settle();
    auto row = std::dynamic_pointer_cast<PXDCategoryCell>(documents->tableView()->cellForRowAtIndexPath({0, 1}));
    return row && !row->tipImageView()->isHidden();
  };
  ASSERT_FALSE(tip());
  auto download = insert<DocDownload>();
  const std::string name = *readme->docDetail()->docName();
  const std::string relative =
      PXDData::creatFileCachePathFromFileName_docID_cacheType(name, *readme->docID(), "downloadCache");
  // The record keeps the relative path, while the file has to be written where the resolver places
  // it.
  auto path = PXDTableViewController::cachePathResolver()(relative);
  ASSERT_TRUE(path);
  std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
  std::ofstream(*path) << "local copy";
  download->setCachePath(relative);
  download->setDocID(readme->docID());
  download->setStatus(5);
  // The entry's own rev, and a cache type equal to the needed one, make the record match the entry
  // it is attached to.
  download->setRev(readme->docDetail()->rev());
  download->setCacheType(0);
  download->setCurrentNeedCacheType(0);
  // Attaching the record does not redraw the row by itself: the tip is still hidden after the call
  // without a screen below.
  readme->setDocDownload(download);

  // The engine finds the screen as a document list of that folder.
  auto list = std::dynamic_pointer_cast<PXDDocumentListScreen>(documents);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->parentDocID(), documents->parentDoc()->docID());

  const auto params = ns::Dictionary{{"crl", crl(documents)}, {"DocDownload", routerRecordValue(download)}};
  // Without a screen nothing happens; with it only that row is redrawn.
  ModuleRouter::sharedInstance().Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController(
      ns::Dictionary{{"crl", ns::Value::null()}, {"DocDownload", routerRecordValue(download)}});
  EXPECT_FALSE(tip());
  // Kept for comparison: if the whole table were reloaded, row 0 might come back with another
  // cell.
  auto first = documents->tableView()->cellForRowAtIndexPath({0, 0});
  ModuleRouter::sharedInstance().Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController(params);
  EXPECT_TRUE(tip());
  EXPECT_EQ(documents->tableView()->cellForRowAtIndexPath({0, 0}), first) << "the other rows stay";

  // While a listing runs the row waits; the listing's end shows it.
  readme->setDocDownload(nullptr);
  auto hold = server().vlsp().hold("/dir", "list");
  documents->downRefreshTriggered();
  ui::Automation::settle();
  ASSERT_TRUE(hold.waitUntilHeld());
  // Makes sure that the listing is really running before the download is reported.
  ASSERT_FALSE(documents->isNotRefresh());
  ASSERT_FALSE(tip());
  // Attached only once the listing is held, so the tip can appear either through the action, which
  // must not draw it now, or through the listing's end.
  readme->setDocDownload(download);
  ModuleRouter::sharedInstance().Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController(params);
  EXPECT_FALSE(tip()) << "a listing runs: the row waits for it";
  hold.release();
  waitForListing(documents);
  EXPECT_TRUE(tip());
}

TEST_F(RowUpdatesTest, InTheGridsMultiSelectModeADownloadLeavesTheMarksAlone) {
  auto documents = openDocuments();
  documents->switchDocumentsViewMode(2);
  ns::RunLoop::main().drain();
  auto download = insert<DocDownload>();
  download->setDocID(documents->fetchedResultsArray()[1]->docID());
  const auto params = ns::Dictionary{{"crl", crl(documents)}, {"DocDownload", routerRecordValue(download)}};
  // A colour put on the item by hand: it lasts until the item is drawn again, so its presence
  // tells whether a redraw took place.
  const ui::Color marked{1, 0, 0, 1};
  auto border = [&] {
    ui::Automation::settle();
    auto item = documents->collectionView()->cellForItemAtIndexPath({0, 1});
    // With no item at that place the colour is clear, which differs from the marked one.
    return item ? item->layer().borderColor : ui::Color::clearColor();
  };
  // Outside the mode the item is drawn afresh: the mark goes.
  ui::Automation::settle();
  documents->collectionView()->cellForItemAtIndexPath({0, 1})->layer().borderColor = marked;
  ModuleRouter::sharedInstance().Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController(params);
  EXPECT_NE(border(), marked);
  // In the mode the selected item keeps its selection border.
  documents->setIsMultiSelectMode(true);
  ui::Automation::tap(documents->collectionView()->cellForItemAtIndexPath({0, 1}));
  // Read before the item is marked, to have the real selection border for the last check.
  const ui::Color selected = border();
  documents->collectionView()->cellForItemAtIndexPath({0, 1})->layer().borderColor = marked;
  ModuleRouter::sharedInstance().Action_ReloadOneSingleRowWithDownLoad_PXDCategoryTableViewController(params);
  EXPECT_EQ(border(), marked) << "not redrawn";
  // Guards the check before it: if the selection border were the same red, a redrawn item would
  // look like an untouched one.
  EXPECT_NE(selected, marked);
}

}  // namespace
}  // namespace browsertest
