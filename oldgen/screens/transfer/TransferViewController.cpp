#include "oldgen/screens/transfer/TransferViewController.h"

#include "common/PXDTabBarMarks.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/TabBarController.h"

namespace {

constexpr std::int64_t kTransferTab = 2;

bool hasRows(std::string_view fetchName) {
  return !KMData::getFetchResultWithFetchName_withFetchVariables(fetchName, std::nullopt).empty();
}

}  // namespace

TransferViewController::TransferViewController() : downloadController_(DownloadViewController::init()) {}

std::shared_ptr<TransferViewController> TransferViewController::sharedManager() {
  static ns::SharedInstance<TransferViewController> instance;
  return instance.get([] { return std::make_shared<TransferViewController>(); });
}

bool TransferViewController::shouldShowRedByAutoSavePhoto() const {
  auto store = KMData::sharedInstance();
  const bool photos = store->isAutoSavePhotoOpen(), videos = store->isAutoSaveVideoOpen();
  return (photos && hasRows("FETCH_DOCPHOTOAUTOUPLOAD_NEEDUPLOAD")) ||
         (videos && hasRows("FETCH_DOCPHOTOAUTOUPLOAD_VIDEO_NEEDUPLOAD"));
}

void TransferViewController::isShowFlagOfDownloadAndUpload() {
  auto self = sharedManager();
  ns::DispatchQueue::main()->async([self] {
    auto tabs = self->tabBarController();
    auto marks = std::dynamic_pointer_cast<PXDTabBarMarks>(tabs);
    if (!marks) return;
    if (tabs->selectedIndex() == kTransferTab) {
      marks->hideBadgeOnItemIndex(kTransferTab);
      return;
    }
    const bool unfinished = !self->downloadController()->getDownLoadingListArray_docDownload().empty() ||
                            hasRows("FETCH_DOCUPLOAD_UNUPLOADED") || self->shouldShowRedByAutoSavePhoto();
    if (unfinished)
      marks->showBadgeOnItemIndex(kTransferTab);
    else
      marks->hideBadgeOnItemIndex(kTransferTab);
  });
}

void TransferViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}

void TransferViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (auto marks = std::dynamic_pointer_cast<PXDTabBarMarks>(tabBarController())) marks->hideBadgeOnItemIndex(kTransferTab);
}

void TransferViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  isShowFlagOfDownloadAndUpload();
}
