#include "common/DetailNavigationController.h"

#include "common/PXUtility.h"

void DetailNavigationControllerCore::viewDidLoad() {
  NavigationController::viewDidLoad();
  navigationBar()->setTintColor(PXOEMMainColor().value_or(PXDefaultMainColor()));
}
