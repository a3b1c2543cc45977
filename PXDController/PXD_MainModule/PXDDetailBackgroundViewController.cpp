/*
 * Builds the empty pane with the shared loader after the base class has loaded, and keeps the bar
 * it returns.
 */
#include "PXDController/PXD_MainModule/PXDDetailBackgroundViewController.h"

#include "common/views/DetailNavigationController.h"

void PXDDetailBackgroundViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  navigationBar_ = loadEmptyDetailPane<PXDNavigationBar>(*this);
}
