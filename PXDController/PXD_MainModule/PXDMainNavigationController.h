// The navigation controller of each new-generation tab: it keeps the custom
// tab bar at the bottom after every push and takes the platform's own tab
// bar buttons away before every screen change.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/NavigationController.h"

class PXDMainNavigationController : public ui::NavigationController, public ui::NavigationControllerDelegate {
 public:
  using ui::NavigationController::NavigationController;
  // The documents tab's form: the handle type ("normalDocument") kept.
  static std::shared_ptr<PXDMainNavigationController> initWithHandleType(const std::string& handleType);

  const std::optional<std::string>& handelType() const { return handelType_; }
  void setHandelType(std::optional<std::string> type) { handelType_ = std::move(type); }

  void viewDidLoad() override;
  void pushViewController_animated(const ui::ViewControllerPtr& viewController, bool animated) override;
  void navigationController_willShowViewController_animated(ui::NavigationController& navigationController,
                                                            const ui::ViewControllerPtr& viewController,
                                                            bool animated) override;

 private:
  std::optional<std::string> handelType_;
};
