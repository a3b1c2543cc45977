// The old transfer screen: one for the process, the root of the transfer
// tab. It owns the download list (and scheduler) and keeps the red dot on
// the transfer tab while transfers are unfinished.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "common/store/LockedValue.h"
#include "platform/uikit/ViewController.h"

namespace ns {
class DispatchQueue;
}
class DocRelation;
class DownloadViewController;
class KMPhoneNewDetailViewController;
class UploadViewController;

class TransferViewController : public ui::ViewController {
 public:
  TransferViewController();
  // Any thread.
  static std::shared_ptr<TransferViewController> sharedManager();
  // The next sharedManager builds a new screen (another user signed in).
  static void destorySingleton();
  std::string className() const override { return "TransferViewController"; }

  const std::shared_ptr<DownloadViewController>& downloadController() const { return downloadController_; }
  const std::shared_ptr<UploadViewController>& uploadController() const { return uploadController_; }
  // The serial queue "uploading.queue" on which uploads start one after
  // another.
  const std::shared_ptr<ns::DispatchQueue>& upQueue() const { return upQueue_; }

  // Re-evaluates the transfer tab's dot later on the main queue (any
  // thread): hidden while the transfer tab is shown; otherwise shown while
  // downloads or uploads are unfinished or the album backup has rows left.
  void isShowFlagOfDownloadAndUpload();
  // Photo or video backup is on and has rows left to upload.
  bool shouldShowRedByAutoSavePhoto() const;
  // How many transfers are unfinished: the running downloads and the upload
  // records not yet uploaded (main thread).
  std::size_t getTransferUnCompletedList() const;

  // YES while the lists choose rows for a batch action; a sign-out leaves
  // that mode (NO).
  void setInitMode(bool multiSelection) { initMode_ = multiSelection; }
  bool initMode() const { return initMode_; }

  // The open-file screen shown from the lists; nothing when none is open.
  std::shared_ptr<KMPhoneNewDetailViewController> viewControllerIPhone() const { return viewControllerIPhone_.get(); }
  void setViewControllerIPhone(std::shared_ptr<KMPhoneNewDetailViewController> screen) {
    viewControllerIPhone_.set(std::move(screen));
  }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  std::shared_ptr<DownloadViewController> downloadController_;
  std::shared_ptr<UploadViewController> uploadController_;
  std::shared_ptr<ns::DispatchQueue> upQueue_;
  std::atomic<bool> initMode_{false};
  LockedValue<std::shared_ptr<KMPhoneNewDetailViewController>> viewControllerIPhone_;

 public:
  // ---- thumbnails
  // Redraws the thumbnail of the entry's visible row in the list on screen,
  // the download or the upload list (main thread).
  void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation);
};
