#include "oldgen/browser/MySortChooseView.h"

#include "platform/foundation/Dispatch.h"

std::shared_ptr<MySortChooseView> MySortChooseView::sharedAlertView() {
  static ns::SharedInstance<MySortChooseView> instance;
  return instance.get([] { return std::make_shared<MySortChooseView>(); });
}
