// The module router's target "MoveOrCopyModule": the move and copy
// destination chooser. Registers itself with the router when the program
// starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_MoveOrCopyModule : public kit::RouterTarget {
 public:
  Target_MoveOrCopyModule();
  std::string className() const override { return "Target_MoveOrCopyModule"; }

  // A new PXDDestinationNavigationController for the receiver under
  // "delegate" (none when it is missing or not a move delegate).
  ns::Value Action_PXDDestinationNavigationController(const ns::Value& params);

  static void registerWithRouter();
};
