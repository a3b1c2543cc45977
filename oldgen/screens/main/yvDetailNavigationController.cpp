#include "oldgen/screens/main/yvDetailNavigationController.h"

#include "common/PXUtility.h"

void yvDetailNavigationController::viewDidLoad() {
  NavigationController::viewDidLoad();
  navigationBar()->setTintColor(PXOEMMainColor().value_or(PXDefaultMainColor()));
}
