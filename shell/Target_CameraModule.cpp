#include "shell/Target_CameraModule.h"

#include "PXDController/PXD_CommomModule/PXD_CameraModule/PXDImagePickerViewController.h"

namespace {

[[maybe_unused]] const bool registeredCameraModule = (Target_CameraModule::registerWithRouter(), true);

}  // namespace

Target_CameraModule::Target_CameraModule() {
  addAction("Action_PXDImagePickerViewController", &Target_CameraModule::Action_PXDImagePickerViewController);
}

ns::Value Target_CameraModule::Action_PXDImagePickerViewController(const ns::Value&) {
  return ns::Value(PXDImagePickerViewController::init());
}

void Target_CameraModule::registerWithRouter() {
  kit::Router::sharedInstance().registerTargetClass("Target_CameraModule",
                                                    [] { return std::make_shared<Target_CameraModule>(); });
}
