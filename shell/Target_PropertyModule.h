// The module router's target "PropertyModule": the properties screen, made from a copy of the caller's dictionary.
// Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_PropertyModule : public kit::RouterTarget {
 public:
  Target_PropertyModule();
  std::string className() const override { return "Target_PropertyModule"; }

  ns::Value Action_PXDPropertyViewController(const ns::Value& params);

  static void registerWithRouter();
};
