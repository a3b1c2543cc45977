#include "platform/foundation/JSON.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/foundation/Memory.h"
#include "platform/foundation/Text.h"

namespace ns {

namespace {

constexpr std::size_t kMaxDepth = 512;

ErrorPtr readError(std::string text) {
  return Error::withDescription(NSCocoaErrorDomain, NSPropertyListReadCorruptError, std::move(text));
}

ErrorPtr writeError(std::string text) {
  return Error::withDescription(NSCocoaErrorDomain, NSPropertyListWriteInvalidError, std::move(text));
}

// The reader goes through an iterator of this file's own, so the reading
// code the library makes for it is this file's alone: this file is built
// optimised even in debug builds (a 64 MiB answer is read in a moment), and
// no other file's unoptimised copy of the same code can stand in for it.
struct TextIterator {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* at = nullptr;
  // Where the reader has got to, for a reader that gives back what it read.
  const char** reached = nullptr;

  reference operator*() const { return *at; }
  TextIterator& operator++() {
    ++at;
    if (reached) *reached = at;
    return *this;
  }
  TextIterator operator++(int) {
    TextIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TextIterator& o) const { return at == o.at; }
};

template <class Sax>
bool saxParse(std::string_view text, Sax* sax, const char** reached = nullptr) {
  return nlohmann::json::sax_parse(TextIterator{text.data(), reached}, TextIterator{text.data() + text.size()}, sax);
}

// A text whose numbers too large for a double (1e400) are written as null,
// and which of its nulls, counted in order, stand for one (with its sign).
struct OutOfRangeNumbers {
  std::string text;
  std::vector<std::pair<std::size_t, bool>> nulls;
};

// Whether a number token is too large for a double; one too small for it
// reads as zero, as it always has.
bool overflowsDouble(std::string_view token) {
  double ignored = 0;
  if (std::from_chars(token.data(), token.data() + token.size(), ignored).ec != std::errc::result_out_of_range)
    return false;
  std::size_t e = token.find_first_of("eE");
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::size_t k = e + 1;
    const bool negative = k < token.size() && token[k] == '-';
    if (k < token.size() && (token[k] == '-' || token[k] == '+')) ++k;
    for (; k < token.size() && exponent < 1000000000; ++k) exponent = exponent * 10 + (token[k] - '0');
    if (negative) exponent = -exponent;
  }
  const std::string_view mantissa = token.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  // The power of ten of the first digit that is not zero.
  long long lead = 0;
  bool found = false;
  for (std::size_t k = 0; k < mantissa.size() && !found; ++k) {
    if (mantissa[k] < '1' || mantissa[k] > '9') continue;
    found = true;
    lead = k < point ? static_cast<long long>(point - k) - 1 : -static_cast<long long>(k - point);
  }
  return found && lead + exponent > 0;
}

std::optional<OutOfRangeNumbers> withOutOfRangeNumbersAsNull(std::string_view s) {
  OutOfRangeNumbers out;
  std::size_t nulls = 0, copied = 0;
  bool inString = false;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (inString) {
      if (c == '\\') {
        i += 2;
        continue;
      }
      if (c == '"') inString = false;
      ++i;
    } else if (c == '"') {
      inString = true;
      ++i;
    } else if (c == 'n' && s.substr(i, 4) == "null") {
      ++nulls;
      i += 4;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const std::size_t start = i++;
      while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.' || s[i] == 'e' || s[i] == 'E' ||
                              s[i] == '+' || s[i] == '-'))
        ++i;
      const std::string_view token = s.substr(start, i - start);
      if (!overflowsDouble(token)) continue;
      out.text.append(s.substr(copied, start - copied));
      out.text += "null";
      copied = i;
      out.nulls.emplace_back(nulls++, token.front() == '-');
    } else {
      ++i;
    }
  }
  if (out.nulls.empty()) return std::nullopt;
  out.text.append(s.substr(copied));
  return out;
}

