#include "oldgen/screens/main/KMDetailBackgroundViewController.h"

#include "common/openSplitViewController.h"
#include "platform/uikit/NavigationController.h"

void KMDetailBackgroundViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
  navigationBar_ = KMNavigationBar::initWithWidth(openSplitViewController::detailPaneWidth());
  view()->addSubview(navigationBar_);
}
