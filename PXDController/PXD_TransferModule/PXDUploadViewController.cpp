#include "PXDController/PXD_TransferModule/PXDUploadViewController.h"

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "newgen/transfer/PXDUploadList.h"

PXDUploadViewController::PXDUploadViewController() = default;

std::shared_ptr<PXDUploadViewController> PXDUploadViewController::init() {
  return std::make_shared<PXDUploadViewController>();
}

std::shared_ptr<PXDFileObjectUploader> PXDUploadViewController::currentUploader() {
  if (!currentUploader_) currentUploader_ = PXDUploadList::newUploader();
  return currentUploader_;
}

void PXDUploadViewController::showAutoSaveHeaderView() {}
void PXDUploadViewController::changeAutoSaveNumberLeft() {}
void PXDUploadViewController::viewDidLoad() { PXDTableViewController::viewDidLoad(); }
void PXDUploadViewController::viewWillAppear(bool animated) { PXDTableViewController::viewWillAppear(animated); }
void PXDUploadViewController::refreshDataView() {}
void PXDUploadViewController::getUploadList() {}
void PXDUploadViewController::getEmptyUploadView() {}
void PXDUploadViewController::removeAllObjects() { uploadArr_.clear(); }

std::shared_ptr<ui::View> PXDUploadViewController::getHeaderViewWithSection_type(std::int64_t, std::int64_t) {
  return nullptr;
}
void PXDUploadViewController::allHandle(const std::shared_ptr<ui::Button>&) {}
void PXDUploadViewController::allDocUploadPause() {}
void PXDUploadViewController::allDocUploadStart() {}
void PXDUploadViewController::showProgressWithCell_withDocUpload(const std::shared_ptr<PXDCategoryCell>&,
                                                                 const std::shared_ptr<DocUpload>&) {}
void PXDUploadViewController::uploadProgressUpdated_totalUploaded_totalExpected(float, std::int64_t, std::int64_t) {}
void PXDUploadViewController::oneFileFinishUpload(const std::shared_ptr<DocUpload>&) {}
std::string PXDUploadViewController::uploadSizeText(std::int64_t bytes) { return pxddocument::sizeText(bytes); }
void PXDUploadViewController::delayStartUpload(const std::shared_ptr<DocUpload>&) {}
void PXDUploadViewController::delayGetIsUpload() {}
void PXDUploadViewController::changeCellCanNotSelect() { celldidSelect_ = false; }
void PXDUploadViewController::didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                              PXDCategoryCell&) {}

std::int64_t PXDUploadViewController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<std::int64_t>(uploadArr_.size());
}
std::int64_t PXDUploadViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) { return 0; }
std::shared_ptr<ui::TableViewCell> PXDUploadViewController::tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                                            const ui::IndexPath&) {
  return nullptr;
}
double PXDUploadViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 0; }
double PXDUploadViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) { return 0; }
std::shared_ptr<ui::View> PXDUploadViewController::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t) {
  return nullptr;
}
bool PXDUploadViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }
ui::TableViewCellEditingStyle PXDUploadViewController::tableView_editingStyleForRowAtIndexPath(ui::TableView&,
                                                                                              const ui::IndexPath&) {
  return ui::TableViewCellEditingStyle::Delete;
}
std::string PXDUploadViewController::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  return "清除";
}
void PXDUploadViewController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView&,
                                                                             ui::TableViewCellEditingStyle,
                                                                             const ui::IndexPath&) {}
void PXDUploadViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {}
void PXDUploadViewController::tableView_didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {}
