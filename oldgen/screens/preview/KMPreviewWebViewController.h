// The old web preview of the pad's detail pane, as far as the store closes
// it.
#pragma once

#include <memory>
#include <string>

#include "oldgen/screens/preview/KMPaneScreen.h"

class KMPreviewWebViewController : public KMPaneScreen {
 public:
  static std::shared_ptr<KMPreviewWebViewController> init();
  std::string className() const override { return "KMPreviewWebViewController"; }
  void closeCurrentPreview() { closePane(false); }
};
