// The old browser's multi-select mode on a phone and on a pad: its bars and
// tool bar in and out of the documents tab, the counting title, select all
// and none behind their 0.6-s guard (the top level's list and grid apart),
// the panel "更多操作..." opens for the selection, and the end of the mode
// by a listing.
#include <algorithm>

#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDNavigationBar.h"
#include "common/browser/BrowserEntries.h"
#include "common/errors/TextPlaceholders.h"
#include "oldgen/screens/panels/fileFunctionView.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableView.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"

namespace oldbrowsertest {
namespace {

using Items = std::vector<std::shared_ptr<ui::View>>;

// The bool parameter is the device: true runs the test on a pad, false on a phone. Every TEST_P
// here therefore runs twice, and an expectation that differs between the two asks GetParam().
class OldMultiSelectTest : public OldBrowserFixture, public testing::WithParamInterface<bool> {
 protected:
  // The pad is switched on after the common set-up but before a test calls openInTabs, so the tab
  // bar, the navigation stack and the listing screens are all built for the right device.
  void SetUp() override {
    OldBrowserFixture::SetUp();
    if (GetParam()) viewtest::usePad();
  }
  // Expected texts are looked up through the store by key, so the comparisons hold for whatever
  // wording the loaded string table gives.
  std::string text(std::string_view key) { return store->getLocalizableStringForKey_withTable(key); }
  // The number goes into the looked-up text as a string in place of its placeholder: counted(2) is
  // the text of "已选择%ld个文件" with "2" for %ld.
  std::string counted(std::size_t n) { return fillTextPlaceholders(text("已选择%ld个文件"), {std::to_string(n)}); }

  // The level the named taps reach, on a tab of a tab bar, listed.
  std::shared_ptr<yvCategoryTableViewController> openInTabs(const std::vector<std::string>& names,
                                                            const std::string& handleType = "normalDocument") {
    // A real tab bar controller is the window's root because the tests check that entering the
    // mode hides its tab bar and leaving shows it. It is kept in the fixture member for those
    // checks.
    tabs = std::make_shared<ui::TabBarController>();
    tab = std::make_shared<MainNavigationController>();
    // An empty controller lies at the bottom of the stack, so the listing is pushed on top of
    // something instead of being the root itself.
    tab->setViewControllers({std::make_shared<ui::ViewController>()});
    tabs->setViewControllers({tab});
    showWindow(tabs);
    // The handle type tells the documents tab from other uses of the screen: the default
    // "normalDocument" keeps the list's frame in the mode, while "searchDocument" makes the list
    // change its height.
    tab->pushFolder_Animated_WithType_withHandleType_withInternalFile(
        std::make_shared<RouterRecord>(virtualRootOfType(context, 1)), false, 1, handleType, std::nullopt);
    ui::Automation::settle();
    auto screen = top();
    waitForListing(screen);
    // Each tap pushes another level, so the top screen has to be fetched again after the animation
    // and its listing awaited before the next name can be found. {"Alice", "Documents"} returns
    // the screen of Documents; an empty list returns the top level itself.
    for (const std::string& name : names) {
      ui::Automation::tap(ui::ViewQuery::text(name));
      ui::Automation::finishAnimations();
      screen = top();
      waitForListing(screen);
    }
    return screen;
  }
  // Three things must hold: the bar exists, it is not hidden, and it hangs directly in this
  // screen's view. A screen that has not built its bar gives null, which counts as not showing.
  static bool toolBarShows(const std::shared_ptr<yvCategoryTableViewController>& screen) {
    auto bar = screen->myToolBar();
    return bar && !bar->isHidden() && bar->superview() == screen->view();
  }
  // The label the bar's title view holds.
  static std::string titleShown(const std::shared_ptr<yvCategoryTableViewController>& screen) {
    // Only direct subviews of the title view are searched and the first label wins. Without a
    // title view or a label the result is an empty string, which no expected title equals.
    auto container = screen->navigationbar()->titleView();
    for (const auto& v : container ? container->subviews() : std::vector<std::shared_ptr<ui::View>>{})
      if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) return label->text();
    return {};
  }
  // Every row the list shows, section by section.
  static std::vector<ui::IndexPath> shownRows(ui::TableView& table) {
    // The paths come from the table's own counts, so rows of a folded group are left out although
    // the fetched results still hold them. The order is by section and then by row, the order the
    // selection is compared in.
    std::vector<ui::IndexPath> paths;
    for (std::int64_t s = 0; s < table.numberOfSections(); ++s)
      for (std::int64_t r = 0; r < table.numberOfRowsInSection(s); ++r) paths.emplace_back(s, r);
    return paths;
  }

