// A level as a list or a grid, kept in the library's record; taps on entries
// that cannot be opened; the long press that starts multi-selection in the
// grid; the search screen's network view and its footer.
#include "common/views/PXDCustomToolBar.h"
#include "common/views/PXDFileTitleButton.h"
#include "platform/uikit/Label.h"
#include "tests/PXDController/recycle/RecycleScreenFixture.h"

namespace recycletest {
namespace {

// Checks how a level looks and reacts as a list and as a grid, and how the search screen treats
// failures and pages. Mode 2 is the grid; 1 is the list, which is also what a level in mode 0
// shows. Switching swaps the table and the collection view in the hierarchy and writes the mode to
// the parent record, from which a later screen for the same library takes it. The search tests
// build their screen directly from that record and call refreshData themselves instead of typing.
class RecycleViewModeTest : public RecycleScreenFixture {};

TEST_F(RecycleViewModeTest, TheGridIsKeptInTheLibrarysRecordAndComesBackWithTheLevel) {
  binOfFiles(2);
  auto screen = openLibrary();
  // A library without a stored mode starts at 0 and shows the table.
  EXPECT_EQ(screen->currentViewMode(), 0);
  EXPECT_TRUE(screen->tableView()->superview());
  screen->switchDocumentsViewMode(2);
  idle();
  EXPECT_TRUE(screen->collectionView()->superview());
  EXPECT_FALSE(screen->tableView()->superview());
  EXPECT_EQ(screen->docRecycleParent()->viewMode(), std::optional<std::int64_t>(2));
  EXPECT_EQ(screen->collectionView()->numberOfItemsInSection(0), 2);
  // Both views share one footer object, so a switch has to hand it over to the view now shown.
  EXPECT_EQ(kit::refreshFooter(*screen->collectionView()), screen->refreshFooter()) << "the footer moves along";
  // The level opened again shows the grid.
  stack->popViewControllerAnimated(false);
  idle();
  ui::Automation::tap(ui::ViewQuery::text("Alice"));
  ui::Automation::finishAnimations();
  idle();
  auto again = top();
  // Popping and tapping produce a new controller, so its grid can only come from the stored mode
  // and not from the old screen's state.
  ASSERT_NE(again, screen);
  EXPECT_EQ(again->currentViewMode(), 2);
  EXPECT_TRUE(again->collectionView()->superview());
  again->switchDocumentsViewMode(1);
  idle();
  EXPECT_TRUE(again->tableView()->superview());
  EXPECT_EQ(again->docRecycleParent()->viewMode(), std::optional<std::int64_t>(1));
}

TEST_F(RecycleViewModeTest, AnEmptyGridHasOnePlaceholderAndTheLastRetentionFailureIsShownAgainAfterASwitch) {
  auto screen = openLibrary();
  // Going offline takes both steps: the device's network and the flag the store keeps about it.
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  store->setSIsAvailableNetwork(false);
  screen->refreshData();
  idle();
  ASSERT_TRUE(screen->failError());
  screen->switchDocumentsViewMode(2);
  idle();
  // An empty bin still gives the grid one item, so item {0, 0} does not imply an entry; code that
  // indexes the entries by item has to allow for that.
  EXPECT_EQ(screen->collectionView()->numberOfItemsInSection(0), 1);
  ASSERT_TRUE(screen->emptyView());
  EXPECT_EQ(screen->emptyView()->superview().get(), screen->collectionView().get());
  EXPECT_TRUE(shows("回收站为空")) << "the view keeps its first text between failures";
  // The empty view lies over the placeholder: a finger there touches it and
  // nothing happens; the placeholder itself, chosen, only deselects.
  auto cell = screen->collectionView()->cellForItemAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  auto cover = ui::Automation::coveringView(cell);
  ASSERT_TRUE(cover);
  EXPECT_TRUE(cover->isDescendantOfView(screen->emptyView().get()));
  ui::Automation::tap(cover);
  idle();
  EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty());
  // The delegate method is called directly because the covering view would take a tap.
  screen->collectionView_didSelectItemAtIndexPath(*screen->collectionView(), {0, 0});
  idle();
  EXPECT_TRUE(ui::ListAutomation::alertButtonTitles().empty()) << "the placeholder only deselects";
}

TEST_F(RecycleViewModeTest, ATapOnAnEntryOffersToRestoreExactlyThatEntryInTheListAndInTheGrid) {
  // The list's round comes first: the grid mode is kept in the library's record, so after a grid
  // round the level would open as a grid again.
  for (bool grid : {false, true}) {
    SCOPED_TRACE(grid);
    binOfFiles(2);
    auto screen = openLibrary();
    if (grid) {
      screen->switchDocumentsViewMode(2);
      idle();
    }
    server().vlsp().clearRequests();
    // The second entry is used, so a handler that always took the first would fail here. Its id is
    // read before the restore changes the list.
    const std::string tapped = screen->fetchedResultsArray()[1]->docID().value_or("");
    if (grid)
      ui::ListAutomation::selectItem(screen->collectionView(), {0, 1});
    else
      ui::ListAutomation::selectRow(screen->tableView(), {0, 1});
    idle();
    EXPECT_TRUE(shows("回收站内的文件无法打开，请还原后再试"));
    ui::ListAutomation::pickAlertButton("还原");
    idle();
    auto restores = sent("/recycle", "restore");
    ASSERT_EQ(restores.size(), 1u);
    EXPECT_EQ(restores[0].json["docid"].stringValue(), tapped);
    // Whatever the restore left in the bin is purged, so the next round does not list it.
    for (const auto& r : org().recycledIn(library())) org().purge(r.entry.docid);
  }
}

TEST_F(RecycleViewModeTest, ALongPressOnAGridItemStartsMultiSelectionWithIt) {
  binOfFiles(2);
  auto screen = openLibrary();
  screen->switchDocumentsViewMode(2);
  idle();
  auto cell = screen->collectionView()->cellForItemAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  ui::Automation::longPress(cell);
  idle();
  EXPECT_TRUE(screen->isMultiSelectMode());
  // The pressed item is already selected when the mode starts, which is why the title counts one
  // file at once.
  EXPECT_EQ(screen->selectedIndexPathArray(), (std::vector<ui::IndexPath>{{0, 1}}));
  EXPECT_EQ(barTitle(screen), "已选择1个文件");
  ASSERT_TRUE(screen->myToolBar());
  EXPECT_FALSE(screen->myToolBar()->isHidden());
  screen->cancelButtonItemTapped(nullptr);
  EXPECT_FALSE(screen->isMultiSelectMode());
  // Cancelling hides the toolbar but keeps the object, unlike a screen that never entered the mode
  // and has none.
  EXPECT_TRUE(screen->myToolBar()->isHidden());
}

TEST_F(RecycleViewModeTest, TheTitleButtonsMenuSortsByNameAndSwitchesToTheGrid) {
  binOfFiles(2);
  auto screen = openLibrary();
  // Opening the level has sent listings already; with the log cleared, the single one found below
  // is the reload for the new order.
  server().vlsp().clearRequests();
  auto title = screen->navigationBar()->titleBtnView();
  ASSERT_TRUE(title);
  ui::Automation::tap(title->actionBtn());
  ui::Automation::finishAnimations();
  ASSERT_TRUE(PXDpullDownNavView::sharedManger()->isNotDismiss());
  ui::Automation::tap(ui::ViewQuery::text("按文件名称排序"));
  ui::Automation::finishAnimations();
  idle();
  ASSERT_EQ(sent("/recycle", "list").size(), 1u);
  EXPECT_EQ(sent("/recycle", "list")[0].json["by"].stringValue(), "name");
  EXPECT_EQ(sent("/recycle", "list")[0].json["sort"].stringValue(), "asc");
  // The chosen order is also stored outside the screen, where it can be read without a controller.
  EXPECT_EQ(PXDData::getRecycleSortWayFromNative(), "name");
  ui::Automation::tap(screen->navigationBar()->titleBtnView()->actionBtn());
  ui::Automation::finishAnimations();
  ui::Automation::tap(ui::ViewQuery::text("缩略图视图"));
  ui::Automation::finishAnimations();
  idle();
  EXPECT_EQ(screen->currentViewMode(), 2);
  // Picking an entry closes the menu by itself.
  EXPECT_FALSE(PXDpullDownNavView::sharedManger()->isNotDismiss());
}

TEST_F(RecycleViewModeTest, MultiSelectModeNeedsLoadedEntries) {
  // No files were put in the bin, so there is nothing to select and the request for the mode is
  // ignored.
  auto screen = openLibrary();
  screen->multiSelectButtonItemTapped(nullptr);
  EXPECT_FALSE(screen->isMultiSelectMode());
  EXPECT_FALSE(screen->myToolBar());
}

// ---- the search screen's refresh

class RecycleSearchRefreshTest : public RecycleScreenFixture {};

TEST_F(RecycleSearchRefreshTest, ANetworkFailureWithoutHitsShowsTheNetworkViewUntilHitsArrive) {
  binOfFiles(2);
  openLibrary();
  // The record of the level on top tells the search which library it belongs to, as no tap on the
  // field passes it on here.
  auto search = PXDRecycleSearchController::initWithDocRecycleParent_recycleStrategy(top()->docRecycleParent(), {});
  stack->pushViewController_animated(search, false);
  idle();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  store->setSIsAvailableNetwork(false);
  search->refreshData();
  idle();
  ASSERT_TRUE(search->emptyView());
  EXPECT_EQ(search->emptyView()->superview().get(), search->tableView().get());
  EXPECT_TRUE(shows("网络连接失败"));
  EXPECT_FALSE(overlayShows(search->view()));
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  store->setSIsAvailableNetwork(true);
  search->refreshData();
  idle();
  // The field is empty, yet refreshData lists the bin: both files come back.
  EXPECT_EQ(search->searchResult().size(), 2u);
  // The network view is detached rather than destroyed, so emptyView is still set.
  EXPECT_FALSE(search->emptyView()->superview()) << "the hits are not hidden behind it";
}

TEST_F(RecycleSearchRefreshTest, FullPagesBringTheFooterAndAFooterWithNoPageExpectedStopsAtOnce) {
  binOfFiles(25);
  openLibrary();
  auto search = PXDRecycleSearchController::initWithDocRecycleParent_recycleStrategy(top()->docRecycleParent(), {});
  stack->pushViewController_animated(search, false);
  idle();
  server().vlsp().clearRequests();
  search->refreshData();
  idle();
  // With 25 files, the first page brings 20. A full page means more may follow, so hasMore is set
  // and the footer appears.
  EXPECT_EQ(search->searchResult().size(), 20u);
  ASSERT_TRUE(search->hasMore());
  EXPECT_EQ(search->refreshFooter()->superview().get(), search->tableView().get());
  kit::pullUp(search->tableView(), 1);
  idle();
  EXPECT_EQ(starts(), (std::vector<std::int64_t>{0, 20}));
  EXPECT_EQ(search->searchResult().size(), 25u);
  // The second page starts at 20 and brings the last 5. That is short of 20, so the footer goes,
  // and pageStart stays at 20 instead of moving on to 25.
  EXPECT_EQ(search->pageStart(), 20) << "the start of the page last asked";
  EXPECT_FALSE(search->refreshFooter()->superview());
  // Called with no further page expected, it sends nothing, so the count of listings stays at 2,
  // and the footer must not be left spinning.
  search->loadMoreData();
  idle();
  EXPECT_EQ(starts().size(), 2u);
  EXPECT_FALSE(search->refreshFooter()->isRefreshing());
}

}  // namespace
}  // namespace recycletest
