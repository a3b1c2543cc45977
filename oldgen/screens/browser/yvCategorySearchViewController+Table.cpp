// The old search screen's hits: a new row for each, its thumbnail, the one
// open option button, the next page from the last row, and the tap that
// opens a hit.
#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/browser/yvCategorySearchViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/uikit/Button.h"

std::shared_ptr<DocRelation> yvCategorySearchViewController::hitAt(const ui::IndexPath& indexPath) const {
  if (indexPath.row() < 0 || indexPath.row() >= static_cast<std::int64_t>(searchResult_.size())) return nullptr;
  return searchResult_[static_cast<std::size_t>(indexPath.row())];
}

std::int64_t yvCategorySearchViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) {
  return static_cast<std::int64_t>(searchResult_.size());
}

std::shared_ptr<ui::TableViewCell> yvCategorySearchViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  auto hit = hitAt(indexPath);
  if (!hit) return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
  if (hasMore_ && indexPath.row() == static_cast<std::int64_t>(searchResult_.size()) - 1)
    startSearch_index_nextPosition(fieldText(), segmentControl_->selectedSegmentIndex(), paging_.nextPosition());
  auto cell = yvCategoryCell::initWithObject_stateFlag(hit, "searching");
  setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(hit, cell, nullptr,
                                                                             sharedAs<KMTableViewController>());
  const bool open = std::find(openCellIndexPathArry_.begin(), openCellIndexPathArry_.end(), indexPath) !=
                    openCellIndexPathArry_.end();
  if (auto more = cell->moreButton()) more->setSelected(open);
  if (open) sendInCell_ = cell;
  cell->setYvcategorycellDelegate(std::weak_ptr<yvCategoryCellDelegate>(sharedAs<yvCategorySearchViewController>()));
  return cell;
}

void yvCategorySearchViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath_animated(indexPath, false);
  if (searchTextField_ && searchTextField_->isEditing()) {
    searchTextField_->endEditing(true);
    return;
  }
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
  auto hit = hitAt(indexPath);
  if (!hit || isDidSelected_) return;
  isDidSelected_ = true;
  openFileWithDownloadDocRelation_withCategoryType_WithCategoryArray(
      hit, "search", Records(searchResult_.begin(), searchResult_.end()));
  isDidSelected_ = false;
}

void yvCategorySearchViewController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation || !tableView_) return;
  for (const ui::IndexPath& path : tableView_->indexPathsForVisibleRows()) {
    auto hit = hitAt(path);
    if (!hit || hit->docID() != docRelation->docID()) continue;
    KMData::showThumbnailForCell_CollectionCell_withDocRelation(tableView_->cellForRowAtIndexPath(path), nullptr, hit);
    return;
  }
}
