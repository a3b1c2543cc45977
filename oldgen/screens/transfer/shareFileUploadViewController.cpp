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

void shareFileUploadViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  isAppear_ = true;
}

void shareFileUploadViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  isAppear_ = false;
}

std::shared_ptr<shareFileUploadNavigationController>
shareFileUploadNavigationController::initWithNavigationBarClass_toolbarClass(std::nullptr_t, std::nullptr_t) {
  auto navigation = std::make_shared<shareFileUploadNavigationController>();
  auto screen = shareFileUploadViewController::sharedManger();
  // A screen has one parent: an earlier navigation root lets it go first.
  if (auto previous = screen->navigationController(); previous && previous.get() != navigation.get())
    previous->setViewControllers_animated({}, false);
  navigation->pushViewController_animated(screen, false);
  return navigation;
}
