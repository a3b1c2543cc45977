#include "shell/Target_PXDTransfer.h"

#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"
#include "common/AppServices.h"
#include "common/openSplitViewController.h"
#include "platform/uikit/TabBarController.h"

namespace {

[[maybe_unused]] const bool registeredPXDTransfer = (Target_PXDTransfer::registerWithRouter(), true);

}  // namespace

Target_PXDTransfer::Target_PXDTransfer() {
  addAction("Action_PXDTransferSharedManager", &Target_PXDTransfer::Action_PXDTransferSharedManager);
  addAction("Action_PXDTransferGetTabbarSelectedIndex", &Target_PXDTransfer::Action_PXDTransferGetTabbarSelectedIndex);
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

void Target_PXDTransfer::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDTransfer",
                                                    [] { return std::make_shared<Target_PXDTransfer>(); });
}
