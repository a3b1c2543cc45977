// The upload list as the upload engine reaches it: through the transfer
// screen singleton, which may not exist yet.
#pragma once

#include <memory>

#include "newgen/transfer/PXDFileObjectUploader.h"

class PXDTransferScreen;

namespace PXDUploadList {

// The transfer screen; null before it exists.
std::shared_ptr<PXDTransferScreen> screen();
// A progress delegate for a driver that tells the screen's upload list
// (read at every call: the list may come later).
std::shared_ptr<PXDuploadViewDelegate> progressDelegate();
// A fresh driver with the upload list as its progress delegate.
std::shared_ptr<PXDFileObjectUploader> newUploader();

}  // namespace PXDUploadList
