// The module router's target "HelpModule": the web page screen for whoever
// asks by name (the feature guide's quick start). Registers itself with the
// router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_HelpModule : public kit::RouterTarget {
 public:
  Target_HelpModule();
  std::string className() const override { return "Target_HelpModule"; }

  // "isFirst": a number read as a boolean (NO when missing).
  ns::Value Action_PXDQuickEnterPreviewViewController(const ns::Value& params);

  static void registerWithRouter();
};
