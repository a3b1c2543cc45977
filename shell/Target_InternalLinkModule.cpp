#include "shell/Target_InternalLinkModule.h"

#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDShareInternalLinkController.h"

namespace {

[[maybe_unused]] const bool registeredInternalLinkModule = (Target_InternalLinkModule::registerWithRouter(), true);

}  // namespace

Target_InternalLinkModule::Target_InternalLinkModule() {
  addAction("Action_PXDShareInternalLinkController", &Target_InternalLinkModule::Action_PXDShareInternalLinkController);
}

ns::Value Target_InternalLinkModule::Action_PXDShareInternalLinkController(const ns::Value& params) {
  return ns::Value(PXDShareInternalLinkController::initWithDic(params));
}

void Target_InternalLinkModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_InternalLinkModule",
                                                    [] { return std::make_shared<Target_InternalLinkModule>(); });
}
