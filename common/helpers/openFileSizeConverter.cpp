/*
 * Writes a byte count in whole bytes below 1024, and otherwise with one decimal in a unit found by
 * dividing by 1024.
 */
#include "common/helpers/openFileSizeConverter.h"

#include "platform/foundation/Text.h"

std::string openFileSizeConverter::convertBytes(std::uint64_t bytes) const {
  if (bytes == 0) return "Empty";
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  static const char* units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  // 1572864 bytes start as 1536 KB and end as "1.5 MB"; TB is the last unit, however large the
  // value.
  while (unit < 3 && value >= 1024) {
    value /= 1024;
    ++unit;
  }
  return ns::formatFixed(value, 1) + " " + units[unit];
}
