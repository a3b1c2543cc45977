// What the main tab bar offers code below the screens: the red count marks
// on its items. The main tab bar controller implements it; a store reaches
// it through the tab bar that holds a screen.
#pragma once

#include <cstdint>

class PXDTabBarMarks {
 public:
  virtual ~PXDTabBarMarks() = default;
  // Replaces the item's count mark with one showing the count ("99+" above
  // 99).
  virtual void showNumberOnItemIndex_andNum(std::int64_t index, std::uint64_t num) = 0;
};
