// The old generation's upload driver, in its least form: it finds the
// upload in flight, takes a record up, pauses it, restarts a stalled one
// after the return to the foreground and stops it when the application
// ends; sending the parts belongs to the upload engine. The store's state
// (progress, the live part requests) is KMData's, so a fresh driver serves
// every step.
#pragma once

#include <memory>

class DocUpload;
class UploadViewController;

class KMFileObjectUploader {
 public:
  static std::shared_ptr<KMFileObjectUploader> init() { return std::make_shared<KMFileObjectUploader>(); }

  // The upload in flight: the first record uploading or waiting for Wi-Fi
  // or a network (3, 10, 11) in the tree's order; any later such record is
  // set back to waiting (0) and saved, so only one is ever in flight. Null
  // when none. Inside the tree context's perform-and-wait.
  std::shared_ptr<DocUpload> getIsUploading();
  // The list told of progress and of each finished file.
  void setUploadProgressDelegate(std::weak_ptr<UploadViewController> list) { uploadProgressDelegate_ = std::move(list); }
  std::shared_ptr<UploadViewController> uploadProgressDelegate() const { return uploadProgressDelegate_.lock(); }
  // Takes the record up as the upload in flight (3, saved) when more than
  // 219,715,200 bytes are free; otherwise the notice
  // "本地存储空间不足，请清理后重新上传" and the record stays as it was.
  void startUploadWithDocUpload(const std::shared_ptr<DocUpload>& record);
  // The upload in flight stops: its part tasks are cancelled, it keeps the
  // store's progress and uploaded length and is paused (2), saved.
  void pauseUpload();
  // Notes the uploaded length of the upload in flight; 3.6 s later, when the
  // same upload is in flight and not a byte went out, its part tasks are
  // cancelled and it is started again.
  void restartUploadWhenBecomeActive();
  // Stops the upload it drives: the live part tasks are cancelled. Only
  // the form that keeps the record (NO) is built.
  void cancelUplaod(bool deleteRecord);
  // At termination: the upload in flight is stored as paused (2), its
  // progress left as it was, and saved.
  void pauseUploadWhenKillApp();

 private:
  std::weak_ptr<UploadViewController> uploadProgressDelegate_;
};