  // Set by openInTabs and null before it, so a test has to open a level before it looks at the tab
  // bar.
  std::shared_ptr<ui::TabBarController> tabs;
};

// Goes through the mode by its real buttons: in by the select button, out by the cancel button,
// with bars, title, tool bar and selection checked on both sides.
TEST_P(OldMultiSelectTest, TheButtonEntersTheModeAndCancelLeavesItOnTheDocumentsTab) {
  auto documents = openInTabs({"Alice", "Documents"});
  ASSERT_EQ(names(documents), (std::vector<std::string>{"plan.docx", "readme.txt"}));
  // Taken before the mode starts, since it is the reference for the check that the list does not
  // move on this tab.
  const ui::Rect listFrame = documents->tableView()->frame();
  ui::Automation::tap(documents->selectMenuButton());
  ui::Automation::settle();

  ASSERT_TRUE(documents->isMultiSelectMode());
  EXPECT_TRUE(documents->tableView()->isEditing());
  // In the mode the right side holds the cancel button alone; the select and list menu buttons
  // that stood there return when the mode ends.
  EXPECT_EQ(documents->navigationbar()->rightBarButtonItems(), Items{documents->listCancelButton()});
  EXPECT_EQ(documents->navigationbar()->leftBarButtonItems(), Items{documents->selectAllButton()});
  EXPECT_TRUE(tabs->tabBar()->isHidden());
  EXPECT_EQ(documents->tableView()->frame(), listFrame) << "the documents tab keeps the list's frame";
  ASSERT_TRUE(toolBarShows(documents));
  EXPECT_DOUBLE_EQ(documents->myToolBar()->frame().width(), documents->view()->frame().width());
  auto more = documents->moreButton();
  ASSERT_TRUE(more);
  EXPECT_EQ(more->titleForState(ui::ControlState::Normal), text("更多操作..."));
  // The button has a fixed width of 281 on the pad; on the phone it is 375 - 40 = 335.
  EXPECT_DOUBLE_EQ(more->frame().width(), GetParam() ? 281 : 375 - 40);
  EXPECT_FALSE(more->isEnabled()) << "nothing selected yet";
  EXPECT_EQ(documents->title(), text("选择文件"));
  EXPECT_EQ(titleShown(documents), text("选择文件"));

  // The selection is written straight into the screen here, without a tap on a row.
  // setNavigationTitle has to follow, because the new count and the enabled state of the button
  // are checked only after it has run.
  documents->setSelectedIndexPath({{0, 1}});
  documents->setNavigationTitle();
  EXPECT_EQ(documents->title(), counted(1));
  EXPECT_EQ(titleShown(documents), counted(1));
  EXPECT_TRUE(more->isEnabled());

  // Leaving by this button empties the selection. Leaving through a new listing keeps it, as the
  // last test of this suite shows, so the two ways out must not be merged without care.
  ui::Automation::tap(documents->listCancelButton());
  ui::Automation::settle();
  EXPECT_FALSE(documents->isMultiSelectMode());
  EXPECT_TRUE(documents->selectedIndexPath().empty());
  EXPECT_FALSE(documents->tableView()->isEditing());
  EXPECT_EQ(documents->navigationbar()->rightBarButtonItems(),
            (Items{documents->selectMenuButton(), documents->listMenuButton()}));
  EXPECT_EQ(documents->navigationbar()->leftBarButtonItems(), Items{documents->backButton()});
  EXPECT_FALSE(tabs->tabBar()->isHidden()) << "the tab bar comes back";
  EXPECT_FALSE(toolBarShows(documents));
  EXPECT_EQ(documents->title(), "Documents");
}

// Opened as "searchDocument", the list gives up the height of the tool bar while the mode lasts.
// The mode is switched by the setter and the frames are read at once, so the layout must be done
// within the setter.
TEST_P(OldMultiSelectTest, OffTheDocumentsTabTheListMakesRoomForTheToolBarAndGetsItBack) {
  auto documents = openInTabs({"Alice", "Documents"}, "searchDocument");
  const double statusBar = ui::Application::sharedApplication().statusBarFrame().height();
  // The expected bar height follows the status bar: a height of 20 gives 49, while anything above
  // 20, say 44, gives 83.
  const double toolBar = statusBar > 20 ? 83 : 49;
  // The list starts below the status bar and the navigation bar's content, and its top stays there
  // in the mode; only the bottom edge moves.
  const double top = statusBar + NavigationBarCore::kContentHeight;
  documents->setIsMultiSelectMode(true);
  ASSERT_TRUE(documents->isMultiSelectMode());
  const ui::Rect in = documents->tableView()->frame();
  EXPECT_DOUBLE_EQ(in.origin.y, top);
  // On the pad the list is expected to be exactly 321 wide, whatever the view's width; on the
  // phone it fills the view.
  EXPECT_DOUBLE_EQ(in.width(), GetParam() ? 321 : documents->view()->frame().width());
  EXPECT_DOUBLE_EQ(in.height(), documents->view()->frame().height() - top - toolBar);
  // Leaving gives back exactly what was taken: the height grows by the tool bar's 49 or 83 and
  // reaches the bottom of the view again.
  documents->setIsMultiSelectMode(false);
  EXPECT_DOUBLE_EQ(documents->tableView()->frame().height(), documents->view()->frame().height() - top);
  EXPECT_GT(documents->tableView()->frame().height(), in.height());
}

// With nothing to select, the select button must change nothing. The folder is created before the
// screens open, so that Alice's listing already has it to tap.
TEST_P(OldMultiSelectTest, AnEmptyFolderStaysOutOfTheMode) {
  org().addFolder(docid("Alice"), "Empty", org().userByAccount("alice")->id);
  auto empty = openInTabs({"Alice", "Empty"});
  ASSERT_TRUE(empty->fetchedResultsArray().isEmpty());
  // The items are copied before the tap, so the later comparison shows that the bar kept the same
  // button objects in the same order.
  const Items right = empty->navigationbar()->rightBarButtonItems();
  ui::Automation::tap(empty->selectMenuButton());
  ui::Automation::settle();
  EXPECT_FALSE(empty->isMultiSelectMode());
  // The bar is expected to be null, not merely hidden: the refused tap must stop before the tool
  // bar is built.
  EXPECT_FALSE(empty->myToolBar());
  EXPECT_EQ(empty->navigationbar()->rightBarButtonItems(), right);
  EXPECT_FALSE(tabs->tabBar()->isHidden());
}

// The two buttons replace each other in the same place, so a quick double tap would select
// everything and clear it again. The test drives the clock by hand to both sides of the guard.
TEST_P(OldMultiSelectTest, SelectAllAndNoneTakeTurnsBehindTheirGuard) {
  auto documents = openInTabs({"Alice", "Documents"});
  documents->setIsMultiSelectMode(true);
  ui::Automation::tap(documents->selectAllButton());
  ui::Automation::settle();
  // Read from the table and not written out, this also fixes the order: the selection must list
  // the rows section by section.
  const std::vector<ui::IndexPath> all = shownRows(*documents->tableView());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(documents->selectedIndexPath(), all);
  // The screen's own list of paths and the table's selected rows are separate states, and select
  // all has to fill both.
  EXPECT_EQ(documents->tableView()->indexPathsForSelectedRows().size(), 2u);
  EXPECT_EQ(documents->navigationbar()->leftBarButtonItems(), Items{documents->selectAllNoButton()});
  EXPECT_EQ(documents->title(), counted(2));
  EXPECT_TRUE(documents->moreButton()->isEnabled());

  // Within 0.6 s the other button does nothing.
  ns::Clock::advance(0.5);
  // Moving the clock does not by itself run what has become due; draining the main loop does. At
  // 0.5 s the guard must still hold, so the tap that follows leaves selection and title as they
  // were.
  ns::RunLoop::main().drain();
  ui::Automation::tap(documents->selectAllNoButton());
  EXPECT_EQ(documents->selectedIndexPath(), all);
  EXPECT_EQ(documents->title(), counted(2));

  // 0.5 + 0.1 reaches the 0.6 s of the guard, and the same tap now counts: the selection, the
  // table's marks and the count all go, and the select-all button returns.
  ns::Clock::advance(0.1);
  ns::RunLoop::main().drain();
  ui::Automation::tap(documents->selectAllNoButton());
  ui::Automation::settle();
  EXPECT_TRUE(documents->selectedIndexPath().empty());
  EXPECT_TRUE(documents->tableView()->indexPathsForSelectedRows().empty());
  EXPECT_EQ(documents->navigationbar()->leftBarButtonItems(), Items{documents->selectAllButton()});
  EXPECT_EQ(documents->title(), text("选择文件"));
  EXPECT_FALSE(documents->moreButton()->isEnabled());
}

// At the top level the list selects what its unfolded groups show, the grid
// every library, folded groups too.
TEST_P(OldMultiSelectTest, SelectAllAtTheTopLevelListVersusGrid) {
  // The list round comes first because the grid setting, once written, is not taken back inside
  // the loop.
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid" : "list");
    // The setting is written before openInTabs, so the new top level is built with it and starts
    // as a grid.
    if (grid) ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("1"), "viewMode");
    auto roots = openInTabs({});
    ASSERT_TRUE(roots->isTopMostFloor());
    const auto& rows = roots->fetchedResultsArray();
    std::vector<ui::IndexPath> every;
    // Groups start at section 1 of the index paths: row 0 of group 0 is (1, 0), and row 2 of group
    // 1 is (2, 2). Section 0 belongs to no group.
    for (std::size_t g = 0; g < rows.groups.size(); ++g)
      for (std::size_t r = 0; r < rows.groups[g].size(); ++r)
        every.emplace_back(static_cast<std::int64_t>(g) + 1, static_cast<std::int64_t>(r));
    const std::vector<ui::IndexPath> shown = shownRows(*roots->tableView());
    // A precondition of the whole test. If every group were unfolded, both lists would be equal
    // and the two rounds could not tell the list's rule from the grid's.
    ASSERT_LT(shown.size(), every.size()) << "a folded group holds libraries";
    roots->setIsMultiSelectMode(true);
    ASSERT_TRUE(roots->isMultiSelectMode());
    // The handler is called directly with no sender, so it must not depend on the button that
    // normally calls it.
    roots->selectAllButtonItemTapped(nullptr);
    ns::RunLoop::main().drain();
    if (grid) {
      // The grid has to allow several selected cells at once only during the mode; after the
      // cancel this is checked to be off again.
      EXPECT_TRUE(roots->collectionView()->allowsMultipleSelection());
      EXPECT_EQ(roots->selectedIndexPath(), every);
    } else {
      EXPECT_EQ(roots->selectedIndexPath(), shown);
    }
    // The title counts the selection itself, so in the grid it includes libraries of folded groups
    // that the list would not show.
    EXPECT_EQ(roots->title(), counted(roots->selectedIndexPath().size()));
    roots->cancelButtonItemTapped(nullptr);
    EXPECT_EQ(roots->title(), text("文档"));
    if (grid) {
      EXPECT_FALSE(roots->collectionView()->allowsMultipleSelection());
    }
    // The clock passes the guard started by select all before the next round opens its own screen
    // and uses the button again.
    ns::Clock::advance(0.6);
    ns::RunLoop::main().drain();
  }
}

