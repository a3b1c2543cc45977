// The old generation's camera picker: the platform's image picker under the
// old screens' name.
#pragma once

#include "platform/uikit/ImagePickerController.h"

class yvImagePickerViewController : public ui::ImagePickerController {
 public:
  std::string className() const override { return "yvImagePickerViewController"; }
};
