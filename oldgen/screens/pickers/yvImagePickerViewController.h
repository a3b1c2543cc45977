// The old generation's camera picker: the platform's image picker that hides
// the status bar while it shows and, once gone, leaves the old store's
// registration empty.
#pragma once

#include "platform/uikit/ImagePickerController.h"

class yvImagePickerViewController : public ui::ImagePickerController {
 public:
  std::string className() const override { return "yvImagePickerViewController"; }
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
};