// The listing fixes the indexes used below: row 0 is the folder Documents and row 3 the file
// notes.txt.
TEST_P(OldMultiSelectTest, MoreOpensThePanelForTheSelection) {
  auto library = openInTabs({"Alice"});
  ASSERT_EQ(names(library), (std::vector<std::string>{"Documents", "Media", "Photos", "notes.txt"}));
  library->setIsMultiSelectMode(true);
  ui::Automation::settle();
  // The panel is one shared object, not one for each screen. Every opening is therefore closed
  // with removeFunctionView, at the end of the test as well.
  auto panel = fileFunctionView::shareManger();

  // One file: that entry with its row, not as a selection.
  library->setSelectedIndexPath({{0, 3}});
  library->setNavigationTitle();
  ui::Automation::tap(library->moreButton());
  ui::Automation::settle();
  auto opened = panel->opening();
  ASSERT_TRUE(opened);
  // A single selected file is handed over as that file: its entry and its list cell are set, while
  // the grid cell and the button stay null and the count is 1.
  EXPECT_EQ(opened->relation, library->fetchedResultsArray().entries[3]);
  EXPECT_EQ(opened->tableCell, library->tableView()->cellForRowAtIndexPath({0, 3}));
  EXPECT_FALSE(opened->collectionCell);
  EXPECT_FALSE(opened->button);
  EXPECT_FALSE(opened->isMutiSelected);
  EXPECT_FALSE(opened->isContainFolders);
  EXPECT_EQ(opened->documentsCount, 1u);
  EXPECT_FALSE(opened->isRoot);
  EXPECT_EQ(opened->rootFolderType, library->rootFolderType());
  // The panel takes no second opening until it has gone.
  panel->removeFunctionView();
  ui::Automation::finishAnimations();

  // A file and a folder: the count, no entry, folders inside.
  library->setSelectedIndexPath({{0, 3}, {0, 0}});
  library->setNavigationTitle();
  EXPECT_EQ(library->title(), counted(2));
  ui::Automation::tap(library->moreButton());
  ui::Automation::settle();
  // The opening has to be fetched again, since the earlier one describes the single file. For two
  // paths the entry and the cell are null and only the flags and the count of 2 describe the
  // selection.
  opened = panel->opening();
  ASSERT_TRUE(opened);
  EXPECT_FALSE(opened->relation);
  EXPECT_FALSE(opened->tableCell);
  EXPECT_TRUE(opened->isMutiSelected);
  EXPECT_TRUE(opened->isContainFolders);
  EXPECT_EQ(opened->documentsCount, 2u);
  panel->removeFunctionView();
}

