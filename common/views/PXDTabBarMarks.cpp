/*
 * Gives the optional calls default bodies that only log the item's index, so a tab bar can leave
 * them out; showNumberOnItemIndex_andNum has no default and must be implemented.
 */
#include "common/views/PXDTabBarMarks.h"

#include <string>

#include "platform/foundation/Log.h"

void PXDTabBarMarks::removeNumberOnItemIndex(std::int64_t index) {
  ns::Log("This tab bar keeps no count marks (item " + std::to_string(index) + ")");
}

void PXDTabBarMarks::showBadgeOnItemIndex(std::int64_t index) {
  ns::Log("This tab bar shows no dots (item " + std::to_string(index) + ")");
}

void PXDTabBarMarks::hideBadgeOnItemIndex(std::int64_t index) {
  ns::Log("This tab bar shows no dots (item " + std::to_string(index) + ")");
}

void PXDTabBarMarks::tabBarSelectIndex(std::int64_t index) {
  ns::Log("This tab bar chooses no tab from code (item " + std::to_string(index) + ")");
}
