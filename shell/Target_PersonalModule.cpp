#include "shell/Target_PersonalModule.h"

#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageNotificationController.h"
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleSearchController.h"
#include "PXDController/PXD_PersonalModule/PXDLanguageSettingController.h"
#include "PXDController/PXD_PersonalModule/PXDSettingController.h"

namespace {

[[maybe_unused]] const bool registeredPersonalModule = (Target_PersonalModule::registerWithRouter(), true);

}  // namespace

Target_PersonalModule::Target_PersonalModule() {
  addAction("Action_PXDRecycleSearchControllerType", &Target_PersonalModule::Action_PXDRecycleSearchControllerType);
  addAction("Action_PXDMessageNotificationController", &Target_PersonalModule::Action_PXDMessageNotificationController);
  addAction("Action_PXDSettingController", &Target_PersonalModule::Action_PXDSettingController);
  addAction("Action_PXDLanguageSettingController", &Target_PersonalModule::Action_PXDLanguageSettingController);
}

ns::Value Target_PersonalModule::Action_PXDLanguageSettingController(const ns::Value&) {
  return ns::Value(std::static_pointer_cast<ui::ViewController>(PXDLanguageSettingController::init()));
}

ns::Value Target_PersonalModule::Action_PXDSettingController(const ns::Value&) {
  return ns::Value(std::static_pointer_cast<ui::ViewController>(PXDSettingController::init()));
}

ns::Value Target_PersonalModule::Action_PXDRecycleSearchControllerType(const ns::Value&) {
  return ns::Value(kit::ClassToken::of<PXDRecycleSearchController>("PXDRecycleSearchController"));
}

ns::Value Target_PersonalModule::Action_PXDMessageNotificationController(const ns::Value& params) {
  return ns::Value(PXDMessageNotificationController::initWithNotificationDictionary(
      params.isDictionary() ? std::optional<ns::Dictionary>(params.dictionary()) : std::nullopt));
}

void Target_PersonalModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_PersonalModule",
                                                    [] { return std::make_shared<Target_PersonalModule>(); });
}
