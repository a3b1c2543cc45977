#include "shell/Target_PersonalModule.h"

#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleSearchController.h"

namespace {

[[maybe_unused]] const bool registeredPersonalModule = (Target_PersonalModule::registerWithRouter(), true);

}  // namespace

Target_PersonalModule::Target_PersonalModule() {
  addAction("Action_PXDRecycleSearchControllerType", &Target_PersonalModule::Action_PXDRecycleSearchControllerType);
}

ns::Value Target_PersonalModule::Action_PXDRecycleSearchControllerType(const ns::Value&) {
  return ns::Value(kit::ClassToken::of<PXDRecycleSearchController>("PXDRecycleSearchController"));
}

void Target_PersonalModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PersonalModule",
                                                    [] { return std::make_shared<Target_PersonalModule>(); });
}
