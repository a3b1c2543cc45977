// The navigation controller of each new-generation tab: it keeps the custom
// tab bar at the bottom after every push and takes the platform's own tab
// bar buttons away before every screen change.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/helpers/UINavigationController+MainNavigation.h"

class PXDMainNavigationController : public MainNavigationControllerCore {
 public:
  using MainNavigationControllerCore::MainNavigationControllerCore;
  // The documents tab's form: the handle type ("normalDocument") kept.
  static std::shared_ptr<PXDMainNavigationController> initWithHandleType(const std::string& handleType);

  const std::optional<std::string>& handelType() const { return handelType_; }
  void setHandelType(std::optional<std::string> type) { handelType_ = std::move(type); }

  // A white page.
  void viewDidLoad() override;

 private:
  std::optional<std::string> handelType_;
};
