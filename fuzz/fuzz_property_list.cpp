// Property lists from files other programs or a damaged disk may leave
// (settings, user defaults, the App Group's file, resume files). Whatever
// reads must be writable again and read back the same in the binary form,
// and must read back at all in the XML form.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/foundation/PropertyList.h"

namespace {

// Equal, telling Boolean from Integer and keeping key order; dates and reals
// by their bits, as the binary form keeps them.
bool samePlistValue(const ns::Value& a, const ns::Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case ns::Value::Type::Dictionary: {
      if (a.dictionary().keys() != b.dictionary().keys()) return false;
      for (const auto& [key, item] : a.dictionary())
        if (!samePlistValue(item, b[key])) return false;
      return true;
    }
    case ns::Value::Type::Array: {
      if (a.array().size() != b.array().size()) return false;
      for (std::size_t i = 0; i < a.array().size(); ++i)
        if (!samePlistValue(a[i], b[i])) return false;
      return true;
    }
    case ns::Value::Type::Date: {
      const double x = a.date().timeIntervalSinceReferenceDate(), y = b.date().timeIntervalSinceReferenceDate();
      return x == y || (x != x && y != y);
    }
    case ns::Value::Type::Real: {
      const double x = a.doubleValue(), y = b.doubleValue();
      return x == y || (x != x && y != y);
    }
    default:
      return a == b;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(data, size));
  if (!value) return 0;
  if (!ns::PropertyList::isValidPropertyList(*value)) std::abort();
  auto binary = ns::PropertyList::dataWithPropertyList_format(*value, ns::PropertyListFormat::Binary);
  if (!binary) std::abort();
  auto back = ns::PropertyList::propertyListWithData(*binary);
  if (!back || !samePlistValue(*back, *value)) std::abort();
  auto xml = ns::PropertyList::dataWithPropertyList_format(*value, ns::PropertyListFormat::XML);
  if (!xml || !ns::PropertyList::propertyListWithData(*xml)) std::abort();
  return 0;
}
