// The folder screen's listing: the cached rows first, then the server's
// answer merged into the tree and read back; pull-to-refresh; the end of
// every listing; the network page.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include <algorithm>

#include "PXDController/PXD_DocumentModule/PXDBrowserTraits.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDRefreshHeader.h"
#include "common/browser/FolderListing.h"
#include "common/browser/LibraryGroups.h"
#include "common/browser/StoreListingHost.h"
#include "common/browser/ThumbnailDriver.h"
#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"

namespace {

// Posts even when already on the main thread, so the block runs after the caller has returned and
// never in the middle of it.
void onFolderMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }

}  // namespace

// ---------------------------------------------------------------- kinds, rows and buttons

void PXDCategoryTableViewController::fetchRows(bool groupsToo) {
  // Passes the query as a function, so it is made with the parentDoc_ of the moment when the level
  // is read. The group array handed in is the one reloadCurrentViewWithRequestData later looks
  // through for groups to open.
  rows_.readLevel(
      [&] {
        return PXDData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation({}, std::nullopt,
                                                                                                    parentDoc_);
      },
      isTopMostFloor_, groupsToo, topMostFloorGroupMessageArray_);
}

void PXDCategoryTableViewController::setRightItems(bool withMoreButton) {
  if (!navigationBar_) return;
  // The select button is always first; the list menu button follows only on request.
  std::vector<std::shared_ptr<ui::View>> items{selectMenuButton_};
  if (withMoreButton) items.push_back(listMenuButton_);
  navigationBar_->setRightBarButtonItems(items);
}

void PXDCategoryTableViewController::clearRightItems() {
  if (navigationBar_) navigationBar_->setRightBarButtonItems({});
}

// A screen without a header counts as not refreshing. Callers rely on this: after a true result
// they use refreshHeader_ without checking it.
bool PXDCategoryTableViewController::isRefreshing() const { return refreshHeader_ && refreshHeader_->isRefreshing(); }

void PXDCategoryTableViewController::clearNetworkPage() {
  noNetwork_ = false;
  removeEmptyView();
}

// ---------------------------------------------------------------- refresh

// The shared listing flow carried out with the new store, requests and views.
class PXDCategoryListingHost : public browser::ScreenListingHost<PXDCategoryTableViewController, PXDBrowserTraits> {
 public:
  using ScreenListingHost::ScreenListingHost;

  // The step is posted and not called directly, so the current turn of the main queue can end and
  // the overlay can appear before the work begins.
  void showLoadingOverlay(std::function<void()> step) override {
    s_->makeHud(pxddocument::localized("加载中..."));
    onFolderMain(std::move(step));
  }
  void fullRefreshStarted() override { PXDData::sharedInstance()->checkChaoGiBiaoGe([](bool) {}); }
  bool isHeaderRefreshing() const override { return s_->isRefreshing(); }
  void dismissOverlay() override { s_->hudDismiss(); }

  // The rows are read first and the sort change follows; reloadDataWithoutNet keeps the same
  // order.
  void readCachedRows(bool groupsToo) override {
    s_->fetchRows(groupsToo);
    s_->changeSortWhenAutoSaveOpen();
  }
  // The favourites check ends the listing.
  void listingSucceeded() override {
    // The check takes a list of groups. At the top level the library groups fit as they are; below
    // it the folder's rows are wrapped as one group, so a folder of 5 entries goes in as one group
    // of 5.
    s_->checkFavoriteFileWithArray(s_->rows_.isTopLevel ? s_->rows_.groups
                                                        : std::vector<FolderRows::Entries>{s_->rows_.entries});
  }
};

// Builds a new host for each call, so nothing stored in a host carries over from one listing call
// to the next; lasting state belongs on the screen.
std::shared_ptr<browser::FolderListingHost> PXDCategoryTableViewController::listingHost() {
  return std::make_shared<PXDCategoryListingHost>(sharedAs<PXDCategoryTableViewController>());
}

void PXDCategoryTableViewController::refreshTriggered(const std::shared_ptr<ns::Object>&) {
  browser::FolderListing::refreshTriggered(listingHost());
}

void PXDCategoryTableViewController::refreshCurrentPath() { browser::FolderListing::refreshCurrentPath(listingHost()); }

void PXDCategoryTableViewController::downRefreshTriggered(const std::shared_ptr<ns::Object>&) {
  browser::FolderListing::downRefreshTriggered(listingHost());
}

void PXDCategoryTableViewController::downRefresh() { browser::FolderListing::downRefresh(listingHost()); }

