// The one dynamic value that JSON, property lists, user defaults, notification
// user-info and router parameters all pass around.
//
// Kinds kept apart on purpose:
//  - Nil (no object: a missing key, an array index out of range) and Null
//    (an explicit null in JSON, a placeholder object in a collection);
//  - Boolean and Integer (the code writes YES as a boolean and NO as the
//    integer 0 in places, and stored files must keep the difference).
// An Object holds a shared reference (a record, a screen, a block) that only
// travels in memory: JSON and property lists refuse it.
// Collections have value semantics (copying copies); dictionaries keep the
// order in which keys were first inserted.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"

namespace ns {

class Value;
class Dictionary;
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;

// Coercions the system's code relies on when it reads a number out of text:
// leading white space, an optional sign, then leading digits; anything else 0.
std::int64_t integerValueOfText(std::string_view text);
double doubleValueOfText(std::string_view text);
// Text truth: after white space and an optional sign and zeros, the first
// character is one of "YyTt1-9".
bool boolValueOfText(std::string_view text);

namespace detail {
// Deep-copying owner for the recursive alternatives.
template <class T>
class Box {
 public:
  Box();
  explicit Box(T v);
  Box(const Box& o);
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& o);
  Box& operator=(Box&&) noexcept = default;
  ~Box();
  T& get() { return *p_; }
  const T& get() const { return *p_; }

 private:
  std::unique_ptr<T> p_;
};
}  // namespace detail

class Value {
 public:
  enum class Type { Nil, Null, Boolean, Integer, Real, String, Data, Date, Array, Dictionary, Object };

  Value() noexcept;  // Nil
  Value(std::nullptr_t) noexcept;  // Nil as well: "no object"
  static Value null();              // the explicit null
  Value(bool b);
  Value(int i);
  Value(long i);
  Value(long long i);
  Value(unsigned i);
  Value(unsigned long i);
  Value(unsigned long long i);
  Value(double d);
  Value(const char* s);
  Value(std::string s);
  Value(std::string_view s);
  Value(ns::Data d);
  Value(ns::Date d);
  Value(ns::Array a);
  Value(ns::Dictionary d);
  // A shared object; a null pointer gives Nil.
  Value(std::shared_ptr<ns::Object> o);
  template <class T, class = std::enable_if_t<std::is_base_of_v<ns::Object, T>>>
  Value(std::shared_ptr<T> o) : Value(std::static_pointer_cast<ns::Object>(std::move(o))) {}
  Value(const Value& o);
  Value(Value&& o) noexcept;
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept;
  ~Value();

  Type type() const { return type_; }
  bool isNil() const { return type_ == Type::Nil; }
  bool isNull() const { return type_ == Type::Null; }
  // Nil or Null: what the code tests with "is there a usable object".
  bool isNilOrNull() const { return type_ == Type::Nil || type_ == Type::Null; }
  bool isBool() const { return type_ == Type::Boolean; }
  bool isInteger() const { return type_ == Type::Integer; }
  bool isReal() const { return type_ == Type::Real; }
  bool isNumber() const {
    return type_ == Type::Boolean || type_ == Type::Integer || type_ == Type::Real;
  }
  bool isString() const { return type_ == Type::String; }
  bool isData() const { return type_ == Type::Data; }
  bool isDate() const { return type_ == Type::Date; }
  bool isArray() const { return type_ == Type::Array; }
  bool isDictionary() const { return type_ == Type::Dictionary; }
  bool isObject() const { return type_ == Type::Object; }
  explicit operator bool() const { return !isNil(); }

  // Coercions of numbers and texts, 0 / NO / "" for everything else.
  std::int64_t integerValue() const;
  std::int64_t longLongValue() const { return integerValue(); }
  int intValue() const { return static_cast<int>(integerValue()); }
  std::uint64_t unsignedLongLongValue() const { return static_cast<std::uint64_t>(integerValue()); }
  double doubleValue() const;
  float floatValue() const { return static_cast<float>(doubleValue()); }
  bool boolValue() const;
  // Text of a string or a number (a boolean gives "1" / "0"); "" otherwise.
  std::string stringValue() const;

