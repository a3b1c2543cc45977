// The module router's target "ThirdUploadModule": the share-in upload
// screens for files other applications hand over. Registers itself with the
// router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_ThirdUploadModule : public kit::RouterTarget {
 public:
  Target_ThirdUploadModule();
  std::string className() const override { return "Target_ThirdUploadModule"; }

  // A new PXDshareFileUploadNavigationController; parameters are not read.
  ns::Value Action_PXDshareFileUploadNavigationController(const ns::Value& params);
  // The shared PXDshareFileUploadViewController; parameters are not read.
  ns::Value Action_PXDshareFileUploadViewController(const ns::Value& params);

  static void registerWithRouter();
};
