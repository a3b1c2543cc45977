/*
 * Creates a tab's navigation stack with its handle type, which stays unset on a plainly
 * constructed one, and paints the page white after the shared set-up.
 */
#include "PXDController/PXD_MainModule/PXDMainNavigationController.h"

std::shared_ptr<PXDMainNavigationController> PXDMainNavigationController::initWithHandleType(
    const std::string& handleType) {
  auto nav = std::make_shared<PXDMainNavigationController>();
  nav->handelType_ = handleType;
  return nav;
}

void PXDMainNavigationController::viewDidLoad() {
  MainNavigationControllerCore::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}
