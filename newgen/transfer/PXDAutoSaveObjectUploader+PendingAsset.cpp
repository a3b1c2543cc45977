// Stands in for the road of one item until it is built beside the queue.
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"

void PXDAutoSaveObjectUploader::getAssetRepresentationWith(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  (void)record;
}
