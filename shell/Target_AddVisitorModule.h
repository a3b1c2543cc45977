// The module router's target "AddVisitorModule": the visitor picker's class,
// for code that asks whether a screen on a stack is a picker (the notice
// box does). Nothing opens a picker through the router. The class registers
// itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_AddVisitorModule : public kit::RouterTarget {
 public:
  Target_AddVisitorModule();
  std::string className() const override { return "Target_AddVisitorModule"; }

  // "PXDAddVisitorControllerType": the class PXDAddVisitorController (not an
  // instance); the parameters are not read.
  ns::Value Action_PXDAddVisitorControllerType(const ns::Value& params);

  // Makes the router build this class for the target (again, after a test
  // replaced it).
  static void registerWithRouter();
};
