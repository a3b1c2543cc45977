#include "oldgen/screens/preview/KMVLCPlayController.h"

#include "oldgen/screens/browser/yvCategoryNavigationController.h"

bool KMVLCPlayController::joinsSplitContainer() const {
  return !std::dynamic_pointer_cast<yvCategoryNavigationController>(navigationController());
}

std::string KMVLCPlayController::seekTargetText(std::int32_t seconds) const {
  if (seconds < 0) return "00:00";
  // The total as the label shows it ("--:--" reads 0).
  const std::int32_t total = remainingTimeLabel() ? translatedTimeByVLCTime(remainingTimeLabel()->text()) : 0;
  if (seconds < total) return getTime(seconds);
  const std::int32_t last = total - 1;
  return last < 0 ? std::string("00:00") : player::minutesText(last);
}
