// The module router's target "WebPreviewModule": the web preview screen of an entry ("DocRelation") and its closing ("crl").
// Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_WebPreviewModule : public kit::RouterTarget {
 public:
  Target_WebPreviewModule();
  std::string className() const override { return "Target_WebPreviewModule"; }

  ns::Value Action_PXDPreviewWebViewController(const ns::Value& params);
  ns::Value Action_CloseCurrentPreview_PXDPreviewWebViewController(const ns::Value& params);

  static void registerWithRouter();
};
