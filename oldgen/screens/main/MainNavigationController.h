// The navigation controller of each old-generation tab: it keeps the custom
// tab bar at the bottom after every push, takes the platform's own tab bar
// buttons away before every screen change, and pushes folder screens of the
// old browser.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "common/helpers/UINavigationController+MainNavigation.h"

class MainNavigationController : public MainNavigationControllerCore {
 public:
  using MainNavigationControllerCore::MainNavigationControllerCore;

  // Removes the platform tab bar buttons, then pushes.
  void pushViewControllerRoot_animated(const ui::ViewControllerPtr& viewController, bool animated);
  // Opens a folder of the old browser; a search hides the bottom bar.
  void pushFolder_Animated_WithType_withHandleType_withInternalFile(const std::shared_ptr<ns::Object>& doc,
                                                                   bool animated, std::int32_t type,
                                                                   const std::string& handleType,
                                                                   const std::optional<std::string>& internalFile);
};
