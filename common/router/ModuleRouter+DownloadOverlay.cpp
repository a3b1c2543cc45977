// What the download engine tells the open screen of a failed download.
#include "common/router/ModuleRouter.h"

void ModuleRouter::Action_ShowDownloadFileIndicator_PXDPhoneNewDetailViewController(const ns::Value& params) {
  performCommand("DocumentOpenModule", "ShowDownloadFileIndicator_PXDPhoneNewDetailViewController", params);
}
