#include "oldgen/screens/login/KMChangePasswordViewController.h"

#include "platform/uikit/Color.h"
#include "platform/uikit/View.h"

std::shared_ptr<KMChangePasswordViewController> KMChangePasswordViewController::init() {
  return std::make_shared<KMChangePasswordViewController>();
}

void KMChangePasswordViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color(1, 1, 1, 1));
}
