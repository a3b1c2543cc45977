// The old browser's rows changed by transfers, called as the old transfer
// engine calls them: a new entry lands on top, an upload or a photo backup at
// its sorted place (or at the end, with a reload), ticked rows stay on their
// entries, "全不选" gives way to "全选", a finished download redraws its row,
// and a busy or offline level is left to its listing.
#include <filesystem>
#include <fstream>

#include "common/views/PXDNavigationBar.h"
#include "oldgen/browser/KMRefreshHeader.h"
#include "oldgen/screens/panels/KMCollectionViewCell.h"
#include "oldgen/screens/panels/fileFunctionView.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/TableView.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

class OldRowUpdatesTest : public OldBrowserFixture {
 protected:
  std::shared_ptr<yvCategoryTableViewController> openDocuments(bool grid = false) {
    if (grid) ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(1), "viewMode");
    return openByTaps({"Alice", "Documents"});
  }
  std::shared_ptr<DocRelation> newEntry(const std::string& id, const std::string& name, std::int64_t size,
                                        const std::shared_ptr<yvCategoryTableViewController>& screen) {
    return treerecords::node(context, id, name, size, screen->parentDoc());
  }
  // A finished upload of a file the server now holds in the shown folder.
  std::shared_ptr<DocUpload> uploaded(const std::shared_ptr<yvCategoryTableViewController>& screen,
                                      const std::string& name) {
    auto file = org().addFile(*screen->parentDoc()->docID(), name, "uploaded", org().userByAccount("alice")->id);
    auto record = treerecords::insert<DocUpload>(context);
    record->setDocID(file.docid);
    record->setParentDocID(screen->parentDoc()->docID());
    record->setDocName(name);
    return record;
  }
  // What the list shows, row by row.
  static std::vector<std::string> shownNames(const std::shared_ptr<yvCategoryTableViewController>& screen) {
    std::vector<std::string> out;
    auto table = screen->tableView();
    table->layoutIfNeeded();
    for (std::int64_t r = 0; r < table->numberOfRowsInSection(0); ++r) out.push_back(rowText(screen, {0, r}));
    return out;
  }
  static std::vector<std::string> namesAt(const std::shared_ptr<yvCategoryTableViewController>& screen,
                                          const std::vector<ui::IndexPath>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) {
      auto e = screen->getDocRelationFromFetchedResultsArray(p);
      out.push_back(e ? e->docDetail()->docName().value_or("") : std::string("?"));
    }
    return out;
  }
  static std::vector<std::string> tickedRows(const std::shared_ptr<yvCategoryTableViewController>& screen) {
    return namesAt(screen, screen->tableView()->indexPathsForSelectedRows());
  }
  static void idle() {
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  static void longPressRow(const std::shared_ptr<yvCategoryTableViewController>& screen, std::int64_t r) {
    ui::Automation::longPress(screen->tableView()->cellForRowAtIndexPath({0, r}));
    ui::Automation::settle();
    ASSERT_TRUE(screen->isMultiSelectMode());
  }
  std::vector<std::shared_ptr<ui::View>> leftItems(const std::shared_ptr<yvCategoryTableViewController>& screen) {
    return screen->navigationbar()->leftBarButtonItems();
  }
};