TEST_P(OldMultiSelectTest, MoreInTheGridHandsTheGridCellOfTheOneSelected) {
  auto library = openInTabs({"Alice"});
  // The grid setting taken over as the screen comes back on top.
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value("1"), "viewMode");
  // The appearance call is made by hand: the screen was built as a list, and it reads the changed
  // setting here. The check on the view mode below makes sure of that before the grid cell is
  // compared.
  library->viewWillAppear(false);
  ui::Automation::settle();
  ASSERT_NE(library->currentViewMode(), 0);
  library->setIsMultiSelectMode(true);
  ui::Automation::settle();
  library->setSelectedIndexPath({{0, 0}});
  library->setNavigationTitle();
  ui::Automation::tap(library->moreButton());
  ui::Automation::settle();
  auto opened = fileFunctionView::shareManger()->opening();
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->relation, library->fetchedResultsArray().entries[0]);
  EXPECT_FALSE(opened->tableCell);
  // In the grid the collection cell takes the place of the table cell, so just one of the two is
  // set for a single entry.
  EXPECT_EQ(opened->collectionCell, library->collectionView()->cellForItemAtIndexPath({0, 0}));
  EXPECT_TRUE(opened->isContainFolders) << "Documents is a folder";
  fileFunctionView::shareManger()->removeFunctionView();
}

