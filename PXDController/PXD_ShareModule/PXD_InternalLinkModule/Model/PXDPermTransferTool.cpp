#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Model/PXDPermTransferTool.h"

#include "common/sharing/InternalLinkRules.h"
#include "newgen/store/PXDData.h"

namespace {

std::string localise(std::string_view key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

ns::Array numbers(const std::vector<std::int64_t>& bits) { return ns::Array(bits.begin(), bits.end()); }

std::vector<std::int64_t> bitsOf(const ns::Array& list) {
  std::vector<std::int64_t> bits;
  for (const ns::Value& v : list) bits.push_back(v.integerValue());
  return bits;
}

}  // namespace

ns::Array PXDPermTransferTool::splitPermValue(std::int64_t value) const {
  return numbers(InternalLinkRules::splitPermValue(value));
}

ns::Array PXDPermTransferTool::mergeTwoPermArrWith_and(const ns::Array& a, const ns::Array& b) const {
  if (b.empty()) return a;
  return numbers(InternalLinkRules::mergePermLists(bitsOf(a), bitsOf(b)));
}

std::optional<std::string> PXDPermTransferTool::getSinglePermNameWithValue(std::int64_t value) const {
  auto key = InternalLinkRules::permNameKey(value);
  if (!key) return std::nullopt;
  return localise(*key);
}

std::vector<std::string> PXDPermTransferTool::transferValueToName(std::int64_t value) const {
  std::vector<std::string> names;
  for (std::int64_t bit : InternalLinkRules::splitPermValue(value))
    if (auto name = getSinglePermNameWithValue(bit)) names.push_back(*name);
  return names;
}

std::optional<std::string> PXDPermTransferTool::getPermNameString(std::int64_t value) const {
  return InternalLinkRules::permNameString(value, localise);
}
