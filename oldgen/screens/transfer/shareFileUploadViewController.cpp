#include "oldgen/screens/transfer/shareFileUploadViewController.h"

#include "platform/foundation/Dispatch.h"

std::shared_ptr<shareFileUploadViewController> shareFileUploadViewController::sharedManger() {
  static ns::SharedInstance<shareFileUploadViewController> instance;
  return instance.get([] { return std::make_shared<shareFileUploadViewController>(); });
}

void shareFileUploadViewController::removeView() {
  auto navigation = navigationController();
  std::shared_ptr<ui::ViewController> shown = navigation ? std::static_pointer_cast<ui::ViewController>(navigation)
                                                         : std::static_pointer_cast<ui::ViewController>(shared_from_this());
  if (shown->presentingViewController()) shown->dismissViewControllerAnimated_completion(false, {});
}

std::shared_ptr<shareFileUploadNavigationController>
shareFileUploadNavigationController::initWithNavigationBarClass_toolbarClass(std::nullptr_t, std::nullptr_t) {
  auto navigation = std::make_shared<shareFileUploadNavigationController>();
  ShareInUploadScreen::holdAsRoot(*navigation, shareFileUploadViewController::sharedManger());
  return navigation;
}
