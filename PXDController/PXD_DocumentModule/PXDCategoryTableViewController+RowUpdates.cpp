// The folder screen's rows changed by transfers elsewhere: the shared flow
// of common/browser/RowUpdates carried out with the new store and views.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include "common/PXDNavigationBar.h"
#include "common/browser/EntryActions.h"
#include "common/browser/RowUpdates.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"

class PXDCategoryRowUpdatesHost : public browser::RowUpdatesHost {
 public:
  explicit PXDCategoryRowUpdatesHost(std::shared_ptr<PXDCategoryTableViewController> screen) : s_(std::move(screen)) {}

  bool isIdle() const override { return s_->isNotRefresh_ && !s_->isRefreshing(); }
  bool noNetwork() const override { return s_->noNetwork_; }
  void refreshWithoutNetwork(bool deferred) override {
    if (!deferred) return s_->downRefreshTriggered(nullptr);
    auto screen = s_;
    ns::DispatchQueue::main()->async([screen] { screen->downRefreshTriggered(nullptr); });
  }
  bool isGridMode() const override { return s_->isGridMode(); }
  bool isMultiSelectMode() const override { return s_->isMultiSelectMode_; }
  FolderRows::Entries& entries() override { return s_->rows_.entries; }
  std::vector<ui::IndexPath>& selectedIndexPath() override { return s_->selectedIndexPath_; }
  ui::TableView& tableView() override { return *s_->tableView_; }
  ui::CollectionView& collectionView() override { return *s_->collectionView_; }

  bool readsListSelectionOutsideMultiSelect() const override { return false; }
  void listRowInserted(std::int64_t row) override {
    // Outside the mode a single path is the entry the panel was opened for.
    if (!s_->isMultiSelectMode_ && s_->selectedIndexPath_.size() == 1)
      browser::shiftSelectionForInsertedRow(s_->selectedIndexPath_, row);
  }
  void offerSelectAll() override {
    auto& bar = s_->navigationBar_;
    if (bar && bar->leftBarButtonItems() == std::vector<std::shared_ptr<ui::View>>{s_->selectAllNoButton_})
      bar->setLeftBarButtonItems({s_->selectAllButton_});
  }
  void relayoutGrid() override {
    s_->flowLayout_->invalidateLayout();
    s_->collectionView_->layoutIfNeeded();
  }

  std::optional<FolderRows::Entries> sortedEntries() override {
    const TreeFetch::FolderContents contents =
        PXDData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation({}, std::nullopt,
                                                                                             s_->parentDoc_);
    if (contents.lists.empty()) return std::nullopt;
    return contents.lists.front();
  }
  std::shared_ptr<DocRelation> entryOfUpload(const std::shared_ptr<DocUpload>& upload) override {
    return PXDData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(upload, nullptr);
  }
  std::shared_ptr<DocRelation> entryOfBackup(const std::shared_ptr<DocPhotoAutoUpload>& backup) override {
    return PXDData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(backup, nullptr);
  }

 private:
  std::shared_ptr<PXDCategoryTableViewController> s_;
};

std::shared_ptr<browser::RowUpdatesHost> PXDCategoryTableViewController::rowUpdatesHost() {
  return std::make_shared<PXDCategoryRowUpdatesHost>(sharedAs<PXDCategoryTableViewController>());
}

std::optional<std::string> PXDCategoryTableViewController::parentDocID() const {
  return parentDoc_ ? parentDoc_->docID() : std::nullopt;
}

void PXDCategoryTableViewController::reloadOneSingleRowWithDownload(const std::shared_ptr<cd::ManagedObject>& record) {
  browser::RowUpdates::reloadOneSingleRowWithDownload(*rowUpdatesHost(), std::dynamic_pointer_cast<DocDownload>(record));
}

void PXDCategoryTableViewController::addOneCellRowWithDocRelation(const std::shared_ptr<DocRelation>& docRelation) {
  browser::RowUpdates::addOneCellRowWithDocRelation(*rowUpdatesHost(), docRelation);
}

void PXDCategoryTableViewController::addOneCellRowForUploadedFile(const std::shared_ptr<DocUpload>& docUpload) {
  browser::RowUpdates::addOneCellRowForUploadedFile(rowUpdatesHost(), docUpload);
}

void PXDCategoryTableViewController::addOneCellRowForPaUpload(const std::shared_ptr<DocPhotoAutoUpload>& paUpload) {
  browser::RowUpdates::addOneCellRowForPaUpload(rowUpdatesHost(), paUpload);
}
