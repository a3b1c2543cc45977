/*
 * Converts between stored ns::Value attributes and C++ optionals, so the entity classes share one
 * rule for missing data. Readers test for nil or null before converting, since a converted nil
 * could pass for real data such as 0; writers turn an empty optional into a default ns::Value,
 * which clears the attribute. Dates and raw values are read straight from the record.
 */
#include "common/model/EntityValues.h"

namespace EntityValues {

std::optional<std::string> text(const cd::ManagedObject& object, std::string_view key) {
  return object.readValueForKey(key, [](const ns::Value& v) -> std::optional<std::string> {
    if (v.isNilOrNull()) return std::nullopt;
    if (v.isString()) return v.string();
    // Reached by a value that is present but not a string, such as a number, which is read as its
    // text.
    return v.stringValue();
  });
}

void setText(cd::ManagedObject& object, std::string_view key, std::optional<std::string> value) {
  object.setValue_forKey(value ? ns::Value(std::move(*value)) : ns::Value(), key);
}

std::optional<std::int64_t> integer(const cd::ManagedObject& object, std::string_view key) {
  return object.readValueForKey(key, [](const ns::Value& v) -> std::optional<std::int64_t> {
    if (v.isNilOrNull()) return std::nullopt;
    return v.integerValue();
  });
}

void setInteger(cd::ManagedObject& object, std::string_view key, std::optional<std::int64_t> value) {
  // int64_t is long on some platforms and long long on others; the cast gives the constructor one
  // fixed type.
  object.setValue_forKey(value ? ns::Value(static_cast<long long>(*value)) : ns::Value(), key);
}

std::optional<double> real(const cd::ManagedObject& object, std::string_view key) {
  return object.readValueForKey(key, [](const ns::Value& v) -> std::optional<double> {
    if (v.isNilOrNull()) return std::nullopt;
    return v.doubleValue();
  });
}

void setReal(cd::ManagedObject& object, std::string_view key, std::optional<double> value) {
  object.setValue_forKey(value ? ns::Value(*value) : ns::Value(), key);
}

std::optional<ns::Date> date(const cd::ManagedObject& object, std::string_view key) { return object.dateForKey(key); }

void setDate(cd::ManagedObject& object, std::string_view key, std::optional<ns::Date> value) {
  object.setValue_forKey(value ? ns::Value(*value) : ns::Value(), key);
}

std::optional<bool> flag(const cd::ManagedObject& object, std::string_view key) {
  return object.readValueForKey(key, [](const ns::Value& v) -> std::optional<bool> {
    if (v.isNilOrNull()) return std::nullopt;
    return v.integerValue() != 0;
  });
}

void setFlag(cd::ManagedObject& object, std::string_view key, std::optional<bool> value) {
  // The conditional yields an int, so true is stored as the number 1; false is stored as 0 and not
  // cleared.
  object.setValue_forKey(value ? ns::Value(*value ? 1 : 0) : ns::Value(), key);
}

ns::Value value(const cd::ManagedObject& object, std::string_view key) { return object.valueForKey(key); }

void setValue(cd::ManagedObject& object, std::string_view key, const ns::Value& value) {
  object.setValue_forKey(value, key);
}

}  // namespace EntityValues
