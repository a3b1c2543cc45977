/*
 * Asks the "CameraModule" target for an image picker and returns it typed as
 * ui::ImagePickerController, with the params passed on untouched.
 */
#include "common/router/ModuleRouter.h"
#include "platform/uikit/ImagePickerController.h"

std::shared_ptr<ui::ImagePickerController> ModuleRouter::Action_PXDImagePickerViewController(const ns::Value& params) {
  return performForObject<ui::ImagePickerController>("CameraModule", "PXDImagePickerViewController", params);
}
