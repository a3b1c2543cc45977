// The module router's target "NativePlayerModule": the local media player, its class, stopping its player and dismissing it ("crl").
// Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_NativePlayerModule : public kit::RouterTarget {
 public:
  Target_NativePlayerModule();
  std::string className() const override { return "Target_NativePlayerModule"; }

  ns::Value Action_PXDVLCPlayController(const ns::Value& params);
  ns::Value Action_PXDVLCPlayControllerType(const ns::Value& params);
  ns::Value Action_Stop_PXDVLCPlayController(const ns::Value& params);
  ns::Value Action_Dismiss_PXDVLCPlayController(const ns::Value& params);

  static void registerWithRouter();
};
