#include "common/transfer/TransferTabDot.h"

#include "common/views/PXDTabBarMarks.h"
#include "platform/uikit/TabBarController.h"

namespace transfer_tab {

bool tabDotShown(std::int64_t selectedIndex, const TabDotFacts& facts) {
  if (selectedIndex == kTransferTabIndex) return false;
  return (facts.transfersUnfinished && facts.transfersUnfinished()) || (facts.backupRowsLeft && facts.backupRowsLeft());
}

void updateTabDot(const std::shared_ptr<ui::TabBarController>& tabs, const TabDotFacts& facts) {
  auto marks = std::dynamic_pointer_cast<PXDTabBarMarks>(tabs);
  if (!marks) return;
  if (tabDotShown(tabs->selectedIndex(), facts))
    marks->showBadgeOnItemIndex(kTransferTabIndex);
  else
    marks->hideBadgeOnItemIndex(kTransferTabIndex);
}

void hideTabDot(const std::shared_ptr<ui::TabBarController>& tabs) {
  if (auto marks = std::dynamic_pointer_cast<PXDTabBarMarks>(tabs)) marks->hideBadgeOnItemIndex(kTransferTabIndex);
}

}  // namespace transfer_tab
