/*
 * Tells the "PXDTransfer" target to reload the download data.
 */
#include "common/router/ModuleRouter.h"

void ModuleRouter::PXDDownload_ReloadData() { perform("PXDTransfer", "PXDDownloadReloadData", {}); }
