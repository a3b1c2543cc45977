#include "PXDController/PXD_TransferModule/PXDTransferViewController.h"

#include "platform/foundation/Dispatch.h"

std::shared_ptr<PXDTransferViewController> PXDTransferViewController::sharedManager() {
  static ns::SharedInstance<PXDTransferViewController> instance;
  return instance.get([] { return std::make_shared<PXDTransferViewController>(); });
}

void PXDTransferViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
}
