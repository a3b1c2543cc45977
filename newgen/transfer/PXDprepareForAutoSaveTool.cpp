#include "newgen/transfer/PXDprepareForAutoSaveTool.h"

void PXDprepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler(Completion completionHandler) {
  if (completionHandler) completionHandler(false, "");
}
