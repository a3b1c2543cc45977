/*
 * Router calls for the transfer screen's views, its count of unfinished entries and a queue, all
 * sent to kTransfer. Upload and download actions alike go there, whatever their prefix.
 */
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {
using router_target::kTransfer;
}  // namespace

void ModuleRouter::PXDTransfer_AddUploadSubview() { perform(kTransfer, "PXDTransferAddUploadSubview", {}); }

void ModuleRouter::PXDTransfer_ClickUploadBtn() { perform(kTransfer, "PXDTransferClickUploadBtn", {}); }

// Gives a number despite "List" in its name. An answer that is not a number counts as 0, so no
// answer reads as nothing unfinished.
std::int64_t ModuleRouter::PXDTransfer_GetTransferUnCompletedList() {
  ns::Value count = perform(kTransfer, "PXDTransferGetTransferUnCompletedList", {});
  return count.isNumber() ? count.integerValue() : 0;
}

void ModuleRouter::PXDDownload_ViewRemoveFromSuperview() {
  perform(kTransfer, "PXDDownloadViewRemoveFromSuperview", {});
}

// A different action from PXDDownload_GetLoadQueue, so the two must not be swapped even though
// both return a dispatch queue.
std::shared_ptr<ns::DispatchQueue> ModuleRouter::PXDDownload_GetAddToLoadQueue() {
  return routerQueueOf(perform(kTransfer, "PXDDownloadGetAddToLoadQueue", {}));
}

void ModuleRouter::PXDUpload_ShowAutoSaveHeaderView() { perform(kTransfer, "PXDUploadShowAutoSaveHeaderView", {}); }
