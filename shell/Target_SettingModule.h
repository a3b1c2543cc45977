// The module router's target "SettingModule": the settings list the me tab
// opens. Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_SettingModule : public kit::RouterTarget {
 public:
  Target_SettingModule();
  std::string className() const override { return "Target_SettingModule"; }

  // A new PXDDetailSettingController; parameters are not read.
  ns::Value Action_PXDDetailSettingController(const ns::Value& params);

  static void registerWithRouter();
};
