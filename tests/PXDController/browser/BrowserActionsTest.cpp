// The folder screen's multi-select tool bar and action panel on the local
// Corvane: which rows leave the mode, what a single-entry action prepares,
// select all and none with their short lock, sorting (names with numbers,
// folders first, the album folder's pin), the per-folder view mode, the
// search field and the back swipe.
#include <filesystem>

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDCategorySearchViewController.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDRefreshHeader.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "tests/PXDController/browser/BrowserFixture.h"

namespace browsertest {
namespace {

class BrowserActionsTest : public BrowserFixture {
 protected:
  void TearDown() override {
    // The panel is a shared instance, so one left open by an assertion that ended a test early
    // would still be there for the next. It is removed before the fixture takes down the screens
    // that act as its delegate.
    auto panel = PXDfileFunctionView::shareManger();
    if (panel->isExist()) {
      panel->removeFunctionView();
      ui::Automation::finishAnimations();
    }
    BrowserFixture::TearDown();
  }
  // The row at (0, row) of the screen's table.
  static std::shared_ptr<PXDCategoryCell> row(const std::shared_ptr<PXDCategoryTableViewController>& s, std::int64_t r) {
    // A row that is missing or of another class fails the test here with its number, and the
    // caller gets null.
    auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(s->tableView()->cellForRowAtIndexPath({0, r}));
    EXPECT_TRUE(cell) << "row " << r;
    return cell;
  }
  // A tap on the panel's item, as a person picks it.
  static void choose(std::int64_t index) { tapPanelItem(index); }
  // The left items tell the screen's state: the back button outside the mode, and in it select all
  // or select none.
  static std::vector<std::shared_ptr<ui::View>> left(const std::shared_ptr<PXDCategoryTableViewController>& s) {
    return s->navigationBar()->leftBarButtonItems();
  }
};

// ---------------------------------------------------------------- the tool bar

TEST_F(BrowserActionsTest, TheToolBarOffersMoreActionsOnlyWithASelection) {
  // Goes through the mode once: entered with nothing selected, one entry, a second of the other
  // kind, the panel, and the way out.
  auto alice = openByTaps({"Alice"});
  ui::Automation::tap(alice->selectMenuButton());
  ASSERT_TRUE(alice->isMultiSelectMode());
  ASSERT_TRUE(alice->myToolBar());
  EXPECT_EQ(alice->myToolBar()->superview().get(), alice->view().get());
  EXPECT_FALSE(alice->myToolBar()->isHidden());
  EXPECT_EQ(alice->myToolBar()->frame().height(), 49);
  EXPECT_EQ(alice->moreButton()->titleForState(ui::ControlState::Normal), "更多操作...");
  EXPECT_FALSE(alice->moreButton()->isEnabled()) << "nothing selected yet";
  EXPECT_EQ(alice->title(), "选择文件");
  EXPECT_EQ(alice->navigationBar()->rightBarButtonItems(), std::vector<std::shared_ptr<ui::View>>{alice->listCancelButton()});
  EXPECT_EQ(left(alice), std::vector<std::shared_ptr<ui::View>>{alice->selectAllButton()});
  // Folders sort first, so row 3 is the file and row 0, tapped next, a folder. That is why the
  // panel must report both kinds.
  ui::Automation::tap(row(alice, 3));
  EXPECT_TRUE(alice->moreButton()->isEnabled());

  // Two entries: the panel for the selection, no entry, both kinds.
  ui::Automation::tap(row(alice, 0));
  ui::Automation::tap(alice->moreButton());
  ui::Automation::finishAnimations();
  auto panel = PXDfileFunctionView::shareManger();
  ASSERT_TRUE(panel->isExist());
  EXPECT_TRUE(panel->isMutiSelected());
  EXPECT_EQ(panel->documentsCount(), 2u);
  EXPECT_TRUE(panel->isContainFiles());
  EXPECT_TRUE(panel->isContainFolders());
  EXPECT_FALSE(panel->isRoot());
  // The screen's pointer is converted to its delegate base before comparing, since the address of
  // a base can differ from that of the whole object.
  EXPECT_EQ(panel->delegate().get(), static_cast<PXDfileFunctionViewDelegate*>(alice.get()));
  panel->removeFunctionView();
  ui::Automation::finishAnimations();

  // Cancelling has to undo everything the mode set up: the bar is hidden but kept, the selection
  // emptied, and both sides of the navigation bar put back.
  ui::Automation::tap(alice->listCancelButton());
  EXPECT_FALSE(alice->isMultiSelectMode());
  EXPECT_TRUE(alice->myToolBar()->isHidden());
  EXPECT_TRUE(alice->selectedIndexPath().empty());
  EXPECT_EQ(left(alice), std::vector<std::shared_ptr<ui::View>>{alice->backButton()});
  EXPECT_EQ(alice->navigationBar()->rightBarButtonItems(),
            (std::vector<std::shared_ptr<ui::View>>{alice->selectMenuButton(), alice->listMenuButton()}));
}

// The folder is added to the server before the walk, so that the listing brings it. The tap on the
// menu button must then change nothing, and the tool bar is not even made.
TEST_F(BrowserActionsTest, AnEmptyFolderCannotStartTheMode) {
  org().addFolder(docid("Alice/Documents"), "Empty", org().userByAccount("alice")->id);
  auto empty = openByTaps({"Alice", "Documents", "Empty"});
  // Makes sure the folder really is empty; with a row in it the checks below would be testing
  // something else.
  ASSERT_TRUE(empty->fetchedResultsArray().empty());
  ui::Automation::tap(empty->selectMenuButton());
  EXPECT_FALSE(empty->isMultiSelectMode());
  EXPECT_FALSE(empty->myToolBar());
}

// The parameter is true for the Pad and false for the phone.
class ToolBarDevicesTest : public BrowserActionsTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // The base runs first, so the Pad replaces the device it set up; the other rows keep that
    // device.
    BrowserActionsTest::SetUp();
    if (GetParam()) viewtest::usePad();
  }
};

