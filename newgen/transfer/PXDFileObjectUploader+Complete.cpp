#include "newgen/transfer/PXDFileObjectUploader.h"

std::optional<ns::Dictionary> PXDFileObjectUploader::partsUploadComplete() { return std::nullopt; }

void PXDFileObjectUploader::uploadFileListIfNeeded(const std::shared_ptr<DocUpload>& docUpload) { (void)docUpload; }

void PXDFileObjectUploader::addRefreshFolderArrWithDocUpload(const std::shared_ptr<DocUpload>& docUpload) {
  (void)docUpload;
}
