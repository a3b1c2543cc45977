/*
 * Implements a tagged union and an insertion-ordered dictionary that contain each other through
 * Box, together with the text-to-number coercions behind the value's accessors. type_ names the
 * live union member, so construction, copying and moving go through copyFrom, moveFrom and
 * destroy, which keep the two in step. Typed reads that miss answer shared constants instead of
 * failing. The dictionary keeps its entries in a vector and, from nine entries on, a hash table of
 * positions into it; each insertion or removal must update both together.
 */
#include "platform/foundation/Value.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <new>
#include <random>
#include <sstream>

namespace ns {

namespace detail {
// Allocates at once, because get() dereferences p_ without a check. Only a moved-from Box holds
// null, and it must not be read or copied.
template <class T>
Box<T>::Box() : p_(std::make_unique<T>()) {}
template <class T>
Box<T>::Box(T v) : p_(std::make_unique<T>(std::move(v))) {}
template <class T>
Box<T>::Box(const Box& o) : p_(std::make_unique<T>(*o.p_)) {}
template <class T>
Box<T>& Box<T>::operator=(const Box& o) {
  // The new copy is complete before the old content is released, so a failed allocation leaves
  // this Box as it was.
  if (this != &o) p_ = std::make_unique<T>(*o.p_);
  return *this;
}
template <class T>
Box<T>::~Box() = default;
// The member bodies above are not in the header, so these two instantiations provide them to other
// translation units. A Box of another type needs its own line here.
template class Box<Array>;
template class Box<Dictionary>;
}  // namespace detail

namespace {
// Targets for accessors that return by reference when the kind differs or an element is missing.
// They are shared by all callers, hence const.
const std::string kEmptyString;
const Data kEmptyData;
const Array kEmptyArray;
const Dictionary kEmptyDictionary;
const Value kNil;
const std::shared_ptr<Object> kNoObject;

// Returns the index of the first character that is not white space, or t.size() when there is
// none, so callers must test the bound before reading.
std::size_t skipSpace(std::string_view t, std::size_t i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r' ||
                          t[i] == '\f' || t[i] == '\v'))
    ++i;
  return i;
}
}  // namespace

std::int64_t integerValueOfText(std::string_view t) {
  std::size_t i = skipSpace(t, 0);
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    neg = t[i] == '-';
    ++i;
  }
  // Saturate instead of overflowing, as the platform's text scanner does.
  unsigned long long acc = 0;
  // The negative range reaches one further than the positive one, so the limit on the magnitude
  // depends on the sign.
  const unsigned long long limit = neg ? 9223372036854775808ULL : 9223372036854775807ULL;
  bool saturated = false;
  // The cast matters: isdigit is undefined for a negative char, which bytes above 127 can be.
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
    if (saturated) continue;
    unsigned d = static_cast<unsigned>(t[i] - '0');
    // Tests acc * 10 + d > limit without computing it. With acc at 922337203685477580 and a
    // positive sign, digit 7 gives (limit - 7) / 10 equal to acc and is accepted, while digit 8
    // gives one less and saturates.
    if (acc > (limit - d) / 10) {
      acc = limit;
      saturated = true;
    } else {
      acc = acc * 10 + d;
    }
  }
  // A magnitude of 2^63 does not fit in int64_t, so it is answered directly instead of being cast
  // and negated.
  if (neg) return acc == 9223372036854775808ULL ? INT64_MIN : -static_cast<std::int64_t>(acc);
  return static_cast<std::int64_t>(acc);
}

// Measures the longest plain decimal prefix by hand, cuts the copy there and lets strtod convert
// only that. "12.5kg" becomes "12.5", and "0x1F" becomes "0".
double doubleValueOfText(std::string_view t) {
  std::size_t i = skipSpace(t, 0);
  std::string s(t.substr(i));
  if (s.empty()) return 0.0;
  // strtod also accepts hex, inf and nan, which the platform's scanner does not.
  std::size_t j = 0;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  if (j >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) return 0.0;
  std::size_t k = j;
  while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
  if (k < s.size() && s[k] == '.') {
    ++k;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
  }
  // The exponent counts only if a digit follows it. For "3e+" k stays on the 'e', and the text
  // converted is "3".
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    std::size_t e = k + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    if (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) {
      while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
      k = e;
    }
  }
  s.resize(k);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // An exponent too large for a double makes strtod return infinity, so "1e999" ends as 0.
  return std::isfinite(v) ? v : 0.0;
}

