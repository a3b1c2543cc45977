// The old upload list, in its least form: the two sections it shows
// (unfinished uploads, finished uploads), rebuilt from the store, and the
// uploader whose upload it shows.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/uikit/ViewController.h"

class DocUpload;
class KMFileObjectUploader;
class KMTransMultipleDelegate;
namespace ui {
class TableView;
}

class UploadViewController : public ui::ViewController {
 public:
  using Records = std::vector<std::shared_ptr<DocUpload>>;

  static std::shared_ptr<UploadViewController> init() { return std::make_shared<UploadViewController>(); }
  std::string className() const override { return "UploadViewController"; }

  // Rebuilds the sections from the store (main queue; from another thread
  // later on the main queue).
  void refreshDataView();
  const std::vector<Records>& uploadArr() const { return uploadArr_; }
  // Empties the sections (no redraw).
  void removeAllUploads() { uploadArr_ = {Records{}, Records{}}; }

  // Counts again the album-backup rows still to back up, of the kinds whose
  // backup is on.
  void changeAutoSaveNumberLeft();
  std::size_t autoSaveNumberLeft() const { return autoSaveNumberLeft_; }

  // The uploader of the upload the list shows; null when none.
  const std::shared_ptr<KMFileObjectUploader>& currentUploader() const { return currentUploader_; }
  void setCurrentUploader(std::shared_ptr<KMFileObjectUploader> uploader) { currentUploader_ = std::move(uploader); }

  // The running upload's progress as last told (any thread): a fraction
  // from 0 to 1, bytes sent, bytes expected; the list reloads.
  struct Progress {
    float progress = 0;
    std::int64_t uploaded = 0;
    std::int64_t expected = 0;
  };
  void uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t uploaded,
                                                         std::int64_t expected);
  Progress uploadProgress() const;
  // A file finished: the list reloads.
  void oneFileFinishUpload(const std::shared_ptr<DocUpload>& record);

  // YES: the rows ignore taps while an upload step or a failure is being
  // handled (any thread).
  void setCellCanNotSelect(bool on) { cellCanNotSelect_ = on; }
  bool cellCanNotSelect() const { return cellCanNotSelect_; }

  // The album-backup header as last told (any thread): the bytes sent and
  // the total with the state they were told with, and the state its image
  // and its text show.
  struct BackupHeader {
    std::int64_t uploadedSize = 0;
    std::int64_t totalSize = 0;
    std::int64_t sizesStatus = 0;
    std::int64_t imageStatus = 0;
    std::int64_t textStatus = 0;
  };
  void updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(std::int64_t uploaded, std::int64_t total,
                                                                 std::int64_t status);
  void changeStatusImageWith(std::int64_t status);
  void changeAutoSaveStatusTxtWith(std::int64_t status);
  BackupHeader backupHeader() const;

  // ---- what the hub's multi-select mode and clearing use
  // The list's table; null until the list builds it.
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  void setMultipleDelegate(std::weak_ptr<KMTransMultipleDelegate> delegate) { multipleDelegate_ = std::move(delegate); }
  // The chosen records, in the order chosen.
  Records& selectedUploadIndexPath() { return selectedUploadIndexPath_; }
  void setSelectedUploadIndexPath(Records records) { selectedUploadIndexPath_ = std::move(records); }

 private:
  std::shared_ptr<ui::TableView> tableView_;
  std::weak_ptr<KMTransMultipleDelegate> multipleDelegate_;
  Records selectedUploadIndexPath_;
  std::vector<Records> uploadArr_{Records{}, Records{}};
  std::shared_ptr<KMFileObjectUploader> currentUploader_;
  std::atomic<std::size_t> autoSaveNumberLeft_{0};
  std::atomic<bool> cellCanNotSelect_{false};
  mutable std::mutex progressMutex_;
  Progress progress_;
  BackupHeader backupHeader_;
};