TEST_F(OldRowUpdatesTest, ANewEntryLandsOnTopAndThePanelsEntryStaysItsEntry) {
  auto documents = openDocuments();
  // The panel opened for readme.txt and closed.
  auto readmeRow = std::dynamic_pointer_cast<yvCategoryCell>(documents->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(readmeRow);
  ui::Automation::tap(readmeRow->moreButton());
  fileFunctionView::shareManger()->removeFunctionView();
  ui::Automation::finishAnimations();
  ASSERT_EQ(documents->singleSelectIndex(), std::optional<ui::IndexPath>(ui::IndexPath(0, 1)));

  documents->addOneCellRowWithDocRelation(newEntry("gns://new-1", "new.txt", 3, documents));
  idle();
  EXPECT_EQ(names(documents), (std::vector<std::string>{"new.txt", "plan.docx", "readme.txt"}));
  EXPECT_EQ(shownNames(documents), names(documents));
  ASSERT_TRUE(documents->singleSelectIndex());
  EXPECT_EQ(namesAt(documents, {*documents->singleSelectIndex()}), std::vector<std::string>{"readme.txt"});

  // The same name and size again: nothing; another size is another entry;
  // an entry without an id: nothing.
  struct Case {
    const char* id;
    std::int64_t size;
    std::size_t rows;
  } cases[] = {{"gns://new-2", 3, 3}, {"gns://new-3", 4, 4}, {"", 5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    documents->addOneCellRowWithDocRelation(newEntry(c.id, "new.txt", c.size, documents));
    idle();
    EXPECT_EQ(names(documents).size(), c.rows);
    EXPECT_EQ(shownNames(documents), names(documents));
  }
}

TEST_F(OldRowUpdatesTest, TheFirstEntryOfAnEmptyFolderReplacesThePlaceholder) {
  org().addFolder(docid("Alice/Documents"), "Empty", org().userByAccount("alice")->id);
  auto empty = openByTaps({"Alice", "Documents", "Empty"});
  ASSERT_TRUE(empty->fetchedResultsArray().entries.empty());
  ASSERT_EQ(empty->tableView()->cellForRowAtIndexPath({0, 0})->textLabel()->text(),
            store->getLocalizableStringForKey_withTable("文件夹是空的"));
  empty->addOneCellRowWithDocRelation(newEntry("gns://new-1", "first.txt", 3, empty));
  idle();
  EXPECT_EQ(shownNames(empty), std::vector<std::string>{"first.txt"});
}

TEST_F(OldRowUpdatesTest, AnUploadSlidesInAtItsSortedPlaceOrIsAppendedWithAReload) {
  auto documents = openDocuments();
  longPressRow(documents, 1);
  ASSERT_EQ(tickedRows(documents), std::vector<std::string>{"readme.txt"});
  struct Case {
    const char* name;
    std::vector<std::string> rows;
  } cases[] = {
      // Between the two files by name.
      {"quick.txt", {"plan.docx", "quick.txt", "readme.txt"}},
      // After every listed entry.
      {"zebra.txt", {"plan.docx", "quick.txt", "readme.txt", "zebra.txt"}},
      // Before them all.
      {"apple.txt", {"apple.txt", "plan.docx", "quick.txt", "readme.txt", "zebra.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    documents->addOneCellRowForUploadedFile(uploaded(documents, c.name));
    EXPECT_EQ(names(documents).size(), c.rows.size() - 1) << "the row waits for the main queue";
    idle();
    EXPECT_EQ(names(documents), c.rows);
    EXPECT_EQ(shownNames(documents), c.rows);
    EXPECT_EQ(tickedRows(documents), std::vector<std::string>{"readme.txt"}) << "the ticked row stays on its entry";
    EXPECT_EQ(namesAt(documents, documents->selectedIndexPath()), std::vector<std::string>{"readme.txt"});
  }
  // A photo backup lands the same way.
  auto photo = uploaded(documents, "photo.jpg");
  auto backup = treerecords::insert<DocPhotoAutoUpload>(context);
  backup->setDocID(photo->docID());
  backup->setParentDocID(photo->parentDocID());
  documents->addOneCellRowForPaUpload(backup);
  idle();
  EXPECT_EQ(names(documents),
            (std::vector<std::string>{"apple.txt", "photo.jpg", "plan.docx", "quick.txt", "readme.txt", "zebra.txt"}));
  EXPECT_EQ(shownNames(documents), names(documents));
  EXPECT_EQ(tickedRows(documents), std::vector<std::string>{"readme.txt"});
  documents->setIsMultiSelectMode(false);
}

TEST_F(OldRowUpdatesTest, InTheGridTickedItemsMoveWithTheirEntriesAndSelectNoneGivesWay) {
  org().addFolder(docid("Alice/Documents"), "Grid", org().userByAccount("alice")->id);
  auto documents = openDocuments(true);
  ASSERT_EQ(names(documents), (std::vector<std::string>{"Grid", "plan.docx", "readme.txt"}));
  ui::Automation::longPress(documents->collectionView()->cellForItemAtIndexPath({0, 2}));
  ui::Automation::settle();
  ASSERT_TRUE(documents->isMultiSelectMode());
  // The mode lets the grid hold many selected items (the mode's own setting).
  documents->collectionView()->setAllowsMultipleSelection(true);
  for (std::int64_t i : {0, 1}) ui::Automation::tap(documents->collectionView()->cellForItemAtIndexPath({0, i}));
  ui::Automation::settle();
  ASSERT_EQ(documents->selectedIndexPath().size(), 3u);
  ASSERT_EQ(leftItems(documents), std::vector<std::shared_ptr<ui::View>>{documents->selectAllNoButton()});

  documents->addOneCellRowForUploadedFile(uploaded(documents, "pear.txt"));
  idle();
  EXPECT_EQ(names(documents), (std::vector<std::string>{"Grid", "pear.txt", "plan.docx", "readme.txt"}));
  EXPECT_EQ(documents->collectionView()->numberOfItemsInSection(0), 4);
  EXPECT_EQ(namesAt(documents, documents->selectedIndexPath()),
            (std::vector<std::string>{"readme.txt", "Grid", "plan.docx"}));
  EXPECT_EQ(leftItems(documents), std::vector<std::shared_ptr<ui::View>>{documents->selectAllButton()})
      << "the new item is not ticked";
  auto item = [&](std::int64_t i) {
    return std::dynamic_pointer_cast<KMCollectionViewCell>(documents->collectionView()->cellForItemAtIndexPath({0, i}));
  };
  ui::Automation::settle();
  ASSERT_TRUE(item(1));
  EXPECT_FALSE(item(1)->statusButton()->isSelected());
  EXPECT_TRUE(item(3)->statusButton()->isSelected());

  // A new entry on top: every ticked item one down.
  documents->addOneCellRowWithDocRelation(newEntry("gns://new-1", "new.txt", 3, documents));
  idle();
  EXPECT_EQ(documents->collectionView()->numberOfItemsInSection(0), 5);
  EXPECT_EQ(namesAt(documents, documents->selectedIndexPath()),
            (std::vector<std::string>{"readme.txt", "Grid", "plan.docx"}));
  documents->setIsMultiSelectMode(false);
}

TEST_F(OldRowUpdatesTest, ABusyLevelIsLeftToItsListing) {
  auto documents = openDocuments();
  auto hold = server().vlsp().hold("/dir", "list");
  documents->downRefreshTriggered();
  ui::Automation::settle();
  ASSERT_TRUE(hold.waitUntilHeld());
  ASSERT_FALSE(documents->isNotRefresh());
  documents->addOneCellRowForUploadedFile(uploaded(documents, "quick.txt"));
  documents->addOneCellRowWithDocRelation(newEntry("gns://new-1", "new.txt", 3, documents));
  idle();
  EXPECT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "readme.txt"})) << "no row while a listing runs";
  hold.release();
  waitForListing(documents);
  EXPECT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "quick.txt", "readme.txt"})) << "the listing shows it";
}

