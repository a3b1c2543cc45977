// The module router's target "PXDLogin": the new generation's sign-in screen
// for whoever asks by name (the shell's generation switch, the server
// settings). The class registers itself with the router when the program
// starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_PXDLogin : public kit::RouterTarget {
 public:
  Target_PXDLogin();
  std::string className() const override { return "Target_PXDLogin"; }

  // "PXDLoginVCWithAnimation": a new PXDLoginController with "isAnimation"
  // (YES, or anything else for NO) and the outside-party configuration under
  // "thirdAuth" (a dictionary; anything else counts as none).
  ns::Value Action_PXDLoginVCWithAnimation(const ns::Value& params);

  // Makes the router build this class for the target (again, after a test
  // replaced it).
  static void registerWithRouter();
};
