/*
 * Keeps transformers in one mutex-guarded map shared by the process, and implements the one that
 * stores values as binary property lists.
 */
#include "platform/coredata/ValueTransformer.h"

#include <map>
#include <mutex>

#include "platform/foundation/PropertyList.h"

namespace cd {

namespace {
struct Registry {
  std::mutex m;
  // The transparent comparator lets a string_view be looked up without building a string.
  std::map<std::string, std::shared_ptr<ValueTransformer>, std::less<>> byName;
};
Registry& registry() {
  // Built on first use, so registering during static initialisation works too.
  static Registry r;
  return r;
}
}  // namespace

void ValueTransformer::setValueTransformer_forName(std::shared_ptr<ValueTransformer> transformer, std::string name) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.m);
  if (transformer)
    r.byName[std::move(name)] = std::move(transformer);
  else
    r.byName.erase(name);
}

std::shared_ptr<ValueTransformer> ValueTransformer::valueTransformerForName(std::string_view name) {
  auto& r = registry();
  std::lock_guard<std::mutex> lock(r.m);
  auto it = r.byName.find(name);
  // The shared pointer is copied under the lock, so a transformer in use survives being replaced
  // or removed.
  return it == r.byName.end() ? nullptr : it->second;
}

std::optional<ns::Data> PropertyListValueTransformer::transformedValue(const ns::Value& value) const {
  if (value.type() != kind_) return std::nullopt;
  return ns::PropertyList::dataWithPropertyList_format(value, ns::PropertyListFormat::Binary);
}

ns::Value PropertyListValueTransformer::reverseTransformedValue(const ns::Data& data) const {
  auto value = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(data.data(), data.size()));
  // Unreadable bytes and a value of another kind both give Nil.
  if (!value || value->type() != kind_) return {};
  return std::move(*value);
}

}  // namespace cd