// Builds the value as the parser reports it, without an intermediate tree.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  Builder() = default;
  // Those of the nulls that stand for numbers out of range become infinite.
  explicit Builder(std::vector<std::pair<std::size_t, bool>> outOfRange) : outOfRange_(std::move(outOfRange)) {}
  std::optional<Value> root;
  std::string failure;

  bool null() override {
    const std::size_t at = nullsSeen_++;
    if (next_ < outOfRange_.size() && outOfRange_[next_].first == at) {
      const bool negative = outOfRange_[next_++].second;
      return add(Value(negative ? -HUGE_VAL : HUGE_VAL));
    }
    return add(Value::null());
  }
  bool boolean(bool b) override { return add(Value(b)); }
  bool number_integer(number_integer_t i) override { return add(Value(static_cast<long long>(i))); }
  bool number_unsigned(number_unsigned_t u) override {
    if (u <= static_cast<number_unsigned_t>(INT64_MAX)) return add(Value(static_cast<long long>(u)));
    return add(Value(static_cast<double>(u)));
  }
  bool number_float(number_float_t d, const string_t&) override {
    if (!std::isfinite(d)) return fail("number out of range");
    return add(Value(d));
  }
  bool string(string_t& s) override { return add(Value(std::move(s))); }
  bool binary(binary_t&) override { return fail("binary value"); }
  bool start_object(std::size_t) override { return open(Value(Dictionary{})); }
  bool key(string_t& k) override {
    keys_.push_back(std::move(k));
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Value(Array{})); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    return fail("malformed JSON near byte " + std::to_string(position));
  }

 private:
  bool fail(std::string why) {
    if (failure.empty()) failure = std::move(why);
    return false;
  }
  bool open(Value container) {
    if (stack_.size() >= kMaxDepth) return fail("too deeply nested");
    if (take_ && handing_ == kNone && container.isArray()) {
      if (stack_.empty() && members_->empty()) {
        handing_ = 0;
        member_.clear();
      } else if (stack_.size() == 1 && stack_.front().isDictionary() &&
                 std::find(members_->begin(), members_->end(), keys_.back()) != members_->end()) {
        handing_ = 1;
        member_ = keys_.back();
      }
    }
    stack_.push_back(std::move(container));
    return true;
  }
  bool close() {
    if (handing_ == stack_.size() - 1) handing_ = kNone;
    Value done = std::move(stack_.back());
    stack_.pop_back();
    return add(std::move(done));
  }
  bool add(Value v) {
    if (stack_.empty()) {
      root = std::move(v);
      return true;
    }
    if (handing_ == stack_.size() - 1) {
      if (!(*take_)(member_, std::move(v))) return fail("the reader stopped");
      giveBackRead();
      return true;
    }
    Value& top = stack_.back();
    if (Dictionary* d = top.dictionaryPtr()) {
      d->set(std::move(keys_.back()), std::move(v));
      keys_.pop_back();
    } else {
      top.arrayPtr()->push_back(std::move(v));
    }
    return true;
  }

  std::vector<Value> stack_;
  std::vector<std::string> keys_;
  std::vector<std::pair<std::size_t, bool>> outOfRange_;
  std::size_t nullsSeen_ = 0;
  std::size_t next_ = 0;
  // Handing over: the members whose arrays' elements go to the taker, and
  // the stack place of the array being handed, with its member's name.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const std::vector<std::string>* members_ = nullptr;
  const JSONSerialization::ElementTaker* take_ = nullptr;
  std::size_t handing_ = kNone;
  std::string member_;

 public:
  void handOver(const std::vector<std::string>& members, const JSONSerialization::ElementTaker& take) {
    members_ = &members;
    take_ = &take;
  }
  // The text's pages read so far go back to the system every so often.
  void giveBackReadOf(std::string_view text) {
    text_ = text;
    givenBackTo_ = reached_ = text.data();
  }
  const char** reached() { return text_.empty() ? nullptr : &reached_; }

 private:
  void giveBackRead() {
    // A page behind where the reader stands: it never reads back that far.
    constexpr std::size_t kEvery = 1 << 20, kBehind = 1 << 12;
    if (text_.empty() || static_cast<std::size_t>(reached_ - givenBackTo_) < kEvery + kBehind) return;
    const char* upTo = reached_ - kBehind;
    discardPages(givenBackTo_, static_cast<std::size_t>(upTo - givenBackTo_));
    givenBackTo_ = upTo;
  }
  std::string_view text_;
  const char* reached_ = nullptr;
  const char* givenBackTo_ = nullptr;
};

