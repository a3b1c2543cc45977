#include "oldgen/screens/preview/KMPhoneNewDetailViewController.h"

#include "common/model/FolderStructEntities.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

std::shared_ptr<KMPhoneNewDetailViewController> KMPhoneNewDetailViewController::init() {
  return std::make_shared<KMPhoneNewDetailViewController>();
}

std::shared_ptr<KMPhoneNewDetailViewController>
KMPhoneNewDetailViewController::initWithDocRelation_isNeedDownload_isUpdateDocDownload(
    std::shared_ptr<DocRelation> docRelation, bool isNeedDownload, bool isUpdateDocDownload) {
  auto screen = init();
  screen->docRelation_ = std::move(docRelation);
  screen->isNeedDownload_ = isNeedDownload;
  screen->isUpdateDocDownload_ = isUpdateDocDownload;
  screen->downloadFileIndicator_ = std::make_shared<ui::View>();
  return screen;
}

void KMPhoneNewDetailViewController::previewItem_title(const ns::URL& url, std::optional<std::string> title) {
  std::weak_ptr<KMPhoneNewDetailViewController> weak = sharedAs<KMPhoneNewDetailViewController>();
  ns::DispatchQueue::main()->async([weak, url, title] {
    auto screen = weak.lock();
    if (!screen) return;
    {
      std::lock_guard lock(screen->indicatorMutex_);
      screen->previewedItem_ = url;
    }
    if (title) screen->setTitle(*title);
  });
}

std::optional<ns::URL> KMPhoneNewDetailViewController::previewedItem() const {
  std::lock_guard lock(indicatorMutex_);
  return previewedItem_;
}

void KMPhoneNewDetailViewController::closeCurrentPreview(bool pauseRunningDownload) {
  auto store = KMData::sharedInstance();
  store->setIsCommonOpen(false);
  store->setOpenDocRelation(nullptr);
  closePane(false);
  if (!pauseRunningDownload) return;
  if (auto running = TransferViewController::sharedManager()->downloadController()->isFileDownloading())
    store->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
        statusValue(DocDownloadStatus::Paused), running, nullptr, false);
}

void KMPhoneNewDetailViewController::showDownloadFileIndicator_showProgress(const std::string& notice,
                                                                         bool showProgress) {
  std::lock_guard lock(indicatorMutex_);
  downloadNotice_ = notice;
  showsDownloadProgress_ = showProgress;
}

std::string KMPhoneNewDetailViewController::downloadNotice() const {
  std::lock_guard lock(indicatorMutex_);
  return downloadNotice_;
}

bool KMPhoneNewDetailViewController::showsDownloadProgress() const {
  std::lock_guard lock(indicatorMutex_);
  return showsDownloadProgress_;
}

void KMPhoneNewDetailViewController::progressUpdated(float progress) {
  auto self = sharedAs<KMPhoneNewDetailViewController>();
  ns::DispatchQueue::main()->async([self, progress] {
    std::lock_guard lock(self->indicatorMutex_);
    self->downloadProgress_ = progress;
  });
}

float KMPhoneNewDetailViewController::downloadProgress() const {
  std::lock_guard lock(indicatorMutex_);
  return downloadProgress_;
}

void KMPhoneNewDetailViewController::didFinishDownloadOpenFile(const std::shared_ptr<DocRelation>& relation) {
  std::lock_guard lock(indicatorMutex_);
  downloadNotice_.clear();
  showsDownloadProgress_ = false;
  openedFile_ = relation;
}

std::shared_ptr<DocRelation> KMPhoneNewDetailViewController::openedFile() const {
  std::lock_guard lock(indicatorMutex_);
  return openedFile_;
}
