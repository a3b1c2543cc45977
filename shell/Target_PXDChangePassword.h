// The module router's target "PXDChangePassword": the change-password screen
// for whoever asks by name (the request layer's password notices). The class
// registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_PXDChangePassword : public kit::RouterTarget {
 public:
  Target_PXDChangePassword();
  std::string className() const override { return "Target_PXDChangePassword"; }

  // "PXDChangePasswordInit": a new PXDChangePasswordViewController; the
  // parameters are not read.
  ns::Value Action_PXDChangePasswordInit(const ns::Value& params);

  // Makes the router build this class for the target (again, after a test
  // replaced it).
  static void registerWithRouter();
};
