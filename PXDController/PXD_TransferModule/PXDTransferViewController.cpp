#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Color.h"

namespace {

ns::SharedInstance<PXDTransferViewController>& transferHubInstance() {
  static ns::SharedInstance<PXDTransferViewController> instance;
  return instance;
}

}  // namespace

std::shared_ptr<PXDTransferViewController> PXDTransferViewController::sharedManager() {
  return transferHubInstance().get([] { return std::make_shared<PXDTransferViewController>(); });
}

void PXDTransferViewController::destorySingleton() { transferHubInstance().reset(); }

std::size_t PXDTransferViewController::uploadArrCount() const { return 0; }
std::shared_ptr<ns::Object> PXDTransferViewController::downloader() const { return downloader_; }
void PXDTransferViewController::setDownloader(std::shared_ptr<ns::Object> downloader) {
  downloader_ = std::move(downloader);
}
void PXDTransferViewController::downloadProgressUpdated_downloadedLen(float, std::int64_t) {}
void PXDTransferViewController::downloadDidFinishWithFile(const std::shared_ptr<cd::ManagedObject>&) {}
void PXDTransferViewController::showDownloadCompleteAlert() {}
void PXDTransferViewController::uploadProgressUpdated_totalUploaded_totalExpected(float, std::int64_t, std::int64_t) {}
void PXDTransferViewController::oneFileFinishUpload(const std::shared_ptr<cd::ManagedObject>&) {}
void PXDTransferViewController::refreshUploadDataView() {}
std::optional<std::string> PXDTransferViewController::currentCellMainText() const { return std::nullopt; }
void PXDTransferViewController::setCurrentCellMainText(const std::string&) {}
std::shared_ptr<ns::Object> PXDTransferViewController::currentUploader() const { return currentUploader_; }
void PXDTransferViewController::setCurrentUploader(std::shared_ptr<ns::Object> uploader) {
  currentUploader_ = std::move(uploader);
}

void PXDTransferViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}
void PXDTransferViewController::viewWillAppear(bool animated) { ui::ViewController::viewWillAppear(animated); }
void PXDTransferViewController::viewDidDisappear(bool animated) { ui::ViewController::viewDidDisappear(animated); }
void PXDTransferViewController::initAllView() {}
bool PXDTransferViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }
void PXDTransferViewController::clickDownloadBtn() {}
void PXDTransferViewController::clickUploadBtn() {}
void PXDTransferViewController::addUploadSubview() {}
void PXDTransferViewController::downloadViewRemoveFromSuperview() {}
void PXDTransferViewController::isShowFlagOfDownloadAndUpload() {}
bool PXDTransferViewController::shouldShowRedByAutoSavePhoto() { return false; }
std::int64_t PXDTransferViewController::getTransferUnCompletedList() { return 0; }
void PXDTransferViewController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>&) {}
void PXDTransferViewController::setIsMultiSelectMode(bool on) { isMultiSelectMode_ = on; }
void PXDTransferViewController::multiSelectButtonItemTapped(const std::shared_ptr<ns::Object>&) {}
void PXDTransferViewController::cancelButtonItemTapped(const std::shared_ptr<ns::Object>&) {}
void PXDTransferViewController::setInitMode(bool) {}
void PXDTransferViewController::selectAllButtonItemTapped(const std::shared_ptr<ns::Object>&) {}
void PXDTransferViewController::selectAllNoButtonItemTapped(const std::shared_ptr<ns::Object>&) {}
void PXDTransferViewController::controlTransferViewControlIndex(std::int64_t) {}
void PXDTransferViewController::setDeleteButtonTitle(std::uint64_t) {}
bool PXDTransferViewController::getIsOrNotCanDownloadAndUpload(std::int64_t) { return false; }
void PXDTransferViewController::deleteList(const std::shared_ptr<ns::Object>&) {}
void PXDTransferViewController::deleteDownloadSelectedIndexPath() {}
void PXDTransferViewController::deleteUploadSelectedIndexPath() {}
void PXDTransferViewController::updateDownloadFlagInTableView(const std::shared_ptr<DocDownload>&) {}
