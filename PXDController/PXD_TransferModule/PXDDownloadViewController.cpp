#include "PXDController/PXD_TransferModule/PXDDownloadViewController.h"

PXDDownloadViewController::PXDDownloadViewController()
    : loadQueue_(ns::DispatchQueue::serial("loading.queue")),
      addToLoadQueue_(ns::DispatchQueue::serial("addToLoad.queue")) {}

std::shared_ptr<PXDDownloadViewController> PXDDownloadViewController::init() {
  return std::make_shared<PXDDownloadViewController>();
}

PXDDownloadViewController::Records PXDDownloadViewController::getDownLoadingListArray_docDownload() const { return {}; }
PXDDownloadViewController::Records PXDDownloadViewController::getDownLoadedListArray() const { return {}; }
PXDDownloadViewController::Records PXDDownloadViewController::getDownLoadWaitArray() const { return {}; }
PXDDownloadViewController::Records PXDDownloadViewController::getDownLoadingListArrayDocDownload() const { return {}; }
std::shared_ptr<DocDownload> PXDDownloadViewController::isFileDownloading() const { return nullptr; }
std::shared_ptr<DocDownload> PXDDownloadViewController::checkDownloadList_DownloadingAndWatidownloadAndWaitwifiAndWaitNet()
    const {
  return nullptr;
}
void PXDDownloadViewController::getDownloadList() {}
void PXDDownloadViewController::startDownload() {}
void PXDDownloadViewController::startLoad(const std::shared_ptr<DocDownload>&) {}
void PXDDownloadViewController::loadFile(const std::shared_ptr<DocDownload>&) {}
void PXDDownloadViewController::startLoad_afterKill(const std::shared_ptr<DocDownload>&) {}
void PXDDownloadViewController::allDocDownloadPause(bool) {}
void PXDDownloadViewController::allDocDownloadStart() {}
void PXDDownloadViewController::downloadDidFinishWithFile(const std::shared_ptr<DocRelation>&) {}
void PXDDownloadViewController::showDownloadCompleteAlert() {}
void PXDDownloadViewController::progressUpdated_downloadedLen(float, std::uint64_t) {}
void PXDDownloadViewController::progressUpdated(float) {}
void PXDDownloadViewController::updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>&) {}
void PXDDownloadViewController::refreshDataView() {}
void PXDDownloadViewController::viewDidLoad() { PXDTableViewController::viewDidLoad(); }
void PXDDownloadViewController::getEmptyDownloadView() {}
std::shared_ptr<ui::View> PXDDownloadViewController::getHeaderViewWithSection_type(std::int64_t, std::int64_t) {
  return nullptr;
}
void PXDDownloadViewController::allHandle(const std::shared_ptr<ui::Button>&) {}
void PXDDownloadViewController::setCellInfoDocDownload_tabelViewCell(const std::shared_ptr<DocDownload>&,
                                                                     const std::shared_ptr<PXDCategoryCell>&) {}
void PXDDownloadViewController::didSelectedBtnToControlProgressWithBtn_withCell(const std::shared_ptr<ui::Button>&,
                                                                                PXDCategoryCell&) {}
std::int64_t PXDDownloadViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }
std::int64_t PXDDownloadViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) { return 0; }
std::shared_ptr<ui::TableViewCell> PXDDownloadViewController::tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                                              const ui::IndexPath&) {
  return nullptr;
}
double PXDDownloadViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}
double PXDDownloadViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t) { return 0; }
std::shared_ptr<ui::View> PXDDownloadViewController::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t) {
  return nullptr;
}
void PXDDownloadViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {}
void PXDDownloadViewController::tableView_didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {}
bool PXDDownloadViewController::tableView_canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return true; }
ui::TableViewCellEditingStyle PXDDownloadViewController::tableView_editingStyleForRowAtIndexPath(ui::TableView&,
                                                                                                  const ui::IndexPath&) {
  return ui::TableViewCellEditingStyle::Delete;
}
std::string PXDDownloadViewController::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
  return "清除";
}
void PXDDownloadViewController::tableView_commitEditingStyle_forRowAtIndexPath(ui::TableView&,
                                                                               ui::TableViewCellEditingStyle,
                                                                               const ui::IndexPath&) {}
