#include "shell/Target_MoveOrCopyModule.h"

#include "PXDController/PXD_DocumentModule/PXDDestinationNavigationController.h"
#include "common/router/RouterParameters.h"

namespace {

[[maybe_unused]] const bool registeredMoveOrCopyModule = (Target_MoveOrCopyModule::registerWithRouter(), true);

}  // namespace

Target_MoveOrCopyModule::Target_MoveOrCopyModule() {
  addAction("Action_PXDDestinationNavigationController",
            &Target_MoveOrCopyModule::Action_PXDDestinationNavigationController);
}

ns::Value Target_MoveOrCopyModule::Action_PXDDestinationNavigationController(const ns::Value& params) {
  return ns::Value(PXDDestinationNavigationController::initWithDelegate(
      routerObjectParameter<PXDyvTableViewMoveDelegate>(params, "delegate")));
}

void Target_MoveOrCopyModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_MoveOrCopyModule",
                                                    [] { return std::make_shared<Target_MoveOrCopyModule>(); });
}
