/*
 * Converts attribute values between the forms they take and defines how they compare. What a
 * caller sets goes through valueForAttribute, which converts or refuses it, and sqlValue turns
 * that kept form into one SQLite can hold, asking the registered transformer where the attribute
 * is transformable. Predicate constants go through constantForAttribute or sqlConstant instead,
 * which pass on unchanged what they do not convert. compareStored ranks values by storage class
 * before looking at their contents, and compareForSort adds a place for missing ones. No state is
 * kept here between calls.
 */
#include "platform/coredata/StoredValues.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/coredata/CoreDataError.h"
#include "platform/coredata/ValueTransformer.h"
#include "platform/foundation/Text.h"

namespace cd::detail {

namespace {

bool isIntegral(const ns::Value& v) { return v.isBool() || v.isInteger(); }

// Dates count as seconds since 1970, the same number sqlValue and sqlConstant produce, so a date
// still in memory compares correctly with one already turned into a real.
double numberOf(const ns::Value& v) {
  if (v.isDate()) return v.date().timeIntervalSince1970();
  return v.doubleValue();
}

// 1 numbers, 2 texts, 3 bytes, 4 anything else.
int storageClass(const ns::Value& v) {
  // The numbers returned are ranks as well as labels: compareStored orders values of different
  // classes by them, so renumbering would change sort results.
  switch (v.type()) {
    case ns::Value::Type::Boolean:
    case ns::Value::Type::Integer:
    case ns::Value::Type::Real:
    case ns::Value::Type::Date:
      return 1;
    case ns::Value::Type::String:
      return 2;
    case ns::Value::Type::Data:
      return 3;
    default:
      return 4;
  }
}

template <class T>
int sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// A text that is entirely a number literal, as SQLite's numeric affinity
// reads it.
std::optional<ns::Value> numberFromText(const std::string& s) {
  // The whole text must be consumed, so "12" gives the integer 12, "1.5" stops the integer parse
  // at the point and becomes the real 1.5, and "12a" gives nothing.
  if (s.empty()) return std::nullopt;
  const char* begin = s.c_str();
  char* end = nullptr;
  // strtoll reports overflow only through errno, which it never clears itself.
  // "9223372036854775808" sets it, fails the integer test and is read again as a real.
  errno = 0;
  long long i = std::strtoll(begin, &end, 10);
  if (end == begin + s.size() && errno == 0) return ns::Value(i);
  end = nullptr;
  double d = std::strtod(begin, &end);
  if (end == begin + s.size() && std::isfinite(d)) return ns::Value(d);
  return std::nullopt;
}

std::string realText(double d) {
  char buf[64];
  // A whole number keeps one decimal, so 3.0 gives "3.0" and not the "3" an integer gives; 2.5
  // takes the other branch and gives "2.5".
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
    std::snprintf(buf, sizeof buf, "%.1f", d);
  else
    std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}

// Being noreturn, it lets the cases of valueForAttribute end in a call to it without falling into
// the next case.
[[noreturn]] void refuse(const AttributeDescription& a, const ns::Value& v) {
  throw std::invalid_argument("attribute \"" + a.name() + "\" cannot hold the value " + v.description());
}

}  // namespace

Collation collationFor(SortComparator comparator) {
  switch (comparator) {
    case SortComparator::Compare:
      return Collation::Binary;
    case SortComparator::CaseInsensitiveCompare:
      return Collation::CaseFold;
    case SortComparator::LocalizedCaseInsensitiveCompare:
      return Collation::LocalizedCaseInsensitive;
    case SortComparator::LocalizedStandardCompare:
      return Collation::Natural;
  }
  return Collation::Binary;
}

// SQLite rejects a statement that names a collation its connection does not know, so these strings
// must stay equal to the registered names.
const char* collationName(Collation collation) {
  switch (collation) {
    case Collation::Binary:
      return nullptr;
    case Collation::CaseFold:
      return "CD_CASEFOLD";
    case Collation::LocalizedCaseInsensitive:
      return "CD_LOCALCASE";
    case Collation::Natural:
      return "CD_NATURAL";
  }
  return nullptr;
}

int compareText(std::string_view a, std::string_view b, Collation collation) {
  switch (collation) {
    case Collation::Binary: {
      // string_view compares chars as unsigned bytes and puts a prefix first; the result is then
      // reduced to -1, 0 or 1.
      int c = a.compare(b);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Collation::CaseFold:
      return ns::caseInsensitiveCompare(a, b);
    case Collation::LocalizedCaseInsensitive:
      return ns::localizedCaseInsensitiveCompare(a, b);
    case Collation::Natural:
      return ns::localizedStandardCompare(a, b);
  }
  return 0;
}

bool matchText(TextOperation op, bool caseInsensitive, std::string_view text, std::string_view pattern) {
  auto m = caseInsensitive ? ns::Matching::CaseInsensitive : ns::Matching::Exact;
  switch (op) {
    case TextOperation::BeginsWith:
      return ns::hasPrefix(text, pattern, m);
    case TextOperation::EndsWith:
      return ns::hasSuffix(text, pattern, m);
    case TextOperation::Contains:
      return ns::containsString(text, pattern, m);
  }
  return false;
}

std::optional<int> compareStored(const ns::Value& a, const ns::Value& b, Collation collation) {
  // An empty result means "no order", not "equal", so a caller must test it before using the
  // number.
  if (a.isNilOrNull() || b.isNilOrNull()) return std::nullopt;
  int ca = storageClass(a), cb = storageClass(b);
  if (ca != cb) return ca < cb ? -1 : 1;
  switch (ca) {
    case 1:
      // Integers are compared as integers because doubles merge neighbours above 2^53:
      // 9007199254740993 and 9007199254740992 would come out equal. One real or date on either
      // side moves both to double.
      if (isIntegral(a) && isIntegral(b)) return sign(a.integerValue(), b.integerValue());
      return sign(numberOf(a), numberOf(b));
    case 2:
      return compareText(a.string(), b.string(), collation);
    case 3: {
      const auto& x = a.data();
      const auto& y = b.data();
      std::size_t n = std::min(x.size(), y.size());
      // memcmp is skipped when either side is empty, since its pointer may then be null. Equal
      // leading bytes leave the length to decide: {1, 2} sorts before {1, 2, 3}.
      int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
      if (c != 0) return c < 0 ? -1 : 1;
      return sign(x.size(), y.size());
    }
    default:
      return a == b ? 0 : -1;
  }
}

int compareForSort(const ns::Value& a, const ns::Value& b, Collation collation) {
  bool na = a.isNilOrNull(), nb = b.isNilOrNull();
  // Two missing values tie, which a sort needs for a consistent order. With both present,
  // compareStored always has a result, so the dereference below holds.
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  return *compareStored(a, b, collation);
}

ns::Value valueForAttribute(const AttributeDescription& attribute, const ns::Value& v) {
  if (v.isNilOrNull()) return {};
  switch (attribute.attributeType()) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
      // Texts are accepted for numeric attributes and converted here, so what is kept is already a
      // number. Dates and bytes are refused.
      if (v.isNumber() || v.isString()) return ns::Value(static_cast<long long>(v.integerValue()));
      refuse(attribute, v);
    case AttributeType::Double:
      if (v.isNumber() || v.isString()) return ns::Value(v.doubleValue());
      refuse(attribute, v);
    case AttributeType::Boolean:
      if (v.isNumber() || v.isString()) return ns::Value(v.boolValue());
      refuse(attribute, v);
    case AttributeType::String:
      if (v.isString()) return v;
      if (v.isNumber()) return ns::Value(v.stringValue());
      refuse(attribute, v);
    case AttributeType::Date:
      if (v.isDate()) return v;
      refuse(attribute, v);
    case AttributeType::Binary:
      if (v.isData()) return v;
      refuse(attribute, v);
    case AttributeType::Transformable:
      // Kept as given; the transformer is consulted only in sqlValue, so a value it cannot store
      // is accepted here and fails there.
      return v;
  }
  refuse(attribute, v);
}

ns::Value valueForAttribute(const AttributeDescription& attribute, ns::Value&& v) {
  if (v.isNilOrNull()) return {};
  switch (attribute.attributeType()) {
    case AttributeType::String:
      if (v.isString()) return std::move(v);
      break;
    case AttributeType::Date:
      if (v.isDate()) return std::move(v);
      break;
    case AttributeType::Binary:
      if (v.isData()) return std::move(v);
      break;
    case AttributeType::Transformable:
      return std::move(v);
    default:
      break;
  }
  // Numeric kinds, conversions and refusals are left to the copying overload, so the rules stand
  // in one place.
  return valueForAttribute(attribute, static_cast<const ns::Value&>(v));
}

ns::Value constantForAttribute(AttributeType type, const ns::Value& v) {
  if (v.isNilOrNull()) return {};
  switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
    case AttributeType::Double:
    case AttributeType::Boolean:
    case AttributeType::Date:
      if (v.isBool()) return ns::Value(static_cast<long long>(v.boolValue() ? 1 : 0));
      if (v.isDate()) return ns::Value(v.date().timeIntervalSince1970());
      if (v.isString()) {
        // A text that is no number stays a text, and compareStored then ranks it after every
        // number: "abc" is greater than any integer.
        if (auto n = numberFromText(v.string())) return *n;
      }
      return v;
    case AttributeType::String:
      if (v.isBool()) return ns::Value(std::string(v.boolValue() ? "1" : "0"));
      if (v.isInteger()) return ns::Value(std::to_string(v.integerValue()));
      if (v.isReal()) return ns::Value(realText(v.doubleValue()));
      if (v.isDate()) return ns::Value(v.date().timeIntervalSince1970());
      return v;
    case AttributeType::Binary:
    case AttributeType::Transformable:
      return sqlConstant(v);
  }
  return v;
}