TEST_F(OldRowUpdatesTest, WithoutNetworkAnInsertionListsTheLevelAgainAndAnUnknownUploadAddsNothing) {
  auto documents = openDocuments();
  // An upload the server knows nothing of: no metadata, no row, no listing.
  const std::size_t listings = server().vlsp().requestsFor("/dir", "list").size();
  auto ghost = treerecords::insert<DocUpload>(context);
  ghost->setDocID(std::string("gns://nothing-there"));
  ghost->setParentDocID(documents->parentDoc()->docID());
  ghost->setDocName(std::string("ghost.txt"));
  documents->addOneCellRowForUploadedFile(ghost);
  idle();
  EXPECT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), listings);

  documents->getEmptyView("网络连接失败");
  ASSERT_TRUE(documents->noNetwork());
  // The listing's answer waits: a quick one would end the listing before it
  // is looked at.
  auto hold = server().vlsp().hold("/dir", "list");
  documents->addOneCellRowForUploadedFile(uploaded(documents, "quick.txt"));
  ui::Automation::settle();
  ASSERT_TRUE(hold.waitUntilHeld()) << "a listing instead of the row";
  EXPECT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "readme.txt"})) << "the row is not inserted";
  hold.release();
  waitForListing(documents);
  EXPECT_EQ(server().vlsp().requestsFor("/dir", "list").size(), listings + 1);
  EXPECT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "quick.txt", "readme.txt"}));
  EXPECT_FALSE(documents->noNetwork());
}

