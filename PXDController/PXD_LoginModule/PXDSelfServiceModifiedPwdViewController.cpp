#include "PXDController/PXD_LoginModule/PXDSelfServiceModifiedPwdViewController.h"

#include "platform/uikit/Color.h"
#include "platform/uikit/View.h"

std::shared_ptr<PXDSelfServiceModifiedPwdViewController> PXDSelfServiceModifiedPwdViewController::init() {
  return std::make_shared<PXDSelfServiceModifiedPwdViewController>();
}

void PXDSelfServiceModifiedPwdViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}
