#include "PXDController/PXD_CommomModule/PXD_ThirdUploadModule/PXDshareFileUploadViewController.h"

#include "platform/foundation/Dispatch.h"

std::shared_ptr<PXDshareFileUploadViewController> PXDshareFileUploadViewController::sharedManger() {
  static ns::SharedInstance<PXDshareFileUploadViewController> instance;
  return instance.get([] { return std::make_shared<PXDshareFileUploadViewController>(); });
}

std::shared_ptr<PXDshareFileUploadNavigationController> PXDshareFileUploadNavigationController::init() {
  auto navigation = std::make_shared<PXDshareFileUploadNavigationController>();
  ShareInUploadScreen::holdAsRoot(*navigation, PXDshareFileUploadViewController::sharedManger());
  return navigation;
}
