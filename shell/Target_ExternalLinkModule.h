// The module router's target "ExternalLinkModule": the external-link share
// screen the document browser, its search and the favourites open.
// Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_ExternalLinkModule : public kit::RouterTarget {
 public:
  Target_ExternalLinkModule();
  std::string className() const override { return "Target_ExternalLinkModule"; }

  // A new PXDShareViewController from "docRelation", "linkInfo", "sendImge"
  // and "linkTemplateDic".
  ns::Value Action_PXDShareViewController(const ns::Value& params);

  static void registerWithRouter();
};