// Zeros are skipped first, so the deciding character is the first one after them: "-007" is true,
// "000" and "no" are false.
bool boolValueOfText(std::string_view t) {
  std::size_t i = skipSpace(t, 0);
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  while (i < t.size() && t[i] == '0') ++i;
  if (i >= t.size()) return false;
  char c = t[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

Value::Value() noexcept : type_(Type::Nil), i_(0) {}
Value::Value(std::nullptr_t) noexcept : type_(Type::Nil), i_(0) {}
Value Value::null() {
  Value v;
  v.type_ = Type::Null;
  return v;
}
Value::Value(bool b) : type_(Type::Boolean), b_(b) {}
// One constructor for each built-in integer type keeps calls unambiguous; all store into i_.
Value::Value(int i) : type_(Type::Integer), i_(i) {}
Value::Value(long i) : type_(Type::Integer), i_(i) {}
Value::Value(long long i) : type_(Type::Integer), i_(i) {}
Value::Value(unsigned i) : type_(Type::Integer), i_(i) {}
// Values above INT64_MAX wrap to negative, and unsignedLongLongValue() turns them back: 2^64 - 1
// is held as -1.
Value::Value(unsigned long i) : type_(Type::Integer), i_(static_cast<std::int64_t>(i)) {}
Value::Value(unsigned long long i) : type_(Type::Integer), i_(static_cast<std::int64_t>(i)) {}
Value::Value(double d) : type_(Type::Real), d_(d) {}
// A union member with a constructor has to be started by placement new, since assigning to it
// would act on a string that does not exist yet. A null pointer gives an empty String, not Nil.
Value::Value(const char* s) : type_(Type::String) { new (&s_) std::string(s ? s : ""); }
Value::Value(std::string s) : type_(Type::String) { new (&s_) std::string(std::move(s)); }
Value::Value(std::string_view s) : type_(Type::String) { new (&s_) std::string(s); }
Value::Value(ns::Data d) : type_(Type::Data) { new (&data_) ns::Data(std::move(d)); }
Value::Value(ns::Date d) : type_(Type::Date) { new (&date_) ns::Date(d); }
Value::Value(ns::Array a) : type_(Type::Array) { new (&array_) detail::Box<Array>(std::move(a)); }
Value::Value(ns::Dictionary d) : type_(Type::Dictionary) {
  new (&dict_) detail::Box<Dictionary>(std::move(d));
}
// Starts as Nil and changes kind only for a non-null pointer. An Object therefore always holds
// something, and description() relies on that when it calls className().
Value::Value(std::shared_ptr<ns::Object> o) : type_(Type::Nil), i_(0) {
  if (!o) return;
  new (&obj_) std::shared_ptr<ns::Object>(std::move(o));
  type_ = Type::Object;
}
// copyFrom and moveFrom build into raw storage, so they need a target with no live member;
// starting as Nil provides it.
Value::Value(const Value& o) : type_(Type::Nil), i_(0) { copyFrom(o); }
Value::Value(Value&& o) noexcept : type_(Type::Nil), i_(0) { moveFrom(std::move(o)); }
Value& Value::operator=(const Value& o) {
  if (this != &o) {
    Value tmp(o);  // o may live inside *this
    // Copying comes first, so if it throws, the old value is still intact.
    destroy();
    moveFrom(std::move(tmp));
  }
  return *this;
}
Value& Value::operator=(Value&& o) noexcept {
  if (this != &o) {
    // The source may be an element of this value's own array or dictionary, and destroy() would
    // free it. Taking it into tmp first keeps it alive.
    Value tmp(std::move(o));
    destroy();
    moveFrom(std::move(tmp));
  }
  return *this;
}
Value::~Value() { destroy(); }

// Ends the lifetime of the live member and falls back to Nil, so a second call does nothing. A new
// kind with a destructor needs a case here as well as in copyFrom and moveFrom.
void Value::destroy() noexcept {
  switch (type_) {
    case Type::String: s_.~basic_string(); break;
    case Type::Data: data_.~vector(); break;
    case Type::Array: array_.~Box(); break;
    case Type::Dictionary: dict_.~Box(); break;
    case Type::Object: obj_.~shared_ptr(); break;
    default: break;
  }
  type_ = Type::Nil;
  i_ = 0;
}

void Value::copyFrom(const Value& o) {
  switch (o.type_) {
    case Type::String: new (&s_) std::string(o.s_); break;
    case Type::Data: new (&data_) ns::Data(o.data_); break;
    case Type::Date: new (&date_) ns::Date(o.date_); break;
    case Type::Array: new (&array_) detail::Box<Array>(o.array_); break;
    case Type::Dictionary: new (&dict_) detail::Box<Dictionary>(o.dict_); break;
    case Type::Object: new (&obj_) std::shared_ptr<ns::Object>(o.obj_); break;
    case Type::Boolean: b_ = o.b_; break;
    case Type::Integer: i_ = o.i_; break;
    case Type::Real: d_ = o.d_; break;
    default: i_ = 0; break;
  }
  // Set last: if a copy above throws, the tag does not claim a member that was never built.
  type_ = o.type_;
}

void Value::moveFrom(Value&& o) noexcept {
  switch (o.type_) {
    case Type::String: new (&s_) std::string(std::move(o.s_)); break;
    case Type::Data: new (&data_) ns::Data(std::move(o.data_)); break;
    case Type::Date: new (&date_) ns::Date(o.date_); break;
    case Type::Array: new (&array_) detail::Box<Array>(std::move(o.array_)); break;
    case Type::Dictionary: new (&dict_) detail::Box<Dictionary>(std::move(o.dict_)); break;
    case Type::Object: new (&obj_) std::shared_ptr<ns::Object>(std::move(o.obj_)); break;
    case Type::Boolean: b_ = o.b_; break;
    case Type::Integer: i_ = o.i_; break;
    case Type::Real: d_ = o.d_; break;
    default: i_ = 0; break;
  }
  type_ = o.type_;
  // Leaves the source as Nil instead of keeping its kind with emptied content. For the two Box
  // kinds this matters, as their pointer is null after the move.
  o.destroy();
}

std::int64_t Value::integerValue() const {
  switch (type_) {
    case Type::Boolean: return b_ ? 1 : 0;
    case Type::Integer: return i_;
    // Casting a double outside the int64_t range is undefined, so NaN and infinities give 0 and
    // large values are clamped first. The bound is 2^63, the first double past INT64_MAX. What
    // remains is truncated toward zero: -2.9 gives -2.
    case Type::Real: {
      if (!std::isfinite(d_)) return 0;
      if (d_ >= 9.2233720368547758e18) return INT64_MAX;
      if (d_ <= -9.2233720368547758e18) return INT64_MIN;
      return static_cast<std::int64_t>(d_);
    }
    case Type::String: return integerValueOfText(s_);
    default: return 0;
  }
}

double Value::doubleValue() const {
  switch (type_) {
    case Type::Boolean: return b_ ? 1.0 : 0.0;
    case Type::Integer: return static_cast<double>(i_);
    case Type::Real: return d_;
    case Type::String: return doubleValueOfText(s_);
    default: return 0.0;
  }
}

bool Value::boolValue() const {
  switch (type_) {
    case Type::Boolean: return b_;
    case Type::Integer: return i_ != 0;
    case Type::Real: return d_ != 0.0;
    case Type::String: return boolValueOfText(s_);
    default: return false;
  }
}

namespace {
std::string formatReal(double d) {
  // Shortest text that reads back as the same number, as number-to-text does.
  char buf[64];
  // Tries rising precision until the text reads back equal: 0.25 gives "0.2" at one digit, which
  // fails, then "0.25". Seventeen significant digits are enough for every finite double.
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
}
}  // namespace

std::string Value::stringValue() const {
  switch (type_) {
    case Type::Boolean: return b_ ? "1" : "0";
    case Type::Integer: return std::to_string(i_);
    case Type::Real: return formatReal(d_);
    case Type::String: return s_;
    default: return {};
  }
}

// The reference points into this value or at a shared constant, so it must not be kept past a
// change to the value.
const std::string& Value::string() const { return type_ == Type::String ? s_ : kEmptyString; }
const ns::Data& Value::data() const { return type_ == Type::Data ? data_ : kEmptyData; }
ns::Date Value::date() const { return type_ == Type::Date ? date_ : ns::Date(); }
const ns::Array& Value::array() const { return type_ == Type::Array ? array_.get() : kEmptyArray; }
const ns::Dictionary& Value::dictionary() const {
  return type_ == Type::Dictionary ? dict_.get() : kEmptyDictionary;
}
std::string* Value::stringPtr() { return type_ == Type::String ? &s_ : nullptr; }
const std::string* Value::stringPtr() const { return type_ == Type::String ? &s_ : nullptr; }
ns::Array* Value::arrayPtr() { return type_ == Type::Array ? &array_.get() : nullptr; }
const ns::Array* Value::arrayPtr() const { return type_ == Type::Array ? &array_.get() : nullptr; }
ns::Dictionary* Value::dictionaryPtr() { return type_ == Type::Dictionary ? &dict_.get() : nullptr; }
const ns::Dictionary* Value::dictionaryPtr() const {
  return type_ == Type::Dictionary ? &dict_.get() : nullptr;
}
const ns::Data* Value::dataPtr() const { return type_ == Type::Data ? &data_ : nullptr; }
const std::shared_ptr<ns::Object>& Value::object() const { return type_ == Type::Object ? obj_ : kNoObject; }

// A miss answers kNil, which can itself be indexed, so a chain such as v["a"]["b"] needs no check
// at each step.
const Value& Value::operator[](std::string_view key) const {
  if (type_ != Type::Dictionary) return kNil;
  return dict_.get().get(key);
}
const Value& Value::operator[](std::size_t index) const {
  if (type_ != Type::Array || index >= array_.get().size()) return kNil;
  return array_.get()[index];
}
// A literal index as in v[0] matches this overload exactly; without it, 0 could also be taken as a
// null const char*.
const Value& Value::operator[](int index) const {
  if (index < 0) return kNil;
  return (*this)[static_cast<std::size_t>(index)];
}

bool operator==(const Value& a, const Value& b) {
  using T = Value::Type;
  // Boolean is left out, although isNumber() counts it: Value(true) differs from Value(1), while
  // Value(1) equals Value(1.0).
  const bool aNum = a.type_ == T::Integer || a.type_ == T::Real;
  const bool bNum = b.type_ == T::Integer || b.type_ == T::Real;
  if (aNum && bNum) {
    if (a.type_ == T::Integer && b.type_ == T::Integer) return a.i_ == b.i_;
    return a.doubleValue() == b.doubleValue();
  }
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case T::Nil:
    case T::Null: return true;
    case T::Boolean: return a.b_ == b.b_;
    case T::String: return a.s_ == b.s_;
    case T::Data: return a.data_ == b.data_;
    case T::Date: return a.date_ == b.date_;
    case T::Array: return a.array_.get() == b.array_.get();
    case T::Dictionary: return a.dict_.get() == b.dict_.get();
    // Objects compare by identity, as shared_ptr equality compares the pointers.
    case T::Object: return a.obj_ == b.obj_;
    default: return false;
  }
}

// Recurses through collections, so a nested value reads like {a = 1; b = ("x", YES)}. Data shows
// its size only, and text is not escaped.
std::string Value::description() const {
  std::ostringstream out;
  switch (type_) {
    case Type::Nil: out << "(nil)"; break;
    case Type::Null: out << "<null>"; break;
    case Type::Boolean: out << (b_ ? "YES" : "NO"); break;
    case Type::Integer: out << i_; break;
    case Type::Real: out << formatReal(d_); break;
    case Type::String: out << '"' << s_ << '"'; break;
    case Type::Data: out << "<" << data_.size() << " bytes>"; break;
    case Type::Date: out << "@" << formatReal(date_.timeIntervalSince1970()); break;
    case Type::Array: {
      out << "(";
      bool first = true;
      for (const auto& v : array_.get()) {
        out << (first ? "" : ", ") << v.description();
        first = false;
      }
      out << ")";
      break;
    }
    case Type::Object: out << "<" << obj_->className() << ">"; break;
    case Type::Dictionary: {
      out << "{";
      bool first = true;
      for (const auto& [k, v] : dict_.get()) {
        out << (first ? "" : "; ") << k << " = " << v.description();
        first = false;
      }
      out << "}";
      break;
    }
  }
  return out.str();
}

// Going through set() applies its rules: {a: 1, b: 2, a: 3} gives a = 3 before b = 2, and an entry
// whose value is Nil adds nothing.
Dictionary::Dictionary(std::initializer_list<Entry> entries) {
  for (const auto& e : entries) set(e.first, e.second);
}

namespace {

// Dictionaries this small are searched in order; an index would cost more.
constexpr std::size_t kIndexedFrom = 9;

// b must lie between 1 and 63, since shifting a 64-bit value by 64 is undefined.
std::uint64_t dictionaryRotate(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// SipHash-1-3 under a key drawn once per process, folded to 32 bits: keys
// that come from outside cannot be chosen to crowd one part of the table.
std::uint32_t dictionaryHash(std::string_view text) {
  // Initialised on the first call and fixed from then on. Stored slot hashes depend on that,
  // because growIndex reuses them and remove hashes the key again.
  static const std::array<std::uint64_t, 2> key = [] {
    std::array<std::uint64_t, 2> k{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
    try {
      std::random_device device;
      for (auto& part : k) part = (std::uint64_t(device()) << 32) ^ device();
    } catch (const std::exception&) {
      // Without a random device, the clock and a stack address vary the key instead.
      k[0] ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
      k[1] ^= reinterpret_cast<std::uintptr_t>(&k);
    }
    return k;
  }();
  std::uint64_t v0 = key[0] ^ 0x736f6d6570736575ULL, v1 = key[1] ^ 0x646f72616e646f6dULL,
                v2 = key[0] ^ 0x6c7967656e657261ULL, v3 = key[1] ^ 0x7465646279746573ULL;
  auto round = [&] {
    v0 += v1, v1 = dictionaryRotate(v1, 13), v1 ^= v0, v0 = dictionaryRotate(v0, 32);
    v2 += v3, v3 = dictionaryRotate(v3, 16), v3 ^= v2;
    v0 += v3, v3 = dictionaryRotate(v3, 21), v3 ^= v0;
    v2 += v1, v1 = dictionaryRotate(v1, 17), v1 ^= v2, v2 = dictionaryRotate(v2, 32);
  };
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // Assembles bytes with the lowest first, which avoids unaligned reads and does not depend on the
  // machine's byte order.
  auto word = [&](std::size_t at, std::size_t count) {
    std::uint64_t m = 0;
    for (std::size_t i = 0; i < count; ++i) m |= std::uint64_t(p[at + i]) << (8 * i);
    return m;
  };
  std::size_t at = 0;
  for (; at + 8 <= n; at += 8) {
    const std::uint64_t m = word(at, 8);
    v3 ^= m;
    round();
    v0 ^= m;
  }
  // The remaining bytes number at most seven, so the top byte is free for the length modulo 256.
  // For an 11-byte key the loop takes 8 bytes, and this word holds the other 3 plus the length.
  const std::uint64_t last = (std::uint64_t(n) << 56) | word(at, n - at);
  v3 ^= last;
  round();
  v0 ^= last;
  v2 ^= 0xff;
  round(), round(), round();
  const std::uint64_t h = v0 ^ v1 ^ v2 ^ v3;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

// Writes *hash only when the table exists. While the dictionary is small the caller's value stays
// untouched, and indexLast does not use it then.
std::ptrdiff_t Dictionary::indexOf(std::string_view key, std::uint32_t* hash) const {
  if (slots_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].first == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
  const std::uint32_t h = dictionaryHash(key);
  if (hash) *hash = h;
  const std::size_t mask = slots_.size() - 1;
  // Linear probing from the key's home slot. A free slot ends the search, and there is one because
  // the table is at most half full. Comparing hashes first spares most string comparisons.
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.position == 0) return -1;
    if (slot.hash == h && entries_[slot.position - 1].first == key) return static_cast<std::ptrdiff_t>(slot.position - 1);
  }
}

// Does not look for duplicates and would loop forever in a full table, so callers make sure the
// key is new and there is room.
void Dictionary::place(Slot slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = slot.hash & mask;
  while (slots_[i].position != 0) i = (i + 1) & mask;
  slots_[i] = slot;
}

// From the keys: the index begins, or is made again.
void Dictionary::rebuildIndex() {
  slots_.clear();
  if (entries_.size() < kIndexedFrom) return;
  // Starts at 32 and doubles, which keeps the size a power of two, as masking with size - 1
  // requires.
  std::size_t capacity = 32;
  while (capacity < entries_.size() * 2) capacity *= 2;
  slots_.assign(capacity, Slot{});
  for (std::size_t i = 0; i < entries_.size(); ++i)
    place(Slot{static_cast<std::uint32_t>(i + 1), dictionaryHash(entries_[i].first)});
}

// Twice the room, by the hashes kept: no key is read again.
void Dictionary::growIndex() {
  std::vector<Slot> old(slots_.size() * 2);
  // The swap puts the empty, larger table in slots_ before place() runs, and old then holds the
  // former slots.
  old.swap(slots_);
  for (const Slot& slot : old)
    if (slot.position != 0) place(slot);
}

// The entry just appended joins the index; the table stays at most half full.
void Dictionary::indexLast(std::uint32_t hash) {
  // The ninth entry builds the whole index, itself included, hence the return without placing it
  // again.
  if (slots_.empty()) {
    if (entries_.size() >= kIndexedFrom) rebuildIndex();
    return;
  }
  // Entry 17 makes 34 > 32, so a table of 32 slots grows to 64 before the entry is placed.
  if (entries_.size() * 2 > slots_.size()) growIndex();
  place(Slot{static_cast<std::uint32_t>(entries_.size()), hash});
}

// The reference points into entries_, so adding or removing a key can invalidate it. The same goes
// for the pointers from find().
const Value& Dictionary::get(std::string_view key) const {
  auto i = indexOf(key);
  return i < 0 ? kNil : entries_[static_cast<std::size_t>(i)].second;
}
const Value* Dictionary::find(std::string_view key) const {
  auto i = indexOf(key);
  return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
}
Value* Dictionary::find(std::string_view key) {
  auto i = indexOf(key);
  return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
}

void Dictionary::set(std::string key, Value v) {
  if (v.isNil()) {
    remove(key);
    return;
  }
  std::uint32_t hash = 0;
  // The hash computed by this lookup is handed on to indexLast, so a new key is not hashed twice.
  auto i = indexOf(key, &hash);
  if (i >= 0) {
    entries_[static_cast<std::size_t>(i)].second = std::move(v);
    return;
  }
  entries_.emplace_back(std::move(key), std::move(v));
  indexLast(hash);
}

bool Dictionary::remove(std::string_view key) {
  // The key is last read before entries_ changes, so it may be a view of the stored key itself.
  const auto found = indexOf(key);
  if (found < 0) return false;
  const auto position = static_cast<std::size_t>(found);
  if (!slots_.empty()) {
    // Out of the table, moving back the entries of its run that would no
    // longer be found past the gap.
    const std::size_t mask = slots_.size() - 1;
    // Follows the probe run to the slot that holds this position, with no need to compare keys
    // again.
    std::size_t gap = dictionaryHash(key) & mask;
    while (slots_[gap].position != position + 1) gap = (gap + 1) & mask;
    // Take a gap at 5. A slot at 6 with home 5 moves into it, as its probe would stop at the gap,
    // and the gap becomes 6. A slot at 7 with home 7 stays. The run ends at the first free slot.
    for (std::size_t next = (gap + 1) & mask; slots_[next].position != 0; next = (next + 1) & mask) {
      const std::size_t home = slots_[next].hash & mask;
      // Whether home lies cyclically in (gap, next]: then it stays.
      const bool stays = gap <= next ? (home > gap && home <= next) : (home > gap || home <= next);
      if (stays) continue;
      slots_[gap] = slots_[next];
      gap = next;
    }
    slots_[gap] = Slot{};
    // Erasing the entry shifts the later ones down by one, so their slots follow. Removing
    // position 2 lowers stored values from 4 up; free slots hold 0 and are not touched.
    for (auto& slot : slots_)
      if (slot.position > position + 1) --slot.position;
  }
  entries_.erase(entries_.begin() + found);
  return true;
}

void Dictionary::addEntriesFromDictionary(const Dictionary& other) {
  for (const auto& [k, v] : other) set(k, v);
}

std::vector<std::string> Dictionary::keys() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.first);
  return out;
}

// Order does not matter. Keys are unique, so with equal sizes it is enough to find each key of a
// in b with an equal value.
bool operator==(const Dictionary& a, const Dictionary& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [k, v] : a) {
    const Value* o = b.find(k);
    if (!o || !(*o == v)) return false;
  }
  return true;
}

}  // namespace ns
