#include "shell/Target_SettingModule.h"

#include "PXDController/PXD_PersonalModule/PXDDetailSettingController.h"

namespace {

[[maybe_unused]] const bool registeredSettingModule = (Target_SettingModule::registerWithRouter(), true);

}  // namespace

Target_SettingModule::Target_SettingModule() {
  addAction("Action_PXDDetailSettingController", &Target_SettingModule::Action_PXDDetailSettingController);
}

ns::Value Target_SettingModule::Action_PXDDetailSettingController(const ns::Value&) {
  return ns::Value(std::static_pointer_cast<ui::ViewController>(PXDDetailSettingController::init()));
}

void Target_SettingModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_SettingModule",
                                                    [] { return std::make_shared<Target_SettingModule>(); });
}
