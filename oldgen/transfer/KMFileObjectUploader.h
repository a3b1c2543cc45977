// The old generation's upload driver, in its least form: it finds the
// upload in flight and stops it when the application ends. The store's
// state (progress, the live part requests) is KMData's, so a fresh driver
// serves every step.
#pragma once

#include <memory>

class DocUpload;

class KMFileObjectUploader {
 public:
  static std::shared_ptr<KMFileObjectUploader> init() { return std::make_shared<KMFileObjectUploader>(); }

  // The upload in flight: the first record uploading or waiting for Wi-Fi
  // or a network (3, 10, 11) in the tree's order; any later such record is
  // set back to waiting (0) and saved, so only one is ever in flight. Null
  // when none. Inside the tree context's perform-and-wait.
  std::shared_ptr<DocUpload> getIsUploading();
  // At termination: the upload in flight is stored as paused (2), its
  // progress left as it was, and saved.
  void pauseUploadWhenKillApp();
};
