#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"

#include "platform/foundation/Dispatch.h"

std::shared_ptr<PXDpullDownNavView> PXDpullDownNavView::sharedManger() {
  static ns::SharedInstance<PXDpullDownNavView> instance;
  return instance.get([] { return std::make_shared<PXDpullDownNavView>(); });
}

void PXDpullDownNavView::removePullDownView() {
  if (!isNotDismiss()) return;
  removeFromSuperview();
  if (auto d = delegate_.lock()) d->unSelectBtn();
}