TEST_P(ToolBarDevicesTest, OffTheDocumentsTabTheListMakesRoomForTheToolBar) {
  const bool pad = GetParam();
  // This walk is made for its effect alone: the screen it returns is dropped, and the folder is
  // opened again from its cached entry under the handle type "searchDocument".
  openByTaps({"Alice", "Documents"});
  auto folder = open(cached(docid("Alice/Documents")), 1, "searchDocument", "");
  waitForListing(folder);
  ASSERT_FALSE(folder->fetchedResultsArray().empty());
  auto list = folder->tableView();
  const double before = list->frame().height();
  folder->setIsMultiSelectMode(true);
  ASSERT_TRUE(folder->isMultiSelectMode());
  // The list now ends 49 above the bottom of the view, which is the tool bar's height. In a view
  // 600 high with the list starting at 100 it would be 600 - 100 - 49 = 451 high.
  EXPECT_EQ(list->frame().height(), folder->view()->frame().height() - list->frame().minY() - 49);
  EXPECT_LT(list->frame().height(), before);
  EXPECT_EQ(list->frame().width(), pad ? 321 : folder->view()->frame().width());
  // The button is 40 narrower than the list on the Pad (321 - 40 = 281) and than the screen on the
  // phone, while the bar itself spans the whole view.
  EXPECT_EQ(folder->moreButton()->frame().width(), pad ? 281 : ui::Screen::mainScreen().bounds().width() - 40);
  EXPECT_EQ(folder->myToolBar()->frame().width(), folder->view()->frame().width());
  folder->setIsMultiSelectMode(false);
  // Leaving the mode gives the 49 back to the list.
  EXPECT_EQ(list->frame().height(), folder->view()->frame().height() - list->frame().minY());
}