TEST_F(OldRowUpdatesTest, AFinishedDownloadRedrawsItsRowButNotATickedGridItem) {
  auto documents = openDocuments();
  auto readme = documents->fetchedResultsArray().entries[1];
  auto tip = [&] {
    ui::Automation::settle();
    auto row = std::dynamic_pointer_cast<yvCategoryCell>(documents->tableView()->cellForRowAtIndexPath({0, 1}));
    return row && !row->tipImageView()->isHidden();
  };
  ASSERT_FALSE(tip());
  const std::string relative = KMData::creatFileCachePathFromFileName_docID_cacheType(
      "readme.txt", readme->docID().value_or(""), "downloadCache");
  auto url = ns::URL::URLWithString(KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 1).value_or(""));
  ASSERT_TRUE(url && url->isFileURL());
  std::ofstream(url->path()) << "local copy";
  auto download = treerecords::insert<DocDownload>(context);
  download->setCachePath(relative);
  download->setDocID(readme->docID());
  download->setStatus(5);
  download->setRev(readme->docDetail()->rev());
  readme->setDocDownload(download);
  auto first = documents->tableView()->cellForRowAtIndexPath({0, 0});
  documents->reloadOneSingleRowWithDownload(download);
  EXPECT_TRUE(tip());
  EXPECT_EQ(documents->tableView()->cellForRowAtIndexPath({0, 0}), first) << "the other rows stay";

  // Ticked in the list: redrawn and still ticked.
  readme->setDocDownload(nullptr);
  longPressRow(documents, 1);
  documents->reloadOneSingleRowWithDownload(download);
  EXPECT_FALSE(tip());
  EXPECT_EQ(tickedRows(documents), std::vector<std::string>{"readme.txt"});
  documents->setIsMultiSelectMode(false);

  // In the grid's multi-select mode the item is left as it is.
  auto grid = openDocuments(true);
  auto gridReadme = grid->fetchedResultsArray().entries[1];
  ui::Automation::longPress(grid->collectionView()->cellForItemAtIndexPath({0, 0}));
  ui::Automation::settle();
  ASSERT_TRUE(grid->isMultiSelectMode());
  auto before = grid->collectionView()->cellForItemAtIndexPath({0, 1});
  gridReadme->setDocDownload(download);
  grid->reloadOneSingleRowWithDownload(download);
  ui::Automation::settle();
  EXPECT_EQ(grid->collectionView()->cellForItemAtIndexPath({0, 1}), before);
  grid->setIsMultiSelectMode(false);
  grid->reloadOneSingleRowWithDownload(download);
  ui::Automation::settle();
  auto redrawn = std::dynamic_pointer_cast<KMCollectionViewCell>(grid->collectionView()->cellForItemAtIndexPath({0, 1}));
  ASSERT_TRUE(redrawn);
  EXPECT_FALSE(redrawn->tipButton()->isHidden()) << "outside the mode the item shows its mark";
}

}  // namespace
}  // namespace oldbrowsertest
