#include "shell/Target_ThirdUploadModule.h"

#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"

namespace {

[[maybe_unused]] const bool registeredThirdUploadModule = (Target_ThirdUploadModule::registerWithRouter(), true);

}  // namespace

Target_ThirdUploadModule::Target_ThirdUploadModule() {
  addAction("Action_PXDshareFileUploadNavigationController",
            &Target_ThirdUploadModule::Action_PXDshareFileUploadNavigationController);
  addAction("Action_PXDshareFileUploadViewController",
            &Target_ThirdUploadModule::Action_PXDshareFileUploadViewController);
}

ns::Value Target_ThirdUploadModule::Action_PXDshareFileUploadNavigationController(const ns::Value&) {
  return ns::Value(PXDshareFileUploadNavigationController::init());
}

ns::Value Target_ThirdUploadModule::Action_PXDshareFileUploadViewController(const ns::Value&) {
  return ns::Value(PXDshareFileUploadViewController::sharedManger());
}

void Target_ThirdUploadModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_ThirdUploadModule",
                                                    [] { return std::make_shared<Target_ThirdUploadModule>(); });
}
