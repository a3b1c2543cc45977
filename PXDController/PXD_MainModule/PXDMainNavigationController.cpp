#include "PXDController/PXD_MainModule/PXDMainNavigationController.h"

#include "common/UINavigationController+MainNavigation.h"

std::shared_ptr<PXDMainNavigationController> PXDMainNavigationController::initWithHandleType(
    const std::string& handleType) {
  auto nav = std::make_shared<PXDMainNavigationController>();
  nav->handelType_ = handleType;
  return nav;
}

void PXDMainNavigationController::viewDidLoad() {
  NavigationController::viewDidLoad();
  setDelegate(std::weak_ptr<ui::NavigationControllerDelegate>(sharedAs<PXDMainNavigationController>()));
  view()->setBackgroundColor(ui::Color::whiteColor());
}

void PXDMainNavigationController::pushViewController_animated(const ui::ViewControllerPtr& viewController,
                                                              bool animated) {
  NavigationController::pushViewController_animated(viewController, animated);
  keepTabBarAtBottom(*this);
}

void PXDMainNavigationController::navigationController_willShowViewController_animated(
    ui::NavigationController& navigationController, const ui::ViewControllerPtr& viewController, bool animated) {
  (void)viewController, (void)animated;
  removePlatformTabBarButtons(navigationController);
}