INSTANTIATE_TEST_SUITE_P(Devices, ToolBarDevicesTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Pad" : "Phone"; });

// ---------------------------------------------------------------- the dispatch on the screen

struct ScreenDispatchCase {
  const char* name;
  const char* entry;  // the one selected entry of "Alice"
  // The row of the action panel that is tapped.
  std::int64_t index;
  // True when the mode is already over right after the tap on the panel, false when the action's
  // flow ends it later.
  bool modeLeft;
};

// Rows whose flows stay on this screen: the mode is left by the dispatch, or
// kept for the flow to leave.
const ScreenDispatchCase kScreenDispatch[] = {
    // Without a local copy the open in another app goes on to the overlay's
    // download, and that leaves the mode.
    {"OpenFolder", "Documents", 0, true},   {"OpenFile", "notes.txt", 0, true},
    {"ShareLink", "notes.txt", 2, true},
    {"Favourite", "Media", 6, true},         {"Comment", "notes.txt", 5, true},
    {"Tags", "notes.txt", 12, false},        {"Properties", "Photos", 13, false},
};

// GoogleTest finds this overload through the argument's type and prints the row's name in its
// messages instead of the bytes of the struct.
void PrintTo(const ScreenDispatchCase& c, std::ostream* os) { *os << c.name; }

class ScreenDispatchTest : public BrowserActionsTest, public testing::WithParamInterface<ScreenDispatchCase> {};

TEST_P(ScreenDispatchTest, OneSelectedEntryIsPreparedAndTheModeLeftOrKept) {
  const ScreenDispatchCase& c = GetParam();
  auto alice = openByTaps({"Alice"});
  // The entry is looked up by name, because its row depends on the sorting. The -1 stays when it
  // is not listed and ends the test at the assertion.
  std::int64_t at = -1;
  for (std::size_t i = 0; i < alice->fetchedResultsArray().size(); ++i)
    if (alice->fetchedResultsArray()[i]->docDetail()->docName() == std::string(c.entry)) at = static_cast<std::int64_t>(i);
  ASSERT_GE(at, 0);
  // The long press has to do two things at once, start the mode and select the row, since nothing
  // else is tapped before the panel is opened.
  ui::Automation::longPress(row(alice, at));
  ui::Automation::settle();
  ASSERT_TRUE(alice->isMultiSelectMode());
  // Both values are set to the opposite of what the dispatch must leave behind, so the checks
  // below cannot pass on something an earlier step left.
  alice->setSelDocRelation(nullptr);
  store->setIsNotFileType(true);
  // The tags and properties flows leave the mode at their ends: their first
  // answers wait until the dispatch has been looked at.
  auto heldFiles = server().vlsp().hold("/file", "attribute");
  auto heldFolders = server().vlsp().hold("/dir", "attribute");
  ui::Automation::tap(alice->moreButton());
  ui::Automation::finishAnimations();
  choose(c.index);
  ASSERT_TRUE(alice->selDocRelation());
  EXPECT_EQ(alice->selDocRelation()->docDetail()->docName(), std::string(c.entry));
  EXPECT_FALSE(store->isNotFileType());
  EXPECT_EQ(alice->isMultiSelectMode(), !c.modeLeft);
  // Opening a folder must also have pushed its screen, so the screen on top is another one and its
  // parent is the selected entry.
  if (std::string(c.name) == "OpenFolder") {
    ui::Automation::finishAnimations();
    ASSERT_NE(top(), alice) << "the folder opened like a tap on its row";
    EXPECT_EQ(top()->parentDoc()->docDetail()->docName(), "Documents");
  }
  if (std::string(c.name) == "OpenFile") {
    // The open-in flow leaves the mode when it goes on.
    ASSERT_TRUE(alice->cancelMutiSelectMode());
    // The dispatch has already ended the mode, so it is switched on again to show that the stored
    // callback can end it by itself.
    alice->setIsMultiSelectMode(true);
    alice->cancelMutiSelectMode()();
    EXPECT_FALSE(alice->isMultiSelectMode());
  }
  // The held answers are let go before the wait below, which ends only when no activity is left.
  heldFiles.release();
  heldFolders.release();
  // Whatever the row sent is answered within the test: a request of another
  // row's flow fails it here, not in a later test.
  ns::RunLoop::main().runUntil([] {
    ui::Automation::settle();
    return ns::ActivityToken::liveCount() == 0;
  });
}

INSTANTIATE_TEST_SUITE_P(Rows, ScreenDispatchTest, testing::ValuesIn(kScreenDispatch),
                         [](const testing::TestParamInfo<ScreenDispatchCase>& info) { return std::string(info.param.name); });

// Tries a refused action and an allowed one on the same two entries, and checks after each what
// became of the mode, the selection and the flag.
TEST_F(BrowserActionsTest, ASelectionReachesOnlyTheRowsWithAHandlerForIt) {
  auto alice = openByTaps({"Alice"});
  ui::Automation::tap(alice->selectMenuButton());
  ui::Automation::tap(row(alice, 3));
  ui::Automation::tap(row(alice, 1));
  // The single-entry dispatch clears this flag, so it has to start as true for its staying true to
  // mean anything.
  store->setIsNotFileType(true);
  // The properties flow leaves the mode at its end: the folder's size waits
  // until the dispatch has been looked at.
  auto heldSize = server().vlsp().hold("/dir", "size");
  // The order matters: row 13 empties the selection, so row 2 has to be tried while both entries
  // are still selected.
  for (std::int64_t index : {2, 13}) {
    ui::Automation::tap(alice->moreButton());
    ui::Automation::finishAnimations();
    // Row 2 is greyed for a selection: the tap is refused by the panel, and
    // a report of it changes nothing either.
    if (index == 2) {
      // The report goes straight to the screen, past the panel's own refusal. As the panel stays
      // open after that, it is removed by hand before the next round opens it again.
      alice->didSelectedAtIndexPath_withBtn_lockType(2, nullptr, 0);
      PXDfileFunctionView::shareManger()->removeFunctionView();
      ui::Automation::finishAnimations();
    } else {
      choose(index);
    }
    EXPECT_TRUE(alice->isMultiSelectMode()) << index;
    // The properties flow takes the selection over for its sizes.
    EXPECT_EQ(alice->selectedIndexPath().size(), index == 2 ? 2u : 0u) << index;
    EXPECT_TRUE(store->isNotFileType()) << "a selection's action leaves the single-entry flag alone";
  }
  heldSize.release();
  // The mode ends only once the folder's size has arrived, so the loop is run until the screen
  // reports it.
  ns::RunLoop::main().runUntil([&] {
    ui::Automation::settle();
    return !alice->isMultiSelectMode();
  });
}

TEST_F(BrowserActionsTest, ARowsOptionButtonOpensThePanelForThatEntryAlone) {
  auto documents = openByTaps({"Alice", "Documents"});
  // In this folder plan.docx is row 0 and readme.txt row 1.
  auto readme = row(documents, 1);
  ui::Automation::tap(readme->moreButton());
  ui::Automation::finishAnimations();
  auto panel = PXDfileFunctionView::shareManger();
  ASSERT_TRUE(panel->isExist());
  EXPECT_FALSE(panel->isRoot());
  EXPECT_FALSE(panel->isMutiSelected());
  EXPECT_FALSE(panel->isContainFolders());
  // The button selects its row without starting the multi-select mode, and the entry is already
  // prepared when the panel appears.
  EXPECT_EQ(documents->selectedIndexPath(), std::vector<ui::IndexPath>{ui::IndexPath(0, 1)});
  EXPECT_EQ(documents->selDocRelation()->docDetail()->docName(), "readme.txt");
  // The file's lock state arrives after the panel: a free file's lock row
  // can then be tapped.
  ns::RunLoop::main().runUntil([&] { return panel->lockType() != 0; });
  EXPECT_EQ(panel->lockType(), 1u);
  const auto items = panel->currentItems();
  // Item 7 is read next, so the list must hold at least eight entries.
  ASSERT_GT(items.size(), 7u);
  EXPECT_TRUE(items[7].enabled);
  choose(6);
  EXPECT_FALSE(documents->isMultiSelectMode());
  EXPECT_FALSE(readme->moreButton()->isSelected()) << "the panel gave the button back";
  // The top level: a library root with its own kind, no move or delete.
  ui::Automation::tap(documents->backButton());
  ui::Automation::finishAnimations();
  ui::Automation::tap(top()->backButton());
  ui::Automation::finishAnimations();
  auto root = top();
  ASSERT_TRUE(root->isTopMostFloor());
  ui::Automation::tap(row(root, 0)->moreButton());
  ui::Automation::finishAnimations();
  // It is the same shared panel as before, so what it reports must now describe the library root
  // and not the file it was last opened for.
  ASSERT_TRUE(panel->isExist());
  EXPECT_TRUE(panel->isRoot());
  EXPECT_TRUE(panel->isContainFolders());
  const auto rootItems = panel->currentItems();
  EXPECT_FALSE(rootItems[1].enabled);
  EXPECT_FALSE(rootItems[9].enabled);
  EXPECT_FALSE(rootItems[11].enabled);
  EXPECT_TRUE(rootItems[8].enabled);
}

// ---------------------------------------------------------------- select all and none

TEST_F(BrowserActionsTest, SelectAllAndNoneIgnoreTapsForSixTenthsOfASecond) {
  auto alice = openByTaps({"Alice"});
  ui::Automation::tap(alice->selectMenuButton());
  ui::Automation::tap(alice->selectAllButton());
  // The screen's own list and the table's selection are kept separately and have to agree on all
  // four entries.
  EXPECT_EQ(alice->selectedIndexPath().size(), 4u);
  EXPECT_EQ(alice->tableView()->indexPathsForSelectedRows().size(), 4u);
  EXPECT_EQ(left(alice), std::vector<std::shared_ptr<ui::View>>{alice->selectAllNoButton()});
  ui::Automation::tap(alice->selectAllNoButton());
  EXPECT_EQ(alice->selectedIndexPath().size(), 4u) << "too soon: ignored";
  // The clock is moved by hand: the taps at 0 and 0.59 seconds are ignored, and the one at 0.59 +
  // 0.02 = 0.61 is taken.
  ns::Clock::advance(0.59);
  // Advancing only moves the time; draining the main loop then runs what has come due, so the tap
  // meets the state a real wait would leave.
  ns::RunLoop::main().drain();
  ui::Automation::tap(alice->selectAllNoButton());
  EXPECT_EQ(alice->selectedIndexPath().size(), 4u) << "still too soon";
  ns::Clock::advance(0.02);
  ns::RunLoop::main().drain();
  ui::Automation::tap(alice->selectAllNoButton());
  EXPECT_TRUE(alice->selectedIndexPath().empty());
  EXPECT_TRUE(alice->tableView()->indexPathsForSelectedRows().empty());
  EXPECT_EQ(left(alice), std::vector<std::shared_ptr<ui::View>>{alice->selectAllButton()});
  EXPECT_FALSE(alice->moreButton()->isEnabled());
}

// Compares the same button in two view modes. The list takes the rows its table shows, while the
// grid takes every entry, including those in collapsed groups.
TEST_F(BrowserActionsTest, SelectAllAtTheTopTakesCollapsedGroupsInTheGridOnly) {
  auto root = openTopLevel();
  waitForListing(root);
  std::int64_t shownRows = 0;
  for (std::int64_t s = 0; s < root->tableView()->numberOfSections(); ++s) shownRows += root->tableView()->numberOfRowsInSection(s);
  const auto all = static_cast<std::int64_t>(root->rows().count());
  // If no group were collapsed the two counts would be equal and the test could not tell the modes
  // apart.
  ASSERT_LT(shownRows, all) << "the fixture has collapsed groups";
  ui::Automation::tap(root->selectMenuButton());
  ui::Automation::tap(root->selectAllButton());
  EXPECT_EQ(static_cast<std::int64_t>(root->selectedIndexPath().size()), shownRows);
  ui::Automation::tap(root->listCancelButton());

  root->switchDocumentsViewMode(2);
  ns::RunLoop::main().drain();
  // Lets the lock of 0.6 seconds from the first select all run out, since a tap within it would be
  // ignored.
  ns::Clock::advance(0.6);
  ns::RunLoop::main().drain();
  ui::Automation::tap(root->selectMenuButton());
  ui::Automation::tap(root->selectAllButton());
  EXPECT_EQ(static_cast<std::int64_t>(root->selectedIndexPath().size()), all);
  // Each selected path must lead to an entry, also where the path lies in a group the list had
  // collapsed.
  for (const ui::IndexPath& p : root->selectedIndexPath())
    EXPECT_TRUE(root->getDocRelationFromFetchedResultsArray(p)) << p.section() << "," << p.row();
}

// ---------------------------------------------------------------- sort and view mode

TEST_F(BrowserActionsTest, SortingPutsFoldersFirstAndNumbersByValue) {
  const std::string alice = org().userByAccount("alice")->id;
  const std::string docs = docid("Alice/Documents");
  // The names are chosen to tell the orders apart. Compared as plain text, "file10" would come
  // before "file2" and the capital in "File3" would matter; by value and without regard to case
  // the order is 2, 3, 10.
  org().addFile(docs, "file2.txt", "2", alice);
  org().addFile(docs, "file10.txt", "10", alice);
  org().addFile(docs, "File3.txt", "3", alice);
  org().addFolder(docs, "zeta", alice);
  auto documents = openByTaps({"Alice", "Documents"});
  EXPECT_EQ(names(documents), (std::vector<std::string>{"zeta", "file2.txt", "File3.txt", "file10.txt", "plan.docx",
                                                        "readme.txt"}))
      << "no sortMethod: by name";
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("1"), "sortMethod");
  // The setting is read by sortList, which puts the reload on the main loop; the new order may be
  // checked only after the drain.
  documents->sortList();
  EXPECT_FALSE(documents->isNotRefresh()) << "the reload is queued";
  ns::RunLoop::main().drain();
  EXPECT_TRUE(documents->isNotRefresh());
  EXPECT_EQ(documents->currentSortMode(), std::optional<std::string>("1"));
  // The files were added as file2, file10, File3, so newest first reverses them, and the folder
  // still leads.
  EXPECT_EQ(names(documents), (std::vector<std::string>{"zeta", "File3.txt", "file10.txt", "file2.txt", "plan.docx",
                                                        "readme.txt"}))
      << "newest first";
  // Row 0 is the folder, so the newest file has to be in row 1 of the table as well as in the
  // array.
  EXPECT_EQ(row(documents, 1)->mainTextLabel()->text(), "File3.txt") << "the table shows the new order";
}

