/*
 * Turns a pull into one ValueChanged event, setting the flag first so that handlers already see
 * isRefreshing() as true.
 */
#include "platform/uikit/RefreshControl.h"

namespace ui {

void RefreshControl::pull() {
  if (refreshing_) return;
  refreshing_ = true;
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

std::vector<std::string> RefreshControl::automationState() const {
  auto state = Control::automationState();
  if (refreshing_) state.push_back("refreshing");
  return state;
}

}  // namespace ui