// Follows the parse only as far as reading needs: the nesting and the kind of
// the top-level value.
class Shape : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool topIsContainer = false;
  bool topIsObject = false;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t d, const string_t&) override { return std::isfinite(d); }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(true); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool open(bool object) {
    if (depth_ == 0) {
      topIsContainer = true;
      topIsObject = object;
    }
    return ++depth_ <= kMaxDepth;
  }
  bool close() {
    --depth_;
    return true;
  }
  std::size_t depth_ = 0;
};

// Length of the UTF-8 sequence at s[i], or 0 when it is not valid UTF-8.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n;
  std::uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return n;
}

// Where a writer's text goes besides a string: only counted, or into bytes
// made to its length beforehand (a large body is then held once, never
// beside a copy or a buffer grown past it).
struct CountedText {
  std::size_t size = 0;
  CountedText& operator+=(char) {
    ++size;
    return *this;
  }
  CountedText& operator+=(std::string_view s) {
    size += s.size();
    return *this;
  }
  void append(std::size_t n, char) { size += n; }
  void append(const char* from, const char* to) { size += static_cast<std::size_t>(to - from); }
  void append(std::string_view s) { size += s.size(); }
};

struct ByteText {
  Data bytes;
  ByteText& operator+=(char c) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    return *this;
  }
  ByteText& operator+=(std::string_view s) {
    append(s.data(), s.data() + s.size());
    return *this;
  }
  void append(std::size_t n, char c) { bytes.insert(bytes.end(), n, static_cast<std::uint8_t>(c)); }
  void append(const char* from, const char* to) { bytes.insert(bytes.end(), from, to); }
  void append(std::string_view s) { append(s.data(), s.data() + s.size()); }
};

template <class Out = std::string>
class Writer {
 public:
  explicit Writer(bool pretty) : pretty_(pretty) {}
  Out out;
  std::string failure;

  bool write(const Value& v, std::size_t depth) {
    switch (v.type()) {
      case Value::Type::Nil: return fail("a missing value (nil) cannot be written");
      case Value::Type::Null: out += "null"; return true;
      case Value::Type::Boolean: out += v.boolValue() ? "true" : "false"; return true;
      case Value::Type::Integer: out += std::to_string(v.integerValue()); return true;
      case Value::Type::Real: return real(v.doubleValue());
      case Value::Type::String: return string(v.string());
      case Value::Type::Data: return fail("data cannot be written as JSON");
      case Value::Type::Date: return fail("a date cannot be written as JSON");
      case Value::Type::Array: return array(v.array(), depth);
      case Value::Type::Dictionary: return object(v.dictionary(), depth);
      case Value::Type::Object: return fail("an object cannot be written as JSON");
    }
    return fail("unknown value");
  }

 private:
  bool fail(std::string why) {
    failure = std::move(why);
    return false;
  }

  void newline(std::size_t depth) {
    if (!pretty_) return;
    out += '\n';
    out.append(depth * 2, ' ');
  }

  bool real(double d) {
    if (!std::isfinite(d)) return fail("a non-finite number cannot be written");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
    return true;
  }

