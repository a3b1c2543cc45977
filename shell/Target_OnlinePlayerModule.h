// The module router's target "OnlinePlayerModule": the online player, its class, stopping its player view and dismissing it ("crl").
// Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_OnlinePlayerModule : public kit::RouterTarget {
 public:
  Target_OnlinePlayerModule();
  std::string className() const override { return "Target_OnlinePlayerModule"; }

  ns::Value Action_PXDAVPlayerController(const ns::Value& params);
  ns::Value Action_PXDAVPlayerControllerType(const ns::Value& params);
  ns::Value Action_Stop_PXDAVPlayerController(const ns::Value& params);
  ns::Value Action_Dismiss_PXDAVPlayerController(const ns::Value& params);

  static void registerWithRouter();
};
