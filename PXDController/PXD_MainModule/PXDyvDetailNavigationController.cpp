/*
 * Tints the detail bar with the OEM main colour, or the default colour when none is given.
 */
#include "PXDController/PXD_MainModule/PXDyvDetailNavigationController.h"

#include "common/PXUtility.h"

void PXDyvDetailNavigationController::viewDidLoad() {
  NavigationController::viewDidLoad();
  navigationBar()->setTintColor(PXOEMMainColor().value_or(PXDefaultMainColor()));
}
