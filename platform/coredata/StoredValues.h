// Internal to the object store: how attribute values are kept, converted,
// compared and matched. The SQL functions and collations of the store call
// the same code as the in-memory evaluation, so both agree.
#pragma once

#include <optional>
#include <string_view>

#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace cd::detail {

enum class Collation { Binary, CaseFold, LocalizedCaseInsensitive, Natural };
Collation collationFor(SortComparator comparator);
// The collation's name as registered with SQLite; nullptr for Binary.
const char* collationName(Collation collation);
int compareText(std::string_view a, std::string_view b, Collation collation);

enum class TextOperation { BeginsWith = 0, EndsWith = 1, Contains = 2 };
bool matchText(TextOperation op, bool caseInsensitive, std::string_view text, std::string_view pattern);

// Orders two stored values as SQLite does: numbers (booleans, integers,
// reals, dates) by value, then texts by the collation, then bytes. Nothing
// when either is missing.
std::optional<int> compareStored(const ns::Value& a, const ns::Value& b, Collation collation);
// Order for sorting: a missing value first.
int compareForSort(const ns::Value& a, const ns::Value& b, Collation collation);

// The value an attribute keeps for what a caller set; throws
// std::invalid_argument when the kind cannot be held (see ManagedObject.h).
ns::Value valueForAttribute(const AttributeDescription& attribute, const ns::Value& value);
// The same, taking over a value already of the kept kind instead of copying it.
ns::Value valueForAttribute(const AttributeDescription& attribute, ns::Value&& value);
// A constant of a predicate as the store compares it with the attribute
// (numeric texts against numbers, numbers against texts).
ns::Value constantForAttribute(AttributeType type, const ns::Value& value);
// The SQLite form of a kept value (Nil, Integer, Real, String or Data);
// transformable values go through their transformer. Nothing, with the
// error, when the transformer refuses.
std::optional<ns::Value> sqlValue(const AttributeDescription& attribute, const ns::Value& value,
                                  ns::ErrorPtr* error);
// A constant's SQLite form (booleans and dates become numbers).
ns::Value sqlConstant(const ns::Value& value);

}  // namespace cd::detail
