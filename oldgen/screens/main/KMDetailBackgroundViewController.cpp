#include "oldgen/screens/main/KMDetailBackgroundViewController.h"

#include "common/views/DetailNavigationController.h"

void KMDetailBackgroundViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  navigationBar_ = loadEmptyDetailPane<KMNavigationBar>(*this);
}
