// The camera picker the document browser uploads a new photo from: the
// platform's picker that hides the status bar while it shows and closes
// itself when the interface is rebuilt
// ("NOTI_DISMISS_PXDImagePickerViewController"), so nobody needs to hold it.
#pragma once

#include <memory>

#include "platform/uikit/ImagePickerController.h"

class PXDImagePickerViewController : public ui::ImagePickerController {
 public:
  PXDImagePickerViewController() = default;
  ~PXDImagePickerViewController() override;
  static std::shared_ptr<PXDImagePickerViewController> init();
  std::string className() const override { return "PXDImagePickerViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Closes the picker at once.
  void disMiss();
};
