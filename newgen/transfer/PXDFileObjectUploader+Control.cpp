#include "newgen/transfer/PXDFileObjectUploader.h"

std::shared_ptr<DocUpload> PXDFileObjectUploader::getIsUploading() { return nullptr; }

void PXDFileObjectUploader::pauseUpload(const std::shared_ptr<DocUpload>& docUpload) { (void)docUpload; }

void PXDFileObjectUploader::pauseUploadWhenKillApp() {}

void PXDFileObjectUploader::cancelUplaod(const std::shared_ptr<DocUpload>& docUpload) { (void)docUpload; }

void PXDFileObjectUploader::waitUploadToDocUpload_toUploadState(const std::shared_ptr<DocUpload>& docUpload,
                                                                std::int64_t state) {
  (void)docUpload;
  (void)state;
}

void PXDFileObjectUploader::restartUploadWhenBecomeActive() {}

void PXDFileObjectUploader::alertNotice_backName(const std::optional<std::string>& name,
                                                 const std::optional<std::string>& backName) {
  (void)name;
  (void)backName;
}
