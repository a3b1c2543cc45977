#include "PXDController/PXD_MainModule/PXDDetailBackgroundViewController.h"

#include "common/DetailNavigationController.h"

void PXDDetailBackgroundViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  navigationBar_ = loadEmptyDetailPane<PXDNavigationBar>(*this);
}