TEST_F(BrowserActionsTest, TheAlbumFolderLeadsOnlyInThePersonalLibrarysRoot) {
  const std::string alice = org().userByAccount("alice")->id;
  // A file with the album's name sits beside the folder, so a pin that looked at the name alone
  // could pick the wrong one. A data size of -1 tells the folder from the file.
  org().addFile(docid("Alice"), "我的相册", "not a folder", alice);
  org().addFolder(docid("Alice"), "我的相册", alice);
  // Digits sort before every script in any language: without the pin this
  // folder would lead.
  org().addFolder(docid("Alice"), "0-first", alice);
  // The same two names in a subfolder serve the last check, where no pin may apply.
  org().addFolder(docid("Alice/Documents"), "0-first", alice);
  org().addFolder(docid("Alice/Documents"), "我的相册", alice);
  auto library = openByTaps({"Alice"});
  // The pin has to hold for both orders, by name ("0") and newest first ("1").
  for (const char* method : {"0", "1"}) {
    ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(method), "sortMethod");
    library->sortList();
    ns::RunLoop::main().drain();
    const auto& rows = library->fetchedResultsArray();
    // The library's own four entries and the three added above.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows.front()->docDetail()->docName(), "我的相册") << method;
    EXPECT_EQ(rows.front()->docDetail()->dataSize(), -1) << "the folder, not the file of that name";
    EXPECT_EQ(rows[1]->docDetail()->dataSize(), -1) << "the other folders follow";
    if (std::string(method) == "0") {
      EXPECT_EQ(rows[1]->docDetail()->docName(), "0-first");
    }
  }
  // Back to the order by name, which the expected list for "Documents" is written for.
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("0"), "sortMethod");
  ui::Automation::tap(ui::ViewQuery::text("Documents"));
  ui::Automation::finishAnimations();
  auto documents = top();
  waitForListing(documents);
  EXPECT_EQ(names(documents), (std::vector<std::string>{"0-first", "我的相册", "plan.docx", "readme.txt"}))
      << "elsewhere the folder sorts like any other";
}

