// The new generation's first-start guide (common/screens/GuidePageScreen.h), its
// texts from the new data store.
#pragma once

#include <memory>
#include <string>

#include "common/screens/GuidePageScreen.h"

class PXDGuidePageViewController : public GuidePageScreen {
 public:
  PXDGuidePageViewController() : GuidePageScreen(StoreGeneration::New) {}
  static std::shared_ptr<PXDGuidePageViewController> init() { return std::make_shared<PXDGuidePageViewController>(); }
  std::string className() const override { return "PXDGuidePageViewController"; }
};
