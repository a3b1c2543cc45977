#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"

#include "platform/foundation/Dispatch.h"

std::shared_ptr<PXDshareFileUploadViewController> PXDshareFileUploadViewController::sharedManger() {
  static ns::SharedInstance<PXDshareFileUploadViewController> instance;
  return instance.get([] { return std::make_shared<PXDshareFileUploadViewController>(); });
}

void PXDshareFileUploadViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  isAppear_ = true;
}

void PXDshareFileUploadViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  isAppear_ = false;
}

std::shared_ptr<PXDshareFileUploadNavigationController> PXDshareFileUploadNavigationController::init() {
  auto navigation = std::make_shared<PXDshareFileUploadNavigationController>();
  auto screen = PXDshareFileUploadViewController::sharedManger();
  // A screen has one parent: an earlier navigation root lets it go first.
  if (auto previous = screen->navigationController(); previous && previous.get() != navigation.get())
    previous->setViewControllers_animated({}, false);
  navigation->pushViewController_animated(screen, false);
  return navigation;
}
