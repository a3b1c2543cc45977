#include "PXDController/PXD_TransferModule/PXDDownloadingController.h"

void PXDDownloadingController::refreshDataView() {}
void PXDDownloadingController::progressUpdated_downloadStatus(float, const std::string&) {}
void PXDDownloadingController::getEmptyDownloadView() {}
void PXDDownloadingController::allHandle(const std::shared_ptr<ui::Button>&) {}
void PXDDownloadingController::deleteList(const std::shared_ptr<ui::Button>&) {}
void PXDDownloadingController::didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                         PXDCategoryCell&) {}
void PXDDownloadingController::didMoveToParentViewController(ui::ViewController*) {}
std::shared_ptr<ui::TableViewCell> PXDDownloadingController::tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath&) {
  return nullptr;
}
double PXDDownloadingController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}
void PXDDownloadingController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView&,
                                                                        ui::TableViewCellEditingStyle,
                                                                        const ui::IndexPath&) {}
PXDRunningListController::Records PXDDownloadingController::runningRecords() const { return {}; }
bool PXDDownloadingController::hasSections() const { return false; }
std::shared_ptr<ui::View> PXDDownloadingController::listHeaderView(std::int64_t) { return nullptr; }
PXDRunningListController::Records PXDDownloadingController::selectedRecords() const { return {}; }
void PXDDownloadingController::setSelectedRecords(Records) {}
void PXDDownloadingController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                                 const ui::IndexPath& indexPath) {
  PXDRunningListController::tableView_didSelectRowAtIndexPath(tableView, indexPath);
}
