// The module router's target "WaterMarkModule": an entry's watermark
// settings screen. Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_WaterMarkModule : public kit::RouterTarget {
 public:
  Target_WaterMarkModule();
  std::string className() const override { return "Target_WaterMarkModule"; }

  // "docRelation": the entry (a record, boxed); "linkInfo": the server's
  // answer with its settings parsed; "isFolder".
  ns::Value Action_PXDSetWaterMarkViewController(const ns::Value& params);

  static void registerWithRouter();
};
