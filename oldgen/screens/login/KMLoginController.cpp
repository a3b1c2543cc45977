#include "oldgen/screens/login/KMLoginController.h"

#include "platform/uikit/Color.h"
#include "platform/uikit/View.h"

std::shared_ptr<KMLoginController> KMLoginController::initWithAnimation(bool animation) {
  auto controller = std::make_shared<KMLoginController>();
  controller->isAnimation_ = animation;
  return controller;
}

void KMLoginController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color(1, 1, 1, 1));
}
