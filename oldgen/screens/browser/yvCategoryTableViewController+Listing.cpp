// The old browser's listing: the shared flow carried out with the old store
// and requests; the end of every listing and the no-network view.
#include <algorithm>

#include "common/views/PXDNavigationBar.h"
#include "common/browser/FolderListing.h"
#include "common/browser/FolderScreenViews.h"
#include "common/browser/LibraryGroups.h"
#include "common/browser/StoreListingHost.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/browser/KMRefreshHeader.h"
#include "oldgen/screens/browser/KMBrowserTraits.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// The block is queued even when the caller is already on the main thread, so it starts only after
// the work in hand has returned.
void onListingMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }

std::string listingText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

// In seconds. The reload that ends a listing is queued ahead of the scroll, and the wait gives the
// rows time to be laid out before one of them is scrolled to.
constexpr double kScrollDelay = 0.6;

}  // namespace

// The shared flow calls these overrides for whatever depends on the old screen. The class adds no
// fields of its own, because listingHost() builds a new host for every call; state that must last
// from one step to the next belongs on the screen.
class yvCategoryListingHost : public browser::ScreenListingHost<yvCategoryTableViewController, KMBrowserTraits> {
 public:
  using ScreenListingHost::ScreenListingHost;

  // The overlay goes up first and the step is queued behind it. Run inline, a slow step could keep
  // the main thread busy before the overlay was drawn.
  void showLoadingOverlay(std::function<void()> step) override {
    s_->makeHud(listingText("加载中..."));
    onListingMain(std::move(step));
  }
  // A full refresh also renews the flag from which moreButtonItemTapped builds its menu.
  void fullRefreshStarted() override { KMData::sharedInstance()->checkDirozorododuFlag(); }
  // A screen that has no header yet counts as not refreshing.
  bool isHeaderRefreshing() const override { return s_->refreshHeader_ && s_->refreshHeader_->isRefreshing(); }
  void dismissOverlay() override {
    if (s_->hud_) s_->hud_->hide_animated(true);
  }

  void readCachedRows(bool groupsToo) override { s_->fetchRows(groupsToo); }
  void listingSucceeded() override { s_->reloadCurrentViewWithRequestData(); }
};

std::shared_ptr<browser::FolderListingHost> yvCategoryTableViewController::listingHost() {
  return std::make_shared<yvCategoryListingHost>(sharedAs<yvCategoryTableViewController>());
}

// ---------------------------------------------------------------- rows and buttons

void yvCategoryTableViewController::fetchRows(bool groupsToo) {
  // The query is passed as a lambda, so it is built from parentDoc_ when readLevel calls it. It
  // captures by reference and must not be kept beyond this call.
  rows_.readLevel(
      [&] {
        return KMData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation({}, std::nullopt,
                                                                                                   parentDoc_);
      },
      isTopMostFloor_, groupsToo, topMostFloorGroupMessageArray_);
  // Reading replaces the rows, so the pinned order has to be put back after every read below the
  // top floor.
  if (!isTopMostFloor_) changeSortWhenAutoSaveOpen();
}

// The helper's result is not used: the order changes in place in rows_.entries, and a row index
// taken before this call may mean another entry after it.
void yvCategoryTableViewController::changeSortWhenAutoSaveOpen() {
  browser::pinAlbumFolderFirst(rows_.entries, rootFolderType_, parentDoc_);
}

// The whole list is replaced, so passing false also takes away a more button shown earlier.
void yvCategoryTableViewController::setRightItems(bool withMoreButton) {
  if (!navigationbar_) return;
  std::vector<std::shared_ptr<ui::View>> items{selectMenuButton_};
  if (withMoreButton) items.push_back(listMenuButton_);
  navigationbar_->setRightBarButtonItems(items);
}

void yvCategoryTableViewController::clearRightItems() {
  if (navigationbar_) navigationbar_->setRightBarButtonItems({});
}

// The view only leaves its parent and stays in emptyView_, where getEmptyView finds it for the
// next time.
void yvCategoryTableViewController::clearNetworkPage() {
  noNetwork_ = false;
  if (emptyView_) emptyView_->removeFromSuperview();
}

// The screen keeps one overlay at a time: an earlier one is hidden without animation before hud_
// takes the new one. It works on views directly, so it must run on the main thread.
std::shared_ptr<kit::ProgressHUD> yvCategoryTableViewController::makeHud(const std::string& text) {
  if (hud_) hud_->hide_animated(false);
  hud_ = kit::ProgressHUD::showHUDAddedTo_animated(view(), true);
  hud_->label()->setText(text);
  hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(sharedAs<yvCategoryTableViewController>()));
  return hud_;
}

// Removes the overlay passed in and not hud_, because makeHud may already have put a newer one
// there when the old one reports that it is hidden.
void yvCategoryTableViewController::hudWasHidden(kit::ProgressHUD& hud) { hud.removeFromSuperview(); }

// ---------------------------------------------------------------- refresh

void yvCategoryTableViewController::refreshTriggered(const std::shared_ptr<ns::Object>&) {
  browser::FolderListing::refreshTriggered(listingHost());
}

