// The module router's target "CameraModule": the camera picker the document
// browser presents. Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_CameraModule : public kit::RouterTarget {
 public:
  Target_CameraModule();
  std::string className() const override { return "Target_CameraModule"; }

  // A new PXDImagePickerViewController; parameters are not read.
  ns::Value Action_PXDImagePickerViewController(const ns::Value& params);

  static void registerWithRouter();
};