// Differs from downRefresh only in the extra true, which tells the shared flow that a move or copy
// came before.
void PXDCategoryTableViewController::downRefreshAfterMoveOrCopy() {
  browser::FolderListing::downRefresh(listingHost(), true);
}

void PXDCategoryTableViewController::getFakeCategoryEntryRequest(bool isRefresh) {
  browser::FolderListing::getFakeCategoryEntryRequest(listingHost(), isRefresh);
}

void PXDCategoryTableViewController::listRequest(bool isRefresh) {
  browser::FolderListing::listRequest(listingHost(), isRefresh);
}

// ---------------------------------------------------------------- the end of a listing

void PXDCategoryTableViewController::reloadCurrentViewWithRequestData() {
  // Ends a listing. This flag and the header are dealt with at once on the calling thread;
  // everything in the block below waits for its turn on the main queue.
  isEnterNewFolder_ = false;
  if (isRefreshing()) refreshHeader_->endRefreshing();
  auto self = sharedAs<PXDCategoryTableViewController>();
  onFolderMain([self] {
    // Opens the starting groups once. The first-load flag is cleared only when groups have
    // arrived, so a first pass with an empty list does not use up the chance. The groups are added
    // before the reload below, so that reload already finds them.
    if (self->isTopMostFloor_ && self->isFirstLoad_ && !self->topMostFloorGroupMessageArray_.empty()) {
      for (const ns::Dictionary& group : self->topMostFloorGroupMessageArray_)
        if (LibraryGroups::opensOnFirstListing(group)) self->stretchGorupArray_.push_back(group);
      self->isFirstLoad_ = false;
    }
    self->reloadDataCurrentViewWithStorageMode(true);
    self->isNotRefresh_ = true;
    if (self->hud_) self->hud_->hide_animated(true);
    // Looks for the file the screen was opened to show and scrolls to it. This must follow the
    // reload, because the path refers to the new rows: a file found at row 7 gives section 0, row
    // 7, which the view has to know before it can scroll there.
    if (self->internalFileDocID_ && !self->rows_.isEmpty()) {
      if (auto row = self->rows_.rowOfDocID(*self->internalFileDocID_)) self->searchedFileIndexPath_ = ui::IndexPath(0, *row);
      if (self->searchedFileIndexPath_) {
        if (self->isGridMode())
          self->collectionView_->scrollToItemAtIndexPath_atScrollPosition_animated(
              *self->searchedFileIndexPath_, ui::CollectionViewScrollPosition::CenteredVertically, true);
        else
          self->tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
              *self->searchedFileIndexPath_, ui::TableViewScrollPosition::Middle, true);
      }
    }
  });
}

// The flag is ignored; the mode is asked from the screen itself. In the grid the old layout is
// dropped and settled before the reload, while the table reloads first and is then laid out, so
// its rows are in place when the feature guide is shown.
void PXDCategoryTableViewController::reloadDataCurrentViewWithStorageMode(bool) {
  if (isGridMode()) {
    flowLayout_->invalidateLayout();
    collectionView_->layoutIfNeeded();
    collectionView_->reloadData();
  } else {
    tableView_->reloadData();
    tableView_->layoutIfNeeded();
  }
  showFeatureGuide();
}

// Shows the stored rows again without asking the server and without ending a listing: the header,
// the overlay and the refresh flags are left alone. The groups are not asked for either.
void PXDCategoryTableViewController::reloadDataWithoutNet() {
  fetchRows(false);
  changeSortWhenAutoSaveOpen();
  if (isGridMode())
    collectionView_->reloadData();
  else
    tableView_->reloadData();
}

void PXDCategoryTableViewController::addNetWorkExceptionNotice(const ns::ErrorPtr& error) {
  browser::FolderListing::addNetWorkExceptionNotice(listingHost(), error);
}

void PXDCategoryTableViewController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) {
  const bool grid = isGridMode();
  // Finds the cell that shows this entry now; the grid is passed only in grid mode. An entry that
  // is not on screen gives no cell, and nothing needs redrawing.
  auto shown = ThumbnailQueue::visibleRowOf(rows_.entries, docRelation, tableView_.get(), grid ? collectionView_.get() : nullptr);
  if (!shown.cell) return;
  // One of the two cell arguments is always null: the grid fills the second and the table the
  // first. The entry passed on is the one found with the cell, not the caller's object.
  PXDData::showThumbnailForCell_CollectionCell_withDocRelation(grid ? nullptr : shown.cell, grid ? shown.cell : nullptr,
                                                               shown.entry);
}
