// Typed reads and writes of record attributes for the entity classes: a
// missing value reads as nothing, and writing nothing clears the value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/coredata/ManagedObject.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace EntityValues {

std::optional<std::string> text(const cd::ManagedObject& object, std::string_view key);
void setText(cd::ManagedObject& object, std::string_view key, std::optional<std::string> value);
std::optional<std::int64_t> integer(const cd::ManagedObject& object, std::string_view key);
void setInteger(cd::ManagedObject& object, std::string_view key, std::optional<std::int64_t> value);
std::optional<double> real(const cd::ManagedObject& object, std::string_view key);
void setReal(cd::ManagedObject& object, std::string_view key, std::optional<double> value);
std::optional<ns::Date> date(const cd::ManagedObject& object, std::string_view key);
void setDate(cd::ManagedObject& object, std::string_view key, std::optional<ns::Date> value);
// Flags are stored as the numbers 0 and 1.
std::optional<bool> flag(const cd::ManagedObject& object, std::string_view key);
void setFlag(cd::ManagedObject& object, std::string_view key, std::optional<bool> value);
// Archived attributes: the value its transformer gives back.
ns::Value value(const cd::ManagedObject& object, std::string_view key);
void setValue(cd::ManagedObject& object, std::string_view key, const ns::Value& value);

template <class T>
std::vector<std::shared_ptr<T>> objects(const cd::ManagedObject& object, std::string_view key) {
  std::vector<std::shared_ptr<T>> out;
  for (const auto& o : object.objectsForKey(key)) {
    if (auto typed = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(typed));
  }
  return out;
}

}  // namespace EntityValues
