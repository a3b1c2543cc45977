// The module router's target "ExternalLinkPreviewMoudle": the page preview of an address ("file") and its closing ("crl").
// Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_ExternalLinkPreviewMoudle : public kit::RouterTarget {
 public:
  Target_ExternalLinkPreviewMoudle();
  std::string className() const override { return "Target_ExternalLinkPreviewMoudle"; }

  ns::Value Action_PXDExternalLinkPreviewViewController(const ns::Value& params);
  ns::Value Action_CloseCurrentPreview_PXDExternalLinkPreviewViewController(const ns::Value& params);

  static void registerWithRouter();
};
