// The transfer tab's screen, so far as the document lists reach it: the one
// shared instance, which keeps the document open screen the lists show
// (viewControllerIPhone) and the download list's downloader. Its lists come
// with the transfer screens.
#pragma once

#include <memory>
#include <string>

#include "common/router/PXDTransferScreen.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/ViewController.h"

class PXDTransferViewController : public ui::ViewController, public PXDTransferScreen {
 public:
  // Made on first use.
  static std::shared_ptr<PXDTransferViewController> sharedManager();

  std::size_t uploadArrCount() const override { return 0; }
  std::shared_ptr<ui::ViewController> viewControllerIPhone() const override { return viewControllerIPhone_; }
  void setViewControllerIPhone(std::shared_ptr<ui::ViewController> screen) override {
    viewControllerIPhone_ = std::move(screen);
  }
  std::shared_ptr<ns::Object> downloader() const override { return downloader_; }
  void setDownloader(std::shared_ptr<ns::Object> downloader) override { downloader_ = std::move(downloader); }

  // Uploads are planned and started on it one after another.
  std::shared_ptr<ns::DispatchQueue> upQueue() override { return upQueue_; }
  std::shared_ptr<ns::Object> currentUploader() const override { return currentUploader_; }
  void setCurrentUploader(std::shared_ptr<ns::Object> uploader) override { currentUploader_ = std::move(uploader); }

  void viewDidLoad() override;
  std::string className() const override { return "PXDTransferViewController"; }

 private:
  std::shared_ptr<ui::ViewController> viewControllerIPhone_;
  std::shared_ptr<ns::Object> downloader_;
  std::shared_ptr<ns::DispatchQueue> upQueue_ = ns::DispatchQueue::serial("PXDUploading.queue");
  std::shared_ptr<ns::Object> currentUploader_;
};
