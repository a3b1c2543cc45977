/*
 * Hands out one shared sort chooser, made on the first call; its behaviour comes from the base
 * class.
 */
#include "PXDController/PXD_DocumentModule/PXDMySortChooseView.h"

#include "platform/foundation/Dispatch.h"

std::shared_ptr<PXDMySortChooseView> PXDMySortChooseView::sharedAlertView() {
  static ns::SharedInstance<PXDMySortChooseView> instance;
  return instance.get([] { return std::make_shared<PXDMySortChooseView>(); });
}
