// The old generation's first-start guide (common/screens/GuidePageScreen.h), its
// texts from the old data store. The old launch shows it in the cloud
// edition until it has been ended for this build.
#pragma once

#include <memory>
#include <string>

#include "common/screens/GuidePageScreen.h"

class GuidePageViewController : public GuidePageScreen {
 public:
  GuidePageViewController() : GuidePageScreen(StoreGeneration::Old) {}
  static std::shared_ptr<GuidePageViewController> init() { return std::make_shared<GuidePageViewController>(); }
  std::string className() const override { return "GuidePageViewController"; }
};
