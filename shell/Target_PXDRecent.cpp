#include "shell/Target_PXDRecent.h"

#include "PXDController/PXD_RecentModule/PXDRecentFilesController.h"
#include "PXDController/PXD_RecentModule/PXDUpdatesController.h"
#include "common/router/RouterParameters.h"

namespace {

[[maybe_unused]] const bool registeredPXDRecent = (Target_PXDRecent::registerWithRouter(), true);

}  // namespace

Target_PXDRecent::Target_PXDRecent() {
  addAction("Action_PXDUpdatesVC", &Target_PXDRecent::Action_PXDUpdatesVC);
  addAction("Action_PXDRecentFilesVC", &Target_PXDRecent::Action_PXDRecentFilesVC);
  addAction("Action_PXDRecentFilesReloadWhenViewAppear", &Target_PXDRecent::Action_PXDRecentFilesReloadWhenViewAppear);
}

ns::Value Target_PXDRecent::Action_PXDUpdatesVC(const ns::Value&) { return ns::Value(PXDUpdatesController::init()); }

ns::Value Target_PXDRecent::Action_PXDRecentFilesVC(const ns::Value&) {
  return ns::Value(PXDRecentFilesController::init());
}

ns::Value Target_PXDRecent::Action_PXDRecentFilesReloadWhenViewAppear(const ns::Value& params) {
  if (auto page = routerObjectParameter<PXDRecentFilesController>(params, "viewController"))
    page->reloadWhenViewAppear();
  return {};
}

void Target_PXDRecent::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDRecent",
                                                    [] { return std::make_shared<Target_PXDRecent>(); });
}
