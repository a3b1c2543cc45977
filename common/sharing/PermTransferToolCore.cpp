/*
 * Puts the integer-list rules of InternalLinkRules behind ns::Array for the screens, and turns
 * bits into names through the lookup given at construction.
 */
#include "common/sharing/PermTransferToolCore.h"

namespace {

ns::Array permNumbers(const std::vector<std::int64_t>& bits) { return ns::Array(bits.begin(), bits.end()); }

std::vector<std::int64_t> permBitsOf(const ns::Array& list) {
  std::vector<std::int64_t> bits;
  for (const ns::Value& v : list) bits.push_back(v.integerValue());
  return bits;
}

}  // namespace

ns::Array PermTransferToolCore::splitPermValue(std::int64_t value) const {
  return permNumbers(InternalLinkRules::splitPermValue(value));
}

ns::Array PermTransferToolCore::mergeTwoPermArrWith_and(const ns::Array& a, const ns::Array& b) const {
  // Returns a exactly as given, without putting it in display order; an empty a with a filled b
  // still goes through the merge.
  if (b.empty()) return a;
  return permNumbers(InternalLinkRules::mergePermLists(permBitsOf(a), permBitsOf(b)));
}

std::optional<std::string> PermTransferToolCore::getSinglePermNameWithValue(std::int64_t value) const {
  auto key = InternalLinkRules::permNameKey(value);
  if (!key) return std::nullopt;
  return localise_(*key);
}

std::vector<std::string> PermTransferToolCore::transferValueToName(std::int64_t value) const {
  std::vector<std::string> names;
  // Names come in the order of the split, not by size: 72 gives the name of 64 before that of 8.
  // Bits without a name are skipped.
  for (std::int64_t bit : InternalLinkRules::splitPermValue(value))
    if (auto name = getSinglePermNameWithValue(bit)) names.push_back(*name);
  return names;
}

std::optional<std::string> PermTransferToolCore::getPermNameString(std::int64_t value) const {
  return InternalLinkRules::permNameString(value, localise_);
}
