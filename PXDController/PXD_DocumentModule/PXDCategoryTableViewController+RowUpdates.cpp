// The folder screen's rows changed by transfers elsewhere: a download's row
// redrawn in place, a new entry or a finished upload inserted at its place,
// with the selection and the bar buttons kept in step. An insertion the
// table or the grid refuses ends in a full reload instead.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"

#include <algorithm>

#include "common/PXDNavigationBar.h"
#include "common/browser/BrowserEntries.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"

namespace {

bool rowUpdateHasDocID(const std::optional<std::string>& id) { return id && !id->empty(); }

}  // namespace

std::optional<std::string> PXDCategoryTableViewController::parentDocID() const {
  return parentDoc_ ? parentDoc_->docID() : std::nullopt;
}

void PXDCategoryTableViewController::reselectRows(const std::vector<ui::IndexPath>& paths) {
  for (const ui::IndexPath& path : paths) {
    if (auto row = tableView_->cellForRowAtIndexPath(path)) row->setSelectedBackgroundView(ui::View::create());
    try {
      tableView_->selectRowAtIndexPath_animated_scrollPosition(path, true, ui::TableViewScrollPosition::None);
    } catch (const ui::InternalInconsistencyException&) {
      // A path the table no longer has stays unselected.
    }
  }
}

void PXDCategoryTableViewController::selectAllButtonAfterInsertion() {
  // A new entry is not selected: "全不选" no longer fits.
  if (navigationBar_ && navigationBar_->leftBarButtonItems() == std::vector<std::shared_ptr<ui::View>>{selectAllNoButton_})
    navigationBar_->setLeftBarButtonItems({selectAllButton_});
}

void PXDCategoryTableViewController::reloadOneSingleRowWithDownload(const std::shared_ptr<cd::ManagedObject>& record) {
  auto download = std::dynamic_pointer_cast<DocDownload>(record);
  if (!download || !isNotRefresh_ || isRefreshing()) return;
  const auto id = download->docID();
  if (!id) return;
  const auto row = rows_.rowOfDocID(*id);
  if (!row) return;
  const ui::IndexPath path(0, *row);
  if (!isGridMode()) {
    try {
      tableView_->reloadRowsAtIndexPaths_withRowAnimation({path}, ui::TableViewRowAnimation::None);
    } catch (const ui::InternalInconsistencyException&) {
      tableView_->reloadData();
    }
    if (isMultiSelectMode_ &&
        std::find(selectedIndexPath_.begin(), selectedIndexPath_.end(), path) != selectedIndexPath_.end())
      reselectRows({path});
    return;
  }
  // The selection marks stay as they are.
  if (isMultiSelectMode_) return;
  try {
    collectionView_->reloadItemsAtIndexPaths({path});
  } catch (const ui::InternalInconsistencyException&) {
    collectionView_->reloadData();
  }
}

void PXDCategoryTableViewController::addOneCellRowWithDocRelation(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation || !rowUpdateHasDocID(docRelation->docID())) return;
  if (!isNotRefresh_ || isRefreshing()) return;
  if (noNetwork_) {
    downRefreshTriggered(nullptr);
    return;
  }
  const std::string name = browser::nameOf(docRelation);
  const std::int64_t size = browser::dataSizeOf(docRelation);
  for (const auto& shown : rows_.entries)
    if (shown && browser::nameOf(shown) == name && browser::dataSizeOf(shown) == size) return;
  rows_.entries.insert(rows_.entries.begin(), docRelation);
  const bool more = rows_.entries.size() > 1;

  if (isGridMode()) {
    if (more) {
      try {
        collectionView_->performBatchUpdates_completion(
            [this] {
              browser::shiftSelectionForInsertedRow(selectedIndexPath_, 0);
              collectionView_->insertItemsAtIndexPaths({ui::IndexPath(0, 0)});
            },
            nullptr);
      } catch (const ui::InternalInconsistencyException&) {
        collectionView_->reloadData();
      }
    } else {
      collectionView_->reloadData();
    }
  } else {
    if (isMultiSelectMode_) selectedIndexPath_ = tableView_->indexPathsForSelectedRows();
    if (more) {
      try {
        tableView_->beginUpdates();
        tableView_->insertRowsAtIndexPaths_withRowAnimation({ui::IndexPath(0, 0)}, ui::TableViewRowAnimation::Right);
        tableView_->endUpdates();
      } catch (const ui::InternalInconsistencyException&) {
        tableView_->reloadData();
      }
    } else {
      tableView_->reloadData();
      reselectRows(selectedIndexPath_);
    }
    if (isMultiSelectMode_)
      selectedIndexPath_ = tableView_->indexPathsForSelectedRows();
    else if (selectedIndexPath_.size() == 1)
      browser::shiftSelectionForInsertedRow(selectedIndexPath_, 0);
  }
  selectAllButtonAfterInsertion();
}

