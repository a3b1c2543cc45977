// What the main navigation controllers of both generations do to the custom
// tab bar of their tab bar controller around every screen change.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/NavigationController.h"

class DocRelation;

// Removes the platform's own item buttons from the enclosing tab bar
// controller's tab bar (the custom buttons stay).
void removePlatformTabBarButtons(ui::NavigationController& navigationController);
// Puts the enclosing tab bar controller's tab bar back at the bottom edge of
// the main screen (its x, width and height kept).
void keepTabBarAtBottom(ui::NavigationController& navigationController);
// Takes the platform's own item buttons away, pushes the screen, then puts
// the tab bar back at the bottom edge of the main screen.
void pushViewControllerRoot_animated(ui::NavigationController& navigationController,
                                     const ui::ViewControllerPtr& viewController, bool animated);
// The folder list screen the module router makes for the folder ("DocRelation",
// "handleType", "InternalFile" (the empty text for none), "rootFolderType"),
// pushed as above; with the handle type "searchDocument" it hides the bottom
// bar. Answers the screen; nothing is pushed when the router makes none.
std::shared_ptr<ui::ViewController> pushFolder_Animated_WithType_withHandleType_withInternalFile(
    ui::NavigationController& navigationController, const std::shared_ptr<DocRelation>& folder, bool animated,
    std::int64_t rootFolderType, const std::string& handleType, const std::optional<std::string>& internalFile);
// The new generation's status bar: dark content, for every navigation
// controller that does not choose otherwise.
inline ui::StatusBarStyle preferredStatusBarStyle(const ui::NavigationController& navigationController) {
  (void)navigationController;
  return ui::StatusBarStyle::Default;
}

// The tab navigation controllers of both generations: each is its own
// delegate, takes the platform buttons away before every screen change and
// keeps the tab bar at the bottom after every push.
class MainNavigationControllerCore : public ui::NavigationController, public ui::NavigationControllerDelegate {
 public:
  using ui::NavigationController::NavigationController;

  void viewDidLoad() override;
  void pushViewController_animated(const ui::ViewControllerPtr& viewController, bool animated) override;
  void navigationController_willShowViewController_animated(ui::NavigationController& navigationController,
                                                            const ui::ViewControllerPtr& viewController,
                                                            bool animated) override;
};
