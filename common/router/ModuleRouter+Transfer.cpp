/*
 * Drives the upload and download lists and queues through the kTransfer and kUpload targets.
 * Records go out through recordOrNull and come back through routerRecordOf, so callers deal in
 * managed objects and not in router values. Queues are unwrapped in the same way by routerQueueOf.
 */
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {
using router_target::kTransfer;
using router_target::kUpload;

// Wraps first and replaces a missing value second, so that the methods below can put the result
// straight into a dictionary whether or not there is a record.
ns::Value recordOrNull(const std::shared_ptr<cd::ManagedObject>& record) {
  return routerArgumentOrNull(routerRecordValue(record));
}
}  // namespace

// Returns the router's value unconverted, as the manager's type is not named here.
ns::Value ModuleRouter::PXDTransfer_SharedManager() { return perform(kTransfer, "PXDTransferSharedManager", {}); }

// Despite the "Is" in its name this gives a record, not a bool; callers test the pointer.
std::shared_ptr<cd::ManagedObject> ModuleRouter::PXDDownload_IsFileDownloading() {
  return routerRecordOf(perform(kTransfer, "PXDDownloadIsFileDownloading", {}));
}

void ModuleRouter::PXDDownload_RefreshDataView() { perform(kTransfer, "PXDDownloadRefreshDataView", {}); }

void ModuleRouter::PXDDownload_StartDownload() { perform(kTransfer, "PXDDownloadStartDownload", {}); }

// The queue is shared, not created here: the caller gets the one the transfer target answers with.
std::shared_ptr<ns::DispatchQueue> ModuleRouter::PXDDownload_GetLoadQueue() {
  return routerQueueOf(perform(kTransfer, "PXDDownloadGetLoadQueue", {}));
}

// Starts one given record, where PXDDownload_StartDownload above takes no argument and leaves the
// choice to the handler.
void ModuleRouter::PXDDownload_StartLoad(const std::shared_ptr<cd::ManagedObject>& docDownload) {
  perform(kTransfer, "PXDDownloadStartLoad", ns::Dictionary{{"docDownload", recordOrNull(docDownload)}});
}

std::shared_ptr<ns::DispatchQueue> ModuleRouter::PXDTransfer_GetUpQueue() {
  return routerQueueOf(perform(kTransfer, "PXDTransferGetUpQueue", {}));
}

void ModuleRouter::PXDUpload_RefreshDataView() { perform(kTransfer, "PXDUploadRefreshDataView", {}); }

// The first call that goes to kUpload; the refresh just above is an upload action too but is
// handled by kTransfer.
std::shared_ptr<cd::ManagedObject> ModuleRouter::PXDUpload_GetIsUploading() {
  return routerRecordOf(perform(kUpload, "PXDUploadGetIsUploading", {}));
}

void ModuleRouter::PXDUpload_StartUploadWithDocUpload(const std::shared_ptr<cd::ManagedObject>& docUpload) {
  perform(kUpload, "PXDUploadStartUploadWithDocUpload", ns::Dictionary{{"docUpload", recordOrNull(docUpload)}});
}

// Pauses one record's upload; the variant for a killed app below passes no record.
void ModuleRouter::PXDUpload_PauseUpload(const std::shared_ptr<cd::ManagedObject>& docUpload) {
  perform(kUpload, "PXDUploadPauseUpload", ns::Dictionary{{"docUpload", recordOrNull(docUpload)}});
}

void ModuleRouter::PXDUpload_PauseUploadWhenKillApp() { perform(kUpload, "PXDUploadPauseUploadWhenKillApp", {}); }

void ModuleRouter::PXDUpload_RestartUploadWhenBecomeActive() {
  perform(kUpload, "PXDUploadRestartUploadWhenBecomeActive", {});
}

// The request is already a router value, so it skips recordOrNull and only has its missing case
// replaced.
void ModuleRouter::PXDUploadRequest_TaskPartUploadPutCancel(const ns::Value& uploadRequest) {
  perform(kUpload, "PXDUploadRequestTaskPartUploadPutCancel",
          ns::Dictionary{{"uploadRequest", routerArgumentOrNull(uploadRequest)}});
}
