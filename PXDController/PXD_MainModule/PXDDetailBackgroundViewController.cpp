#include "PXDController/PXD_MainModule/PXDDetailBackgroundViewController.h"

#include "common/openSplitViewController.h"
#include "platform/uikit/NavigationController.h"

void PXDDetailBackgroundViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
  navigationBar_ = PXDNavigationBar::initWithWidth(openSplitViewController::detailPaneWidth());
  view()->addSubview(navigationBar_);
}
