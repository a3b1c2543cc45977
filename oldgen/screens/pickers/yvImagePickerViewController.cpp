/*
 * Hides the status bar as the picker appears and, once it has disappeared, shows the bar again and
 * clears the picker held by the shared store.
 */
#include "oldgen/screens/pickers/yvImagePickerViewController.h"

#include "oldgen/store/KMData.h"
#include "platform/uikit/Application.h"

void yvImagePickerViewController::viewWillAppear(bool animated) {
  ui::ImagePickerController::viewWillAppear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(true);
}

void yvImagePickerViewController::viewDidDisappear(bool animated) {
  ui::ImagePickerController::viewDidDisappear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(false);
  KMData::sharedInstance()->setImagePicker(nullptr);
}
