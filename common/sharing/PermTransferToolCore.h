// What both generations' permission tools answer: a value's bits in display
// order and their names in the user's language, through the generation's
// own text lookup.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/sharing/InternalLinkRules.h"
#include "platform/foundation/Value.h"

class PermTransferToolCore {
 public:
  explicit PermTransferToolCore(InternalLinkRules::Localise localise) : localise_(std::move(localise)) {}

  // Bits as numbers in the order 1, 2, 4, 64, 8, 16, 32 (127 and above
  // followed by the value itself).
  ns::Array splitPermValue(std::int64_t value) const;
  // The union of two such lists in display order; b empty gives a itself.
  ns::Array mergeTwoPermArrWith_and(const ns::Array& a, const ns::Array& b) const;
  std::optional<std::string> getSinglePermNameWithValue(std::int64_t value) const;
  // The names of the value's bits; an entry above 127 has none and is left out.
  std::vector<std::string> transferValueToName(std::int64_t value) const;
  // The names without the owner's, joined by "/"; nothing when none is left.
  std::optional<std::string> getPermNameString(std::int64_t value) const;

 private:
  InternalLinkRules::Localise localise_;
};