// A refresh replaces the rows under the selection, so the arriving listing ends the mode without
// the cancel button: tool bar, tab bar, back button and folder name all return.
TEST_P(OldMultiSelectTest, AListingEndsTheModeAndPutsTheFolderNameBack) {
  auto documents = openInTabs({"Alice", "Documents"});
  documents->setIsMultiSelectMode(true);
  ASSERT_TRUE(toolBarShows(documents));
  documents->setSelectedIndexPath({{0, 1}});
  documents->downRefreshTriggered();
  waitForListing(documents);
  EXPECT_FALSE(documents->isMultiSelectMode());
  // The old path is still there after the mode has ended. That does no harm to the next use
  // because entering clears it, which the last two lines check.
  EXPECT_EQ(documents->selectedIndexPath(), std::vector<ui::IndexPath>{ui::IndexPath(0, 1)})
      << "leaving keeps the selection";
  EXPECT_FALSE(documents->tableView()->isEditing());
  EXPECT_FALSE(toolBarShows(documents));
  EXPECT_FALSE(tabs->tabBar()->isHidden());
  EXPECT_EQ(documents->title(), "Documents");
  EXPECT_EQ(documents->navigationbar()->leftBarButtonItems(), Items{documents->backButton()});
  documents->setIsMultiSelectMode(true);
  EXPECT_TRUE(documents->selectedIndexPath().empty()) << "every way in starts empty";
}

// testing::Bool() yields false and true, and the name function turns them into the suffixes
// "Phone" and "Pad", so a failing run names its device.
INSTANTIATE_TEST_SUITE_P(PhoneAndPad, OldMultiSelectTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Pad" : "Phone"; });

}  // namespace
}  // namespace oldbrowsertest
