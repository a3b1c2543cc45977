// The old external-link preview of the pad's detail pane, as far as the
// store closes it.
#pragma once

#include <memory>
#include <string>

#include "oldgen/screens/preview/KMPaneScreen.h"

class KMExternalLinkPreviewViewController : public KMPaneScreen {
 public:
  static std::shared_ptr<KMExternalLinkPreviewViewController> init();
  std::string className() const override { return "KMExternalLinkPreviewViewController"; }
  void closeCurrentPreview() { closePane(false); }
};