TEST_F(BrowserActionsTest, EachFolderKeepsItsOwnViewModeAndTheListDefaultStays) {
  // The common default is stored first, so that the last check can show that no change of a single
  // folder's mode has touched it.
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("0"), "viewMode");
  auto documents = openByTaps({"Alice", "Documents"});
  documents->switchDocumentsViewMode(2);
  ns::RunLoop::main().drain();
  EXPECT_EQ(documents->currentViewMode(), 2);
  // The mode is also written to the folder's entry, which is how a screen made later can find it.
  EXPECT_EQ(documents->parentDoc()->docDetail()->viewMode(), 2);
  EXPECT_TRUE(documents->collectionView()->superview());
  EXPECT_FALSE(documents->tableView()->superview());
  // The refresh header has to move along with the view that is shown, or pulling down in the grid
  // would have no header.
  EXPECT_EQ(documents->refreshHeader()->superview().get(), documents->collectionView().get());
  ui::Automation::tap(documents->backButton());
  ui::Automation::finishAnimations();
  ui::Automation::tap(ui::ViewQuery::text("Documents"));
  ui::Automation::finishAnimations();
  auto again = top();
  // This is a new screen object, so its mode can only come from what was stored and not from the
  // old screen.
  ASSERT_NE(again, documents);
  waitForListing(again);
  EXPECT_EQ(again->currentViewMode(), 2) << "the folder opens in its own mode";
  EXPECT_TRUE(again->collectionView()->superview());
  ui::Automation::tap(again->backButton());
  ui::Automation::finishAnimations();
  ui::Automation::tap(ui::ViewQuery::text("Photos"));
  ui::Automation::finishAnimations();
  auto photos = top();
  waitForListing(photos);
  // Both 0 and 1 stand for the list, so either value is accepted here.
  EXPECT_LE(photos->currentViewMode(), 1) << "another folder keeps its list";
  // Mode 0 shows the list and is stored as 1.
  again->changeCurrentViewFormMode_isRefresh(0, true);
  ns::RunLoop::main().drain();
  EXPECT_EQ(again->currentViewMode(), 1);
  EXPECT_EQ(again->parentDoc()->docDetail()->viewMode(), 1);
  EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey("viewMode"), std::optional<std::string>("0"));
}

