// The module router's target "InternalLinkModule": the internal-link screen
// the document browser, its search and the favourites open. Registers itself
// with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_InternalLinkModule : public kit::RouterTarget {
 public:
  Target_InternalLinkModule();
  std::string className() const override { return "Target_InternalLinkModule"; }

  // A new PXDShareInternalLinkController made from the parameters.
  ns::Value Action_PXDShareInternalLinkController(const ns::Value& params);

  static void registerWithRouter();
};
