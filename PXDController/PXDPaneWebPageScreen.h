// The new generation's web page screens of the phone's stack or the pad's
// detail pane (common/screens/PaneWebPageScreen.h), with the new bar and texts.
#pragma once

#include <memory>

#include "common/views/PXDNavigationBar.h"
#include "common/screens/PaneWebPageScreen.h"

class PXDPaneWebPageScreen : public PaneWebPageScreen {
 public:
  PXDPaneWebPageScreen() : PaneWebPageScreen(StoreGeneration::New) {}
  std::shared_ptr<PXDNavigationBar> navigationBar() const {
    return std::static_pointer_cast<PXDNavigationBar>(navigationBar_);
  }
};
