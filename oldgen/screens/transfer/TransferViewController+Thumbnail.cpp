// The old transfer screen's thumbnail redraw: the list on screen is the one
// whose view shows in a window, its rows the table its view holds.
#include "common/model/FolderStructEntities.h"
#include "common/transfer/VisibleTransferRow.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"

namespace {

bool listShows(ui::ViewController& list) {
  if (!list.isViewLoaded()) return false;
  auto view = list.view();
  return !view->isHidden() && view->window();
}

// The list's table: its view, or the first table inside it.
std::shared_ptr<ui::TableView> tableOf(const std::shared_ptr<ui::View>& view) {
  if (auto table = std::dynamic_pointer_cast<ui::TableView>(view)) return table;
  for (const auto& child : view->subviews())
    if (auto table = tableOf(child)) return table;
  return nullptr;
}

}  // namespace

void TransferViewController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  std::shared_ptr<ui::TableView> table;
  std::optional<std::pair<ui::IndexPath, std::shared_ptr<DocRelation>>> match;
  if (downloadController_ && listShows(*downloadController_) && (table = tableOf(downloadController_->view())))
    match = transfer_rows::visibleRowOfDocument(*table, downloadController_->downloadArr(), docRelation->docID());
  // The upload list may lie over the download list's view.
  if (!match && uploadController_ && listShows(*uploadController_) && (table = tableOf(uploadController_->view())))
    match = transfer_rows::visibleRowOfDocument(*table, uploadController_->uploadArr(), docRelation->docID());
  if (!match) return;
  KMData::showThumbnailForCell_CollectionCell_withDocRelation(table->cellForRowAtIndexPath(match->first), nullptr,
                                                              match->second);
}
