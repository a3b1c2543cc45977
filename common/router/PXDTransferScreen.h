// What code below the transfer screens reads and empties on the transfer
// screen singleton (the object ModuleRouter::PXDTransfer_SharedManager
// answers), without naming its class: the screen implements this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/transfer/TransferRun.h"

namespace cd {
class ManagedObject;
}
namespace ns {
class DispatchQueue;
class Object;
}
namespace ui {
class ViewController;
}

class TransferRun;

class PXDTransferScreen {
 public:
  virtual ~PXDTransferScreen() = default;

  // The number of rows of the upload list (its uploadArr).
  virtual std::size_t uploadArrCount() const = 0;
  // The document open screen the browser keeps here (viewControllerIPhone);
  // null when none.
  virtual std::shared_ptr<ui::ViewController> viewControllerIPhone() const = 0;
  // The list screens keep the open screen they show here (null: none).
  virtual void setViewControllerIPhone(std::shared_ptr<ui::ViewController> screen) = 0;
  // The download list's current downloader; null when none.
  virtual std::shared_ptr<ns::Object> downloader() const = 0;
  virtual void setDownloader(std::shared_ptr<ns::Object> downloader) = 0;

  // ---- the download list (downloadController) as the background download
  // session tells it of the running download
  // progressUpdated:downloadedLen:, drawn only while `run` goes on
  virtual void downloadProgressUpdated_downloadedLen(float progress, std::int64_t downloadedLen,
                                                     const TransferRun& run) {
    (void)progress;
    (void)downloadedLen;
    (void)run;
  }
  // downloadDidFinishWithFile: the list clears its running record and its
  // progress and starts the next download unless the cache is being cleared.
  virtual void downloadDidFinishWithFile(const std::shared_ptr<cd::ManagedObject>& docRelation) { (void)docRelation; }
  // showDownloadCompleteAlert: the "下载完成" toast once no download is left.
  virtual void showDownloadCompleteAlert() {}

  // ---- the upload list (uploadController) and the queue uploads start on,
  // as the upload engine reaches them
  // The serial queue "PXDUploading.queue" (upQueue); null when none.
  virtual std::shared_ptr<ns::DispatchQueue> upQueue() { return nullptr; }
  // uploadProgressUpdated:totalUploaded:totalExpected:, drawn only while
  // `run` goes on
  virtual void uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t totalUploaded,
                                                                 std::int64_t totalExpected, const TransferRun& run) {
    (void)progress;
    (void)totalUploaded;
    (void)totalExpected;
    (void)run;
  }
  // oneFileFinishUpload: the list refreshes on the main queue.
  virtual void oneFileFinishUpload(const std::shared_ptr<cd::ManagedObject>& docUpload) { (void)docUpload; }
  // The upload list's refreshDataView; nothing before the list exists.
  virtual void refreshUploadDataView() {}
  // The file name the list's last built row (currentCell) shows.
  virtual std::optional<std::string> currentCellMainText() const { return std::nullopt; }
  virtual void setCurrentCellMainText(const std::string& text) { (void)text; }
  // The upload list's current upload driver (currentUploader); null when none.
  virtual std::shared_ptr<ns::Object> currentUploader() const { return nullptr; }
  virtual void setCurrentUploader(std::shared_ptr<ns::Object> uploader) { (void)uploader; }

  // ---- the album-backup header of the upload list, as the backup engine
  // tells it its state (DocPhotoAutoUploadStatus codes; 1 finished)
  virtual void changeStatusImageWith(std::int64_t status) { (void)status; }
  virtual void changeAutoSaveStatusTxtWith(std::int64_t status) { (void)status; }
  // updateTextOnHeaderWithUploadedSize:andTotolSize:andStatus:; with
  // `run`, nothing changes unless it still goes on as the header changes.
  virtual void updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(std::int64_t uploaded, std::int64_t total,
                                                                         std::int64_t status,
                                                                         std::optional<TransferRun> run = std::nullopt) {
    (void)uploaded;
    (void)total;
    (void)status;
    (void)run;
  }
  // Makes the header's ring autoProgress and its imageView visible.
  virtual void showAutoSaveProgressRing() {}
  // The backup folder's screen the header opened on the hub's stack
  // (myPhotoVC); null when none.
  virtual std::shared_ptr<ui::ViewController> myPhotoVC() const { return nullptr; }
};
