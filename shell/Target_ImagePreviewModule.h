// The module router's target "ImagePreviewModule": the picture gallery, and
// its closing and the removal of its strip ("crl" = the gallery; nothing
// without one). Registers itself with the router when the program starts.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/kits/router/Router.h"

class Target_ImagePreviewModule : public kit::RouterTarget {
 public:
  Target_ImagePreviewModule();
  std::string className() const override { return "Target_ImagePreviewModule"; }

  ns::Value Action_PXDPreviewViewController(const ns::Value& params);
  ns::Value Action_PreviewHide_PXDPreviewViewController(const ns::Value& params);
  ns::Value Action_RemoveCollectionView_PXDPreviewViewController(const ns::Value& params);

  static void registerWithRouter();
};
