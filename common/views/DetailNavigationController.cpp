/*
 * Looks up the detail side of the split view on show, and tints the navigation bar on loading,
 * with a default when no customer colour is set.
 */
#include "common/views/DetailNavigationController.h"

#include "common/helpers/PXUtility.h"

std::shared_ptr<DetailNavigationControllerCore> DetailNavigationControllerCore::shownPane() {
  auto split = openSplitViewController::shown();
  if (!split || split->viewControllers().size() < 2) return nullptr;
  // The cast gives null when the second side is another kind of controller.
  return std::dynamic_pointer_cast<DetailNavigationControllerCore>(split->viewControllers()[1]);
}

void DetailNavigationControllerCore::viewDidLoad() {
  NavigationController::viewDidLoad();
  navigationBar()->setTintColor(PXOEMMainColor().value_or(PXDefaultMainColor()));
}
