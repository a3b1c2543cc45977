#include "oldgen/browser/pullDownNavView.h"

#include "platform/foundation/Dispatch.h"

std::shared_ptr<pullDownNavView> pullDownNavView::sharedManger() {
  static ns::SharedInstance<pullDownNavView> instance;
  return instance.get([] { return std::make_shared<pullDownNavView>(); });
}

void pullDownNavView::removePullDownView() {
  if (isNotDismiss()) removeFromSuperview();
}
