#include "PXDController/PXD_TransferModule/PXDUploadingController.h"

void PXDUploadingController::refreshDataView() {}
void PXDUploadingController::progressUpdated_uploadStatus(float, const std::string&) {}
void PXDUploadingController::getEmptyUploadView() {}
void PXDUploadingController::allHandle(const std::shared_ptr<ui::Button>&) {}
void PXDUploadingController::deleteList(const std::shared_ptr<ui::Button>&) {}
void PXDUploadingController::didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                         PXDCategoryCell&) {}
void PXDUploadingController::didMoveToParentViewController(ui::ViewController*) {}
std::shared_ptr<ui::TableViewCell> PXDUploadingController::tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath&) {
  return nullptr;
}
double PXDUploadingController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}
void PXDUploadingController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView&,
                                                                        ui::TableViewCellEditingStyle,
                                                                        const ui::IndexPath&) {}
PXDRunningListController::Records PXDUploadingController::runningRecords() const { return {}; }
bool PXDUploadingController::hasSections() const { return false; }
std::shared_ptr<ui::View> PXDUploadingController::listHeaderView(std::int64_t) { return nullptr; }
PXDRunningListController::Records PXDUploadingController::selectedRecords() const { return {}; }
void PXDUploadingController::setSelectedRecords(Records) {}