// ---------------------------------------------------------------- search field and back swipe

TEST_F(BrowserActionsTest, TheSearchFieldOpensTheSearchForThisFolderButNotInTheMode) {
  // The field's delegate method is asked directly while the mode is on, and a real tap follows
  // once the mode has been cancelled.
  auto alice = openByTaps({"Alice"});
  ui::Automation::tap(alice->selectMenuButton());
  EXPECT_FALSE(alice->textFieldShouldBeginEditing(*alice->searchTableBar()));
  EXPECT_EQ(top(), alice);
  ui::Automation::tap(alice->listCancelButton());
  ui::Automation::tap(alice->searchTableBar());
  ui::Automation::finishAnimations();
  auto search = std::dynamic_pointer_cast<PXDCategorySearchViewController>(tab->topViewController());
  ASSERT_TRUE(search);
  // The search must be given this screen's own folder, so it starts from where the user is.
  EXPECT_EQ(search->parentDoc(), alice->parentDoc());
  // The field only opens the search screen and must not keep the keyboard focus itself.
  EXPECT_FALSE(alice->searchTableBar()->isFirstResponder());
}

TEST_F(BrowserActionsTest, TheBackSwipeStartsOnlyAboveTheFirstScreen) {
  auto root = openTopLevel();
  waitForListing(root);
  // One recogniser belongs to the navigation controller and serves both screens, so the differing
  // answers come from the screens themselves.
  auto& swipe = *tab->interactivePopGestureRecognizer();
  EXPECT_FALSE(root->gestureRecognizerShouldBegin(swipe));
  ui::Automation::tap(ui::ViewQuery::text("Alice"));
  ui::Automation::finishAnimations();
  auto alice = top();
  // Guards the last check: without a second screen on the stack the root would be asked again.
  ASSERT_NE(alice, root);
  EXPECT_TRUE(alice->gestureRecognizerShouldBegin(swipe));
}

}  // namespace
}  // namespace browsertest
