// The old browser's rows changed by transfers elsewhere: the shared flow of
// common/browser/RowUpdates carried out with the old store and views.
#include "common/views/PXDNavigationBar.h"
#include "common/browser/RowUpdates.h"
#include "common/browser/ScreenRowUpdatesHost.h"
#include "common/browser/ThumbnailDriver.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/browser/KMRefreshHeader.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/store/KMData.h"

// Answers the shared row-update flow from this screen's refresh state, panel selection and
// navigation bar.
class yvCategoryRowUpdatesHost : public browser::ScreenRowUpdatesHost<yvCategoryTableViewController, KMData> {
 public:
  using ScreenRowUpdatesHost::ScreenRowUpdatesHost;

  // Both signs must agree: isNotRefresh_ has to be set, which viewDidLoad starts as false, and the
  // header must not be spinning. A header that does not exist yet counts as not refreshing.
  bool isIdle() const override {
    return s_->isNotRefresh_ && !(s_->refreshHeader_ && s_->refreshHeader_->isRefreshing());
  }
  void refreshWithoutNetwork(bool) override { s_->downRefreshTriggered(); }

  bool readsListSelectionOutsideMultiSelect() const override { return true; }
  void listRowInserted(std::int64_t row) override {
    // The panel's entry stays the same entry.
    auto& panelRow = s_->singleSelectIndex_;
    // With the panel on row 4, an insertion at row 2 or 4 moves it to 5, while one at row 5 leaves
    // it at 4.
    if (panelRow && panelRow->row() >= row) panelRow = ui::IndexPath(0, panelRow->row() + 1);
  }
  void offerSelectAll() override {
    auto& bar = s_->navigationbar_;
    // Compares pointers and swaps only when "select none" is the sole left button, so a back
    // button or an empty bar is left alone.
    if (bar && bar->leftBarButtonItems() == std::vector<std::shared_ptr<ui::View>>{s_->selectAllNoButton_})
      bar->setLeftBarButtonItems({s_->selectAllButton_});
  }
};

std::shared_ptr<browser::RowUpdatesHost> yvCategoryTableViewController::rowUpdatesHost() {
  return std::make_shared<yvCategoryRowUpdatesHost>(sharedAs<yvCategoryTableViewController>());
}

// The flow gets a plain reference here, and the temporary host dies when the call returns. The two
// upload methods below pass the shared pointer instead, which the flow may hold for longer.
void yvCategoryTableViewController::reloadOneSingleRowWithDownload(const std::shared_ptr<DocDownload>& download) {
  browser::RowUpdates::reloadOneSingleRowWithDownload(*rowUpdatesHost(), download);
}

void yvCategoryTableViewController::addOneCellRowWithDocRelation(const std::shared_ptr<DocRelation>& docRelation) {
  browser::RowUpdates::addOneCellRowWithDocRelation(*rowUpdatesHost(), docRelation);
}

void yvCategoryTableViewController::addOneCellRowForPaUpload(const std::shared_ptr<DocPhotoAutoUpload>& paUpload) {
  browser::RowUpdates::addOneCellRowForPaUpload(rowUpdatesHost(), paUpload);
}

void yvCategoryTableViewController::addOneCellRowForUploadedFile(const std::shared_ptr<DocUpload>& docUpload) {
  browser::RowUpdates::addOneCellRowForUploadedFile(rowUpdatesHost(), docUpload);
}

void yvCategoryTableViewController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) {
  const bool grid = isGridMode();
  // The grid is offered for the search only in grid mode. An entry with no visible cell needs no
  // work now.
  auto shown = ThumbnailQueue::visibleRowOf(rows_.entries, docRelation, tableView_.get(), grid ? collectionView_.get() : nullptr);
  if (!shown.cell) return;
  // Exactly one of the two cell arguments is set, according to the view mode.
  KMData::showThumbnailForCell_CollectionCell_withDocRelation(grid ? nullptr : shown.cell, grid ? shown.cell : nullptr,
                                                              shown.entry);
}
