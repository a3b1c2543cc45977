// The old documents tab's navigation stack. Made empty; once its view has
// loaded it opens the old browser on the personal documents' root, so the
// tab always starts there.
#pragma once

#include <memory>
#include <string>

#include "oldgen/screens/main/MainNavigationController.h"

class yvCategoryNavigationController : public MainNavigationController {
 public:
  using MainNavigationController::MainNavigationController;
  static std::shared_ptr<yvCategoryNavigationController> init() {
    return std::make_shared<yvCategoryNavigationController>();
  }
  std::string className() const override { return "yvCategoryNavigationController"; }

  // White; then, on the main queue, the browser of the personal root
  // (created in the tree when missing) is pushed, animated.
  void viewDidLoad() override;
};
