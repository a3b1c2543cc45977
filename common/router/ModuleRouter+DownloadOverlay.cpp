// What the download engine reads of the open-with-another-app view and
// tells the open screen.
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"

std::shared_ptr<cd::ManagedObject> ModuleRouter::PXDOpenFileWithOtherappView_PreviewItem() {
  return routerRecordOf<cd::ManagedObject>(perform("DocumentOpenModule", "PXDOpenFileWithOtherappViewPreviewItem", {}));
}

void ModuleRouter::PXDOpenFileWithOtherappView_SetIsThirdAppOpen(bool isThirdAppOpen) {
  perform("DocumentOpenModule", "PXDOpenFileWithOtherappViewSetIsThirdAppOpen",
          ns::Dictionary{{"isThirdAppOpen", isThirdAppOpen}});
}

void ModuleRouter::PXDOpenFileWithOtherappView_RemoveMyDefineView() {
  perform("DocumentOpenModule", "PXDOpenFileWithOtherappViewRemoveMyDefineView", {});
}

void ModuleRouter::Action_ShowDownloadFileIndicator_PXDPhoneNewDetailViewController(const ns::Value& params) {
  performCommand("DocumentOpenModule", "ShowDownloadFileIndicator_PXDPhoneNewDetailViewController", params);
}
