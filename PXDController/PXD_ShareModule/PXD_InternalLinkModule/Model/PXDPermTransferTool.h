// Permission values of the internal link: their bits in display order and
// their names in the user's language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class PXDPermTransferTool {
 public:
  // Bits as numbers in the order 1, 2, 4, 64, 8, 16, 32 (127 and above
  // followed by the value itself).
  ns::Array splitPermValue(std::int64_t value) const;
  // The union of two such lists in display order.
  ns::Array mergeTwoPermArrWith_and(const ns::Array& a, const ns::Array& b) const;
  std::optional<std::string> getSinglePermNameWithValue(std::int64_t value) const;
  std::vector<std::string> transferValueToName(std::int64_t value) const;
  // The names without the owner's, joined by "/"; nothing when none is left.
  std::optional<std::string> getPermNameString(std::int64_t value) const;
};
