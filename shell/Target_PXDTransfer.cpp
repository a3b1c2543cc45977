#include "shell/Target_PXDTransfer.h"

#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "common/AppServices.h"
#include "common/openSplitViewController.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "platform/uikit/TabBarController.h"

namespace {

[[maybe_unused]] const bool registeredPXDTransfer = (Target_PXDTransfer::registerWithRouter(), true);

}  // namespace

Target_PXDTransfer::Target_PXDTransfer() {
  addAction("Action_PXDTransferSharedManager", &Target_PXDTransfer::Action_PXDTransferSharedManager);
  addAction("Action_PXDTransferGetTabbarSelectedIndex", &Target_PXDTransfer::Action_PXDTransferGetTabbarSelectedIndex);
  addAction("Action_PXDTransferGetUpQueue", &Target_PXDTransfer::Action_PXDTransferGetUpQueue);
  addAction("Action_PXDUploadCancelUplaod", &Target_PXDTransfer::Action_PXDUploadCancelUplaod);
  addAction("Action_PXDUploadRefreshDataView", &Target_PXDTransfer::Action_PXDUploadRefreshDataView);
}

ns::Value Target_PXDTransfer::Action_PXDTransferSharedManager(const ns::Value&) {
  return ns::Value(PXDTransferViewController::sharedManager());
}

ns::Value Target_PXDTransfer::Action_PXDTransferGetTabbarSelectedIndex(const ns::Value&) {
  auto services = AppServices::current();
  auto split = std::dynamic_pointer_cast<openSplitViewController>(services ? services->main() : nullptr);
  if (!split || split->viewControllers().empty()) return {};
  auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(split->viewControllers().front());
  if (!tabs) return {};
  return ns::Value(static_cast<long long>(tabs->selectedIndex()));
}

ns::Value Target_PXDTransfer::Action_PXDTransferGetUpQueue(const ns::Value&) {
  auto queue = PXDTransferViewController::sharedManager()->upQueue();
  return queue ? ns::Value(std::make_shared<RouterQueue>(queue)) : ns::Value();
}

ns::Value Target_PXDTransfer::Action_PXDUploadCancelUplaod(const ns::Value& params) {
  auto uploader =
      std::dynamic_pointer_cast<PXDFileObjectUploader>(PXDTransferViewController::sharedManager()->currentUploader());
  // The driver keeps nothing of its own, so without the list's a fresh one
  // cancels as well: a cleared record must not stay uploading.
  if (!uploader) uploader = PXDFileObjectUploader::init();
  uploader->cancelUplaod(routerRecordOf<DocUpload>(params["docUpload"]));
  return {};
}

ns::Value Target_PXDTransfer::Action_PXDUploadRefreshDataView(const ns::Value&) {
  PXDTransferViewController::sharedManager()->refreshUploadDataView();
  return {};
}

void Target_PXDTransfer::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDTransfer",
                                                    [] { return std::make_shared<Target_PXDTransfer>(); });
}