// The sender is ignored, which lets createFolderNamed call this with nullptr.
void yvCategoryTableViewController::downRefreshTriggered(const std::shared_ptr<ns::Object>&) {
  browser::FolderListing::downRefreshTriggered(listingHost());
}

void yvCategoryTableViewController::refreshCurrentPath() { browser::FolderListing::refreshCurrentPath(listingHost()); }

void yvCategoryTableViewController::downRefresh() { browser::FolderListing::downRefresh(listingHost()); }

// Differs from downRefresh only in the flag; the move and copy host calls it through
// refreshFromServer.
void yvCategoryTableViewController::downRefreshAfterMoveOrCopy() {
  browser::FolderListing::downRefresh(listingHost(), true);
}

void yvCategoryTableViewController::getFakeCategoryEntryRequest(bool isPullDown) {
  browser::FolderListing::getFakeCategoryEntryRequest(listingHost(), isPullDown);
}

void yvCategoryTableViewController::listRequest(bool isPullDown) {
  browser::FolderListing::listRequest(listingHost(), isPullDown);
}

void yvCategoryTableViewController::addNetWorkExceptionNotice(const ns::ErrorPtr& error) {
  browser::FolderListing::addNetWorkExceptionNotice(listingHost(), error);
}

// ---------------------------------------------------------------- the end of a listing

void yvCategoryTableViewController::reloadCurrentViewWithRequestData() {
  if (hud_) hud_->hide_animated(true);
  isEnterNewFolder_ = false;
  if (refreshHeader_ && refreshHeader_->isRefreshing()) refreshHeader_->endRefreshing();
  auto self = sharedAs<yvCategoryTableViewController>();
  // The block holds the screen strongly, so the reload still runs if the screen is closed in the
  // meantime.
  onListingMain([self] {
    // Opens the chosen groups once, before the reload draws them. While the group list is empty
    // isFirstLoad_ stays true, so a later listing that brings groups still opens them; once it is
    // false, refreshes add no second copies.
    if (self->isTopMostFloor_ && self->isFirstLoad_ && !self->topMostFloorGroupMessageArray_.empty()) {
      for (const ns::Dictionary& group : self->topMostFloorGroupMessageArray_)
        if (LibraryGroups::opensOnFirstListing(group)) self->stretchGorupArray_.push_back(group);
      self->isFirstLoad_ = false;
    }
    self->reloadDataCurrentViewWithStorageMode(true);
    // Set only once the new rows are handed to the view; markListingStale sets it back to false.
    self->isNotRefresh_ = true;
  });
  if (!internalFileDocID_) return;
  // Held weakly, so the pending scroll does not keep a closed screen alive.
  std::weak_ptr<yvCategoryTableViewController> weak = self;
  ns::DispatchQueue::main()->after(kScrollDelay, [weak] {
    auto screen = weak.lock();
    // Checked again because the screen or the searched file may have gone during the delay.
    if (!screen || !screen->internalFileDocID_) return;
    // The list has one section here, so row 7 becomes IndexPath(0, 7). If the file is not among
    // the rows, an index path found earlier stays and is used below.
    if (auto row = screen->rows_.rowOfDocID(*screen->internalFileDocID_))
      screen->searchedFileIndexPath_ = ui::IndexPath(0, *row);
    if (!screen->searchedFileIndexPath_) return;
    if (screen->currentViewMode_ == 0)
      screen->tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(*screen->searchedFileIndexPath_,
                                                                           ui::TableViewScrollPosition::Middle, true);
    else
      screen->collectionView_->scrollToItemAtIndexPath_atScrollPosition_animated(
          *screen->searchedFileIndexPath_, ui::CollectionViewScrollPosition::CenteredVertically, true);
  });
}

void yvCategoryTableViewController::reloadDataCurrentViewWithStorageMode(bool storageMode) {
  // With storageMode the saved setting decides: 0, which is also what a missing key reads as,
  // gives the table, and 1 gives the grid. Otherwise the screen's own isGridMode() decides.
  const bool grid = storageMode ? ns::UserDefaults::standardUserDefaults()->integerForKey("viewMode") != 0 : isGridMode();
  if (grid)
    collectionView_->reloadData();
  else
    tableView_->reloadData();
}

void yvCategoryTableViewController::reloadDataWithoutNet() {
  // The rows must be read again before the reload, since the view draws from them.
  fetchRows(false);
  if (isGridMode())
    collectionView_->reloadData();
  else
    tableView_->reloadData();
}

void yvCategoryTableViewController::getEmptyView(const std::string& key) {
  noNetwork_ = true;
  // Built on the first call only, and the key is read only then; later calls put the same view up
  // again. Both casts below are needed because the two branches must share one pointer type.
  if (!emptyView_) emptyView_ = browser::makeEmptyView(view()->bounds(), listingText(key));
  (isGridMode() ? std::static_pointer_cast<ui::View>(collectionView_) : std::static_pointer_cast<ui::View>(tableView_))
      ->addSubview(emptyView_);
}
