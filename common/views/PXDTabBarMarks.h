// What the main tab bar offers code below the screens: the marks on its
// items and choosing a tab. The main tab bar controllers implement it; a
// store or a screen reaches it through the tab bar that holds a screen.
#pragma once

#include <cstdint>

class PXDTabBarMarks {
 public:
  virtual ~PXDTabBarMarks() = default;
  // Replaces the item's count mark with one showing the count ("99+" above
  // 99); 0 shows nothing.
  virtual void showNumberOnItemIndex_andNum(std::int64_t index, std::uint64_t num) = 0;
  // The item's count mark goes.
  virtual void removeNumberOnItemIndex(std::int64_t index);
  // Replaces the item's red dot with a new one, or takes it away.
  virtual void showBadgeOnItemIndex(std::int64_t index);
  virtual void hideBadgeOnItemIndex(std::int64_t index);
  // Chooses the tab as a tap on its button would.
  virtual void tabBarSelectIndex(std::int64_t index);
};