  // Typed access. The reference forms answer an empty shared value when the
  // kind differs; the pointer forms answer nullptr.
  const std::string& string() const;
  const ns::Data& data() const;
  ns::Date date() const;
  const ns::Array& array() const;
  const ns::Dictionary& dictionary() const;
  std::string* stringPtr();
  const std::string* stringPtr() const;
  ns::Array* arrayPtr();
  const ns::Array* arrayPtr() const;
  ns::Dictionary* dictionaryPtr();
  const ns::Dictionary* dictionaryPtr() const;
  const ns::Data* dataPtr() const;
  // The object, or nullptr when this is not an object of kind T.
  const std::shared_ptr<ns::Object>& object() const;
  template <class T>
  std::shared_ptr<T> objectAs() const {
    return std::dynamic_pointer_cast<T>(object());
  }

  // Element access: Nil when absent or when this is not a collection.
  const Value& operator[](std::string_view key) const;
  const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  const Value& operator[](std::size_t index) const;
  const Value& operator[](int index) const;

  // Structural equality. Integer and Real compare as numbers; Boolean only
  // equals Boolean; Nil equals only Nil.
  friend bool operator==(const Value& a, const Value& b);

  // A short readable rendering for logs and test failures (not JSON).
  std::string description() const;

 private:
  void destroy() noexcept;
  void copyFrom(const Value& o);
  void moveFrom(Value&& o) noexcept;

  Type type_ = Type::Nil;
  union {
    bool b_;
    std::int64_t i_;
    double d_;
    std::string s_;
    ns::Data data_;
    ns::Date date_;
    detail::Box<ns::Array> array_;
    detail::Box<ns::Dictionary> dict_;
    std::shared_ptr<ns::Object> obj_;
  };
};

// Insertion-ordered dictionary with text keys. Past a few keys a hash index
// keeps lookups and insertions constant on average, so a dictionary of many
// keys (a big answer, a page's message) is built in linear time. Keys must not
// be changed through the iterators.
class Dictionary {
 public:
  using Entry = std::pair<std::string, Value>;
  using const_iterator = std::vector<Entry>::const_iterator;
  using iterator = std::vector<Entry>::iterator;

  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> entries);

  std::size_t size() const { return entries_.size(); }
  std::size_t count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // Nil when absent.
  const Value& get(std::string_view key) const;
  const Value& operator[](std::string_view key) const { return get(key); }
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);

  // Replacing keeps the key's place; a new key goes last. Setting Nil removes
  // the key, as setting no object does.
  void set(std::string key, Value v);
  void setValue(Value v, std::string key) { set(std::move(key), std::move(v)); }
  // Costs the dictionary's size, as it keeps the order of the others.
  bool remove(std::string_view key);
  void clear() {
    entries_.clear();
    slots_.clear();
  }
  // Merges other into this, other winning.
  void addEntriesFromDictionary(const Dictionary& other);

  std::vector<std::string> keys() const;
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }

  friend bool operator==(const Dictionary& a, const Dictionary& b);

 private:
  // One place of the index: an entry's position + 1 (0: free) and the hash
  // of its key.
  struct Slot {
    std::uint32_t position = 0;
    std::uint32_t hash = 0;
  };
  // The key's position, or -1; *hash gets the key's hash when it was needed.
  std::ptrdiff_t indexOf(std::string_view key, std::uint32_t* hash = nullptr) const;
  void indexLast(std::uint32_t hash);
  void rebuildIndex();
  void growIndex();
  void place(Slot slot);
  std::vector<Entry> entries_;
  // Open-addressed table of the entries, at most half full; empty while the
  // dictionary is small.
  std::vector<Slot> slots_;
};

}  // namespace ns
