#include "shell/Target_NativePlayerModule.h"

#include "PXDController/PXD_PlayerModule/PXDPlayerScreens.h"
#include "platform/kits/router/ClassToken.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {

[[maybe_unused]] const bool registeredNativePlayerModule = (Target_NativePlayerModule::registerWithRouter(), true);

}  // namespace

Target_NativePlayerModule::Target_NativePlayerModule() {
  addAction("Action_PXDVLCPlayController", &Target_NativePlayerModule::Action_PXDVLCPlayController);
  addAction("Action_PXDVLCPlayControllerType", &Target_NativePlayerModule::Action_PXDVLCPlayControllerType);
  addAction("Action_Stop_PXDVLCPlayController", &Target_NativePlayerModule::Action_Stop_PXDVLCPlayController);
  addAction("Action_Dismiss_PXDVLCPlayController", &Target_NativePlayerModule::Action_Dismiss_PXDVLCPlayController);
}

ns::Value Target_NativePlayerModule::Action_PXDVLCPlayController(const ns::Value& params) {
  (void)params;
  return ns::Value(std::static_pointer_cast<ns::Object>(std::make_shared<PXDVLCPlayController>()));
}

ns::Value Target_NativePlayerModule::Action_PXDVLCPlayControllerType(const ns::Value& params) {
  (void)params;
  return ns::Value(kit::ClassToken::of<PXDVLCPlayController>("PXDVLCPlayController"));
}

ns::Value Target_NativePlayerModule::Action_Stop_PXDVLCPlayController(const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDVLCPlayController>(params, "crl")) screen->player()->stop();
  return {};
}

ns::Value Target_NativePlayerModule::Action_Dismiss_PXDVLCPlayController(const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDVLCPlayController>(params, "crl")) screen->dismissVLCView();
  return {};
}

void Target_NativePlayerModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_NativePlayerModule", [] { return std::make_shared<Target_NativePlayerModule>(); });
}