ns::Value sqlConstant(const ns::Value& v) {
  if (v.isBool()) return ns::Value(static_cast<long long>(v.boolValue() ? 1 : 0));
  if (v.isDate()) return ns::Value(v.date().timeIntervalSince1970());
  if (v.isNull()) return {};
  return v;
}

// Takes a value already in its kept form; the date case, for one, reads it without checking the
// kind. A missing value succeeds with a Nil inside the optional, while an empty optional means
// failure, so the two must not be confused.
std::optional<ns::Value> sqlValue(const AttributeDescription& attribute, const ns::Value& v, ns::ErrorPtr* error) {
  if (v.isNilOrNull()) return ns::Value();
  switch (attribute.attributeType()) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
      return ns::Value(static_cast<long long>(v.integerValue()));
    case AttributeType::Double:
      return ns::Value(v.doubleValue());
    case AttributeType::Boolean:
      return ns::Value(static_cast<long long>(v.boolValue() ? 1 : 0));
    case AttributeType::String:
      return v.isString() ? v : ns::Value(v.stringValue());
    case AttributeType::Date:
      return ns::Value(v.date().timeIntervalSince1970());
    case AttributeType::Binary:
      return v;
    case AttributeType::Transformable: {
      auto transformer = ValueTransformer::valueTransformerForName(attribute.valueTransformerName());
      if (!transformer) {
        // The error pointer is optional; the empty result alone reports the failure.
        if (error)
          *error = makeError(ValidationError, "no value transformer is registered as \"" +
                                                  attribute.valueTransformerName() + "\" (attribute " +
                                                  attribute.name() + ")");
        return std::nullopt;
      }
      auto bytes = transformer->transformedValue(v);
      if (!bytes) {
        if (error)
          *error = makeError(ValidationError, "the value transformer \"" + attribute.valueTransformerName() +
                                                  "\" cannot store the value of " + attribute.name());
        return std::nullopt;
      }
      return ns::Value(std::move(*bytes));
    }
  }
  return std::nullopt;
}

}  // namespace cd::detail