  bool string(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      std::size_t n = utf8Length(s, i);
      if (n == 0) return fail("a string is not valid UTF-8");
      if (n > 1) {
        out.append(s.substr(i, n));
        i += n;
        continue;
      }
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
    }
    out += '"';
    return true;
  }

  bool array(const Array& a, std::size_t depth) {
    if (depth >= kMaxDepth) return fail("too deeply nested");
    if (a.empty()) {
      out += "[]";
      return true;
    }
    out += '[';
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (i) out += ',';
      newline(depth + 1);
      if (!write(a[i], depth + 1)) return false;
    }
    newline(depth);
    out += ']';
    return true;
  }

  bool object(const Dictionary& d, std::size_t depth) {
    if (depth >= kMaxDepth) return fail("too deeply nested");
    if (d.empty()) {
      out += "{}";
      return true;
    }
    std::vector<const Dictionary::Entry*> entries;
    entries.reserve(d.size());
    for (const auto& e : d) entries.push_back(&e);
    // std::string compares as unsigned bytes.
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    out += '{';
    bool first = true;
    for (const auto* e : entries) {
      if (!first) out += ',';
      first = false;
      newline(depth + 1);
      if (!string(e->first)) return false;
      out += pretty_ ? " : " : ":";
      if (!write(e->second, depth + 1)) return false;
    }
    newline(depth);
    out += '}';
    return true;
  }

  bool pretty_;
};

bool isContainer(const Value& v) { return v.isArray() || v.isDictionary(); }

}  // namespace

namespace {
struct HandOver {
  const std::vector<std::string>& members;
  const JSONSerialization::ElementTaker& take;
  bool giveBackRead = false;
};

std::optional<Value> readText(std::string_view text, unsigned options, const HandOver* handOver, ErrorPtr* error) {
  if ((options & JSONReadingReplacingIllFormedUTF8) && !isWellFormedUtf8(text)) {
    const std::string replaced = withIllFormedUtf8Replaced(text);
    return readText(std::string_view(replaced), options & ~JSONReadingReplacingIllFormedUTF8, handOver, error);
  }
  std::optional<OutOfRangeNumbers> marked;
  if (options & JSONReadingAllowingOutOfRangeNumbers) marked = withOutOfRangeNumbersAsNull(text);
  Builder builder = marked ? Builder(std::move(marked->nulls)) : Builder();
  const std::string_view read = marked ? std::string_view(marked->text) : text;
  if (handOver) builder.handOver(handOver->members, handOver->take);
  if (handOver && handOver->giveBackRead) builder.giveBackReadOf(read);
  bool ok = false;
  try {
    ok = saxParse(read, &builder, builder.reached());
  } catch (const std::exception& e) {
    builder.failure = e.what();
  }
  if (ok && builder.root && !isContainer(*builder.root) && !(options & JSONReadingFragmentsAllowed)) {
    ok = false;
    builder.failure = "a top-level value that is not an array or object";
  }
  if (!ok || !builder.root) {
    if (error)
      *error = readError("The data couldn\u2019t be read because it isn\u2019t in the correct format (" +
                         (builder.failure.empty() ? std::string("no value") : builder.failure) + ").");
    return std::nullopt;
  }
  return std::move(builder.root);
}

// Follows the parse for the top-level object's members and their kinds.
class Members : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<std::pair<std::string, Value::Type>> members;
  bool topIsObject = false;

  bool null() override { return value(Value::Type::Null); }
  bool boolean(bool) override { return value(Value::Type::Boolean); }
  bool number_integer(number_integer_t) override { return value(Value::Type::Integer); }
  bool number_unsigned(number_unsigned_t) override { return value(Value::Type::Integer); }
  bool number_float(number_float_t d, const string_t&) override {
    return std::isfinite(d) && value(Value::Type::Integer);
  }
  bool string(string_t&) override { return value(Value::Type::String); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    if (depth_ == 0) topIsObject = true;
    return open(Value::Type::Dictionary);
  }
  bool key(string_t& k) override {
    if (depth_ == 1) key_ = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Value::Type::Array); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool value(Value::Type type) {
    if (depth_ == 1) members.emplace_back(std::move(key_), type);
    return true;
  }
  bool open(Value::Type type) {
    value(type);
    return ++depth_ <= kMaxDepth;
  }
  bool close() {
    --depth_;
    return true;
  }
  std::size_t depth_ = 0;
  std::string key_;
};
}  // namespace

std::optional<Value> JSONSerialization::JSONObjectWithData_options_error(std::string_view text, unsigned options,
                                                                         ErrorPtr* error) {
  return readText(text, options, nullptr, error);
}