void PXDCategoryTableViewController::addOneCellRowForUploadedFile(const std::shared_ptr<DocUpload>& docUpload) {
  if (!docUpload || !rowUpdateHasDocID(docUpload->docID())) return;
  auto self = sharedAs<PXDCategoryTableViewController>();
  if (noNetwork_) {
    ns::DispatchQueue::main()->async([self] { self->downRefreshTriggered(nullptr); });
    return;
  }
  ns::DispatchQueue::main()->async([self, docUpload] {
    auto entry = PXDData::updateUploadedDocRelationFromDocUpload_withParentDocRelation(docUpload, nullptr);
    if (!entry) return;
    if (!self->isNotRefresh_ || self->isRefreshing()) return;
    self->insertUploadedEntry(entry, false);
  });
}

void PXDCategoryTableViewController::addOneCellRowForPaUpload(const std::shared_ptr<DocPhotoAutoUpload>& paUpload) {
  if (!paUpload || !rowUpdateHasDocID(paUpload->docID())) return;
  auto entry = PXDData::updateUploadedDocRelationFromPaUpload_withParentDocRelation(paUpload, nullptr);
  if (!entry) return;
  auto self = sharedAs<PXDCategoryTableViewController>();
  ns::DispatchQueue::main()->async([self, entry] {
    if (!self->isNotRefresh_ || self->isRefreshing()) return;
    if (self->noNetwork_) {
      self->downRefreshTriggered(nullptr);
      return;
    }
    self->insertUploadedEntry(entry, true);
  });
}

void PXDCategoryTableViewController::insertUploadedEntry(const std::shared_ptr<DocRelation>& entry, bool photoBackup) {
  const TreeFetch::FolderContents contents =
      PXDData::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation({}, std::nullopt, parentDoc_);
  if (contents.lists.empty()) return;
  // A file uploaded over one already listed (replaced) is listed once.
  if (entry->docID() && rows_.rowOfDocID(*entry->docID())) {
    if (isGridMode())
      collectionView_->reloadData();
    else
      tableView_->reloadData();
    return;
  }
  const browser::InsertionPlace place = browser::insertionPlaceFor(entry, contents.lists.front(), rows_.entries.size());
  std::int64_t p = place.row;
  if (place.appended) {
    rows_.entries.push_back(entry);
    p = static_cast<std::int64_t>(rows_.entries.size());
  } else {
    rows_.entries.insert(rows_.entries.begin() + p, entry);
  }
  const auto count = static_cast<std::int64_t>(rows_.entries.size());

  if (isGridMode()) {
    browser::shiftSelectionForInsertedRow(selectedIndexPath_, p);
    try {
      if (collectionView_->numberOfItemsInSection(0) > p && count > p)
        collectionView_->performBatchUpdates_completion(
            [this, p] { collectionView_->insertItemsAtIndexPaths({ui::IndexPath(0, p)}); }, nullptr);
      else
        collectionView_->reloadData();
    } catch (const ui::InternalInconsistencyException&) {
      collectionView_->reloadData();
    }
    if (!photoBackup) {
      flowLayout_->invalidateLayout();
      collectionView_->layoutIfNeeded();
    }
  } else {
    if (isMultiSelectMode_) selectedIndexPath_ = tableView_->indexPathsForSelectedRows();
    if (p == count) {
      tableView_->reloadData();
      if (photoBackup || isMultiSelectMode_) reselectRows(selectedIndexPath_);
    } else {
      try {
        tableView_->insertRowsAtIndexPaths_withRowAnimation({ui::IndexPath(0, p)}, ui::TableViewRowAnimation::Right);
      } catch (const ui::InternalInconsistencyException&) {
        tableView_->reloadData();
        if (isMultiSelectMode_) reselectRows(selectedIndexPath_);
      }
    }
    if (isMultiSelectMode_)
      selectedIndexPath_ = tableView_->indexPathsForSelectedRows();
    else if (selectedIndexPath_.size() == 1)
      browser::shiftSelectionForInsertedRow(selectedIndexPath_, p);
  }
  selectAllButtonAfterInsertion();
}
