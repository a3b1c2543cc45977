#include "PXDController/PXD_TransferModule/PXDRunningListController.h"

#include "common/PXDNavigationBar.h"
#include "platform/uikit/Color.h"

PXDRunningListController::~PXDRunningListController() = default;

void PXDRunningListController::viewDidLoad() { initAllView(); }
void PXDRunningListController::initAllView() {}
void PXDRunningListController::setTableViewBottomHeight(double h) { (void)h; }
void PXDRunningListController::setIsMultiSelectMode(bool on) { isMultiSelectMode_ = on; }
void PXDRunningListController::checkNavigationBarItem() {}
void PXDRunningListController::setDeleteButtonTitle(std::int64_t count) { (void)count; }
void PXDRunningListController::multiSelectButtonItemTapped(const std::shared_ptr<ui::Button>&) {}
void PXDRunningListController::cancelButtonItemTapped(const std::shared_ptr<ui::Button>&) {}
void PXDRunningListController::selectAllButtonItemTapped(const std::shared_ptr<ui::Button>&) {}
void PXDRunningListController::selectAllNoButtonItemTapped(const std::shared_ptr<ui::Button>&) {}
void PXDRunningListController::backOriginalController(const std::shared_ptr<ui::Button>&) {}
std::int64_t PXDRunningListController::numberOfSectionsInTableView(ui::TableView&) { return 1; }
std::int64_t PXDRunningListController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) { return 0; }
double PXDRunningListController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) { return 0; }
std::shared_ptr<ui::View> PXDRunningListController::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t) {
  return nullptr;
}
bool PXDRunningListController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }
ui::TableViewCellEditingStyle PXDRunningListController::tableView_editingStyleForRowAtIndexPath(ui::TableView&,
                                                                                              const ui::IndexPath&) {
  return ui::TableViewCellEditingStyle::Delete;
}
std::string PXDRunningListController::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  return {};
}
void PXDRunningListController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {}
void PXDRunningListController::tableView_didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {}
std::shared_ptr<ui::View> PXDRunningListController::getHeaderViewWithSection(std::int64_t) { return nullptr; }
void PXDRunningListController::showEmptyView(const std::string&, const std::string&) {}
void PXDRunningListController::prepareRunningRow(PXDCategoryCell&) {}
void PXDRunningListController::applySelection(ui::TableView&, PXDCategoryCell&, const ui::IndexPath&,
                                              const std::shared_ptr<cd::ManagedObject>&) {}
std::int64_t PXDRunningListController::rowOfCell(PXDCategoryCell&) { return -1; }
double PXDRunningListController::tabBarAllowance() const { return 49; }
double PXDRunningListController::barsHeight() const { return 64; }
ui::Color PXDRunningListController::mainColor() { return ui::Color(); }
