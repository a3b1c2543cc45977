// What the main navigation controllers of both generations do to the custom
// tab bar of their tab bar controller around every screen change.
#pragma once

#include "platform/uikit/NavigationController.h"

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