std::optional<Value> JSONSerialization::JSONObjectWithData_handingOver(std::string_view text, unsigned options,
                                                                      const std::vector<std::string>& members,
                                                                      const ElementTaker& take, ErrorPtr* error,
                                                                      bool giveBackRead) {
  const HandOver handOver{members, take, giveBackRead};
  return readText(text, options, &handOver, error);
}

std::optional<std::vector<std::pair<std::string, Value::Type>>> JSONSerialization::topLevelMembers(
    std::string_view text, unsigned options) {
  if ((options & JSONReadingReplacingIllFormedUTF8) && !isWellFormedUtf8(text))
    return topLevelMembers(withIllFormedUtf8Replaced(text), options & ~JSONReadingReplacingIllFormedUTF8);
  std::optional<OutOfRangeNumbers> marked;
  if (options & JSONReadingAllowingOutOfRangeNumbers) marked = withOutOfRangeNumbersAsNull(text);
  Members shape;
  bool ok = false;
  try {
    ok = saxParse(marked ? std::string_view(marked->text) : text, &shape);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok || !shape.topIsObject) return std::nullopt;
  return std::move(shape.members);
}

std::optional<Value> JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t> bytes,
                                                                         unsigned options, ErrorPtr* error) {
  return JSONObjectWithData_options_error(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options, error);
}

namespace {
std::optional<std::string> writeText(const Value& value, unsigned options, ErrorPtr* error) {
  if (!isContainer(value) && !(options & JSONWritingFragmentsAllowed)) {
    if (error) *error = writeError("Only an array or a dictionary can be the top of a JSON text.");
    return std::nullopt;
  }
  Writer writer((options & JSONWritingPrettyPrinted) != 0);
  if (!writer.write(value, 0)) {
    if (error) *error = writeError("Invalid value in JSON write: " + writer.failure + ".");
    return std::nullopt;
  }
  return std::move(writer.out);
}
}  // namespace

std::optional<std::string> JSONSerialization::stringWithJSONObject_options(const Value& value, unsigned options) {
  return writeText(value, options, nullptr);
}

std::optional<Data> JSONSerialization::dataWithJSONObject_options_error(const Value& value, unsigned options,
                                                                        ErrorPtr* error) {
  if (!isContainer(value) && !(options & JSONWritingFragmentsAllowed)) {
    if (error) *error = writeError("Only an array or a dictionary can be the top of a JSON text.");
    return std::nullopt;
  }
  const bool pretty = (options & JSONWritingPrettyPrinted) != 0;
  Writer<CountedText> counter(pretty);
  if (!counter.write(value, 0)) {
    if (error) *error = writeError("Invalid value in JSON write: " + counter.failure + ".");
    return std::nullopt;
  }
  Writer<ByteText> writer(pretty);
  writer.out.bytes.reserve(counter.out.size);
  writer.write(value, 0);
  return std::move(writer.out.bytes);
}

bool JSONSerialization::isJSONContainerText(std::string_view text, unsigned options, bool dictionaryOnly) {
  if ((options & JSONReadingReplacingIllFormedUTF8) && !isWellFormedUtf8(text))
    return isJSONContainerText(withIllFormedUtf8Replaced(text), options & ~JSONReadingReplacingIllFormedUTF8,
                               dictionaryOnly);
  std::optional<OutOfRangeNumbers> marked;
  if (options & JSONReadingAllowingOutOfRangeNumbers) marked = withOutOfRangeNumbersAsNull(text);
  Shape shape;
  bool ok = false;
  try {
    ok = saxParse(marked ? std::string_view(marked->text) : text, &shape);
  } catch (const std::exception&) {
    ok = false;
  }
  return ok && shape.topIsContainer && (shape.topIsObject || !dictionaryOnly);
}

bool JSONSerialization::isValidJSONObject(const Value& value) {
  if (!isContainer(value)) return false;
  Writer writer(false);
  return writer.write(value, 0);
}

}  // namespace ns
