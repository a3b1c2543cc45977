#include "shell/Target_PXDLogin.h"

#include "PXDController/PXD_LoginModule/PXDLoginController.h"

namespace {

[[maybe_unused]] const bool registeredPXDLogin = (Target_PXDLogin::registerWithRouter(), true);

}  // namespace

Target_PXDLogin::Target_PXDLogin() {
  addAction("Action_PXDLoginVCWithAnimation", &Target_PXDLogin::Action_PXDLoginVCWithAnimation);
}

ns::Value Target_PXDLogin::Action_PXDLoginVCWithAnimation(const ns::Value& params) {
  const bool isAnimation = params["isAnimation"].boolValue();
  const ns::Value& thirdAuth = params["thirdAuth"];
  std::optional<ns::Dictionary> dictionary;
  if (thirdAuth.isDictionary()) dictionary = thirdAuth.dictionary();
  return ns::Value(PXDLoginController::initWithAnimation_thirdAuth(isAnimation, dictionary));
}

void Target_PXDLogin::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDLogin", [] { return std::make_shared<Target_PXDLogin>(); });
}
