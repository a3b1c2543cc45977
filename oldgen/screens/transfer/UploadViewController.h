// The old upload list, in its least form: the two sections it shows
// (unfinished uploads, finished uploads), rebuilt from the store, and the
// uploader whose upload it shows.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/ViewController.h"

class DocUpload;
class KMFileObjectUploader;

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

 private:
  std::vector<Records> uploadArr_{Records{}, Records{}};
  std::shared_ptr<KMFileObjectUploader> currentUploader_;
  std::atomic<std::size_t> autoSaveNumberLeft_{0};
};
