#include "shell/Target_AddVisitorModule.h"

#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDAddVisitorController.h"

namespace {

[[maybe_unused]] const bool registeredAddVisitorModule = (Target_AddVisitorModule::registerWithRouter(), true);

}  // namespace

Target_AddVisitorModule::Target_AddVisitorModule() {
  addAction("Action_PXDAddVisitorControllerType", &Target_AddVisitorModule::Action_PXDAddVisitorControllerType);
}

ns::Value Target_AddVisitorModule::Action_PXDAddVisitorControllerType(const ns::Value&) {
  return ns::Value(kit::ClassToken::of<PXDAddVisitorController>("PXDAddVisitorController"));
}

void Target_AddVisitorModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_AddVisitorModule",
                                                    [] { return std::make_shared<Target_AddVisitorModule>(); });
}
