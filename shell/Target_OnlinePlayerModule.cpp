#include "shell/Target_OnlinePlayerModule.h"

#include "PXDController/PXD_PlayerModule/PXDPlayerScreens.h"
#include "platform/kits/router/ClassToken.h"
#include "common/router/RouterObjects.h"
#include "common/router/RouterParameters.h"

namespace {

[[maybe_unused]] const bool registeredOnlinePlayerModule = (Target_OnlinePlayerModule::registerWithRouter(), true);

}  // namespace

Target_OnlinePlayerModule::Target_OnlinePlayerModule() {
  addAction("Action_PXDAVPlayerController", &Target_OnlinePlayerModule::Action_PXDAVPlayerController);
  addAction("Action_PXDAVPlayerControllerType", &Target_OnlinePlayerModule::Action_PXDAVPlayerControllerType);
  addAction("Action_Stop_PXDAVPlayerController", &Target_OnlinePlayerModule::Action_Stop_PXDAVPlayerController);
  addAction("Action_Dismiss_PXDAVPlayerController", &Target_OnlinePlayerModule::Action_Dismiss_PXDAVPlayerController);
}

ns::Value Target_OnlinePlayerModule::Action_PXDAVPlayerController(const ns::Value& params) {
  (void)params;
  return ns::Value(std::static_pointer_cast<ns::Object>(std::make_shared<PXDAVPlayerController>()));
}

ns::Value Target_OnlinePlayerModule::Action_PXDAVPlayerControllerType(const ns::Value& params) {
  (void)params;
  return ns::Value(kit::ClassToken::of<PXDAVPlayerController>("PXDAVPlayerController"));
}

ns::Value Target_OnlinePlayerModule::Action_Stop_PXDAVPlayerController(const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDAVPlayerController>(params, "crl")) {
    // A screen whose view has not loaded has no player view yet.
    if (auto view = screen->playerView()) view->stop();
    screen->stopPlaying();
  }
  return {};
}

ns::Value Target_OnlinePlayerModule::Action_Dismiss_PXDAVPlayerController(const ns::Value& params) {
  if (auto screen = routerObjectParameter<PXDAVPlayerController>(params, "crl")) screen->dismissView();
  return {};
}

void Target_OnlinePlayerModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_OnlinePlayerModule", [] { return std::make_shared<Target_OnlinePlayerModule>(); });
}
