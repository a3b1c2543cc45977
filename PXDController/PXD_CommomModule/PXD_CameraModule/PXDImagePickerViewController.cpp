/*
 * Ties the camera picker to a dismissal notification and to the status bar. Loading the view
 * registers an observer whose block calls disMiss, and the destructor takes the registration away.
 * Hiding the status bar on appearing and showing it on disappearing belong together, so a change
 * to one override needs the other checked.
 */
#include "PXDController/PXD_CommomModule/PXD_CameraModule/PXDImagePickerViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Application.h"

std::shared_ptr<PXDImagePickerViewController> PXDImagePickerViewController::init() {
  return std::make_shared<PXDImagePickerViewController>();
}

PXDImagePickerViewController::~PXDImagePickerViewController() {
  ns::NotificationCenter::defaultCenter()->removeObserver(this, "NOTI_DISMISS_PXDImagePickerViewController");
}

void PXDImagePickerViewController::viewDidLoad() {
  ui::ImagePickerController::viewDidLoad();
  auto self = std::static_pointer_cast<PXDImagePickerViewController>(shared_from_this());
  // The block is kept by the notification centre; a strong pointer in it would keep the picker
  // alive, and the destructor that unregisters it would not run.
  std::weak_ptr<PXDImagePickerViewController> weak = self;
  ns::NotificationCenter::defaultCenter()->addObserver(self, "NOTI_DISMISS_PXDImagePickerViewController",
                                                       [weak](const ns::Notification&) {
                                                         if (auto picker = weak.lock()) picker->disMiss();
                                                       });
}

void PXDImagePickerViewController::viewWillAppear(bool animated) {
  ui::ImagePickerController::viewWillAppear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(true);
}

void PXDImagePickerViewController::viewDidDisappear(bool animated) {
  ui::ImagePickerController::viewDidDisappear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(false);
}

void PXDImagePickerViewController::disMiss() { dismissViewControllerAnimated_completion(false, nullptr); }
