/*
 * Router calls that start album backup and bring downloads back. The download methods use two
 * targets: the background session is asked of "PXDDownload", the load queue and restart of
 * "PXDTransfer".
 */
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

// No type is sent as "", so the handler gets a string in either case.
void ModuleRouter::PXDAutoSave_CheckAlbumForStartBackupType(const std::optional<std::string>& type) {
  perform("PXDAutoSave", "PXDAutoSaveCheckAlbumForStartBackupType", ns::Dictionary{{"type", type.value_or("")}});
}

ns::Value ModuleRouter::PXDDownloadRequest_GetBackgroundSession() {
  return perform("PXDDownload", "PXDDownloadRequestGetBackgroundSession", {});
}

void ModuleRouter::PXDDownload_SetLoadQueue() { perform("PXDTransfer", "PXDDownloadSetLoadQueue", {}); }

// A null record is still sent, as a "docDownload" entry made by routerArgumentOrNull.
void ModuleRouter::PXDDownload_StartLoadAfterKill(const std::shared_ptr<cd::ManagedObject>& docDownload) {
  perform("PXDTransfer", "PXDDownloadStartLoadAfterKill",
          ns::Dictionary{{"docDownload", routerArgumentOrNull(routerRecordValue(docDownload))}});
}
