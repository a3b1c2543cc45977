#include "shell/Target_PXDChangePassword.h"

#include "PXDController/PXD_LoginModule/PXDChangePasswordViewController.h"

namespace {

[[maybe_unused]] const bool registeredPXDChangePassword = (Target_PXDChangePassword::registerWithRouter(), true);

}  // namespace

Target_PXDChangePassword::Target_PXDChangePassword() {
  addAction("Action_PXDChangePasswordInit", &Target_PXDChangePassword::Action_PXDChangePasswordInit);
}

ns::Value Target_PXDChangePassword::Action_PXDChangePasswordInit(const ns::Value&) {
  return ns::Value(PXDChangePasswordViewController::init());
}

void Target_PXDChangePassword::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PXDChangePassword",
                                                    [] { return std::make_shared<Target_PXDChangePassword>(); });
}
