// The old browser's rows changed by transfers elsewhere: the shared flow of
// common/browser/RowUpdates carried out with the old store and views.
#include "common/PXDNavigationBar.h"
#include "common/browser/RowUpdates.h"
#include "common/browser/ThumbnailDriver.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/browser/KMRefreshHeader.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/store/KMData.h"

class yvCategoryRowUpdatesHost : public browser::RowUpdatesHost {
 public:
  explicit yvCategoryRowUpdatesHost(std::shared_ptr<yvCategoryTableViewController> screen) : s_(std::move(screen)) {}

  bool isIdle() const override {
    return s_->isNotRefresh_ && !(s_->refreshHeader_ && s_->refreshHeader_->isRefreshing());
  }
  bool noNetwork() const override { return s_->noNetwork_; }
  void refreshWithoutNetwork(bool) override { s_->downRefreshTriggered(); }
  bool isGridMode() const override { return s_->isGridMode(); }
  bool isMultiSelectMode() const override { return s_->isMultiSelectMode_; }
  FolderRows::Entries& entries() override { return s_->rows_.entries; }
  std::vector<ui::IndexPath>& selectedIndexPath() override { return s_->selectedIndexPath_; }
  ui::TableView& tableView() override { return *s_->tableView_; }
  ui::CollectionView& collectionView() override { return *s_->collectionView_; }

  bool readsListSelectionOutsideMultiSelect() const override { return true; }
  void listRowInserted(std::int64_t row) override {
    // The panel's entry stays the same entry.
    auto& panelRow = s_->singleSelectIndex_;
    if (panelRow && panelRow->row() >= row) panelRow = ui::IndexPath(0, panelRow->row() + 1);
  }
  void offerSelectAll() override {
    auto& bar = s_->navigationbar_;
    if (bar && bar->leftBarButtonItems() == std::vector<std::shared_ptr<ui::View>>{s_->selectAllNoButton_})
      bar->setLeftBarButtonItems({s_->selectAllButton_});
  }
  void relayoutGrid() override {
    s_->flowLayout_->invalidateLayout();
    s_->collectionView_->layoutIfNeeded();
  }

  std::optional<FolderRows::Entries> sortedEntries() override {
    const TreeFetch::FolderContents contents =
        KMData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation({}, std::nullopt,
                                                                                            s_->parentDoc_);
    if (contents.lists.empty()) return std::nullopt;
    return contents.lists.front();
  }
  std::shared_ptr<DocRelation> entryOfUpload(const std::shared_ptr<DocUpload>& upload) override {
    return KMData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(upload, nullptr);
  }
  std::shared_ptr<DocRelation> entryOfBackup(const std::shared_ptr<DocPhotoAutoUpload>& backup) override {
    return KMData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(backup, nullptr);
  }

 private:
  std::shared_ptr<yvCategoryTableViewController> s_;
};

std::shared_ptr<browser::RowUpdatesHost> yvCategoryTableViewController::rowUpdatesHost() {
  return std::make_shared<yvCategoryRowUpdatesHost>(sharedAs<yvCategoryTableViewController>());
}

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
  auto shown = ThumbnailQueue::visibleRowOf(rows_.entries, docRelation, tableView_.get(), grid ? collectionView_.get() : nullptr);
  if (!shown.cell) return;
  KMData::showThumbnailForCell_CollectionCell_withDocRelation(grid ? nullptr : shown.cell, grid ? shown.cell : nullptr,
                                                              shown.entry);
}
