#include "oldgen/screens/transfer/TransferViewController.h"

#include "common/transfer/TransferTabDot.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/TabBarController.h"

namespace {

bool hasRows(std::string_view fetchName) {
  return !KMData::getFetchResultWithFetchName_withFetchVariables(fetchName, std::nullopt).empty();
}

}  // namespace

TransferViewController::TransferViewController()
    : downloadController_(DownloadViewController::init()),
      uploadController_(UploadViewController::init()),
      upQueue_(ns::DispatchQueue::serial("uploading.queue")) {}

namespace {
ns::SharedInstance<TransferViewController>& sharedScreen() {
  static ns::SharedInstance<TransferViewController> instance;
  return instance;
}
}  // namespace

std::shared_ptr<TransferViewController> TransferViewController::sharedManager() {
  return sharedScreen().get([] { return std::make_shared<TransferViewController>(); });
}

void TransferViewController::destorySingleton() { sharedScreen().reset(); }

bool TransferViewController::shouldShowRedByAutoSavePhoto() const {
  auto store = KMData::sharedInstance();
  const bool photos = store->isAutoSavePhotoOpen(), videos = store->isAutoSaveVideoOpen();
  return (photos && hasRows("FETCH_DOCPHOTOAUTOUPLOAD_NEEDUPLOAD")) ||
         (videos && hasRows("FETCH_DOCPHOTOAUTOUPLOAD_VIDEO_NEEDUPLOAD"));
}

std::size_t TransferViewController::getTransferUnCompletedList() const {
  return downloadController_->getDownLoadingListArray_docDownload().size() +
         KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCUPLOAD_UNUPLOADED", std::nullopt).size();
}

void TransferViewController::isShowFlagOfDownloadAndUpload() {
  auto self = sharedManager();
  ns::DispatchQueue::main()->async([self] {
    transfer_tab::updateTabDot(
        self->tabBarController(),
        {[self] {
           return !self->downloadController()->getDownLoadingListArray_docDownload().empty() ||
                  hasRows("FETCH_DOCUPLOAD_UNUPLOADED");
         },
         [self] { return self->shouldShowRedByAutoSavePhoto(); }});
  });
}

void TransferViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}

void TransferViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  transfer_tab::hideTabDot(tabBarController());
}

void TransferViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  isShowFlagOfDownloadAndUpload();
}
