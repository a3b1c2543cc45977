/*
 * Reads JSON text into Values and writes Values as JSON text. A read that needs the Value runs the
 * nlohmann SAX parser, whose events a Builder turns into containers on its own stack; a check that
 * needs no Value runs QuickRead, which has to accept and refuse the same texts as that parser.
 * Both paths first apply the same optional rewrites, in this order: ill-formed UTF-8 is replaced,
 * then numbers too large for a double become null. Writing goes through one Writer template, whose
 * output is a string, a byte count or a byte buffer.
 */
#include "platform/foundation/JSON.h"
#include "platform/foundation/Utf8.h"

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

// Shared by the Builder, QuickRead and the Writer, so that a text that can be written can also be
// read back: 512 nested containers pass and the 513th fails. It also bounds the Writer's
// recursion.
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
    // Copies of the iterator share this pointer, so progress still reaches the Builder although
    // the parser takes the iterator by value.
    if (reached) *reached = at;
    return *this;
  }
  TextIterator operator++(int) {
    TextIterator before = *this;
    ++*this;
    return before;
  }
  // Compares the position and leaves `reached` out: the end iterator carries none, so comparing it
  // too would keep a tracked read from ever meeting its end.
  bool operator==(const TextIterator& o) const { return at == o.at; }
};

// Answers false for malformed text and also as soon as a method of `sax` answers false, so the
// reason has to be looked up in the handler.
template <class Sax>
bool saxParse(std::string_view text, Sax* sax, const char** reached = nullptr) {
  return nlohmann::json::sax_parse(TextIterator{text.data(), reached}, TextIterator{text.data() + text.size()}, sax);
}

// A text whose numbers too large for a double (1e400) are written as null,
// and which of its nulls, counted in order, stand for one (with its sign).
struct OutOfRangeNumbers {
  std::string text;
  // For [null,-1e400] the text becomes [null,null] and this holds one pair, (1, true): the second
  // null stands for a negative number.
  std::vector<std::pair<std::size_t, bool>> nulls;
};

// Whether a number token is too large for a double; one too small for it
// reads as zero, as it always has.
bool overflowsDouble(std::string_view token) {
  double ignored = 0;
  // from_chars gives the same error for a number too large and for one too small, so the rest
  // works out the magnitude from the digits to tell them apart.
  if (std::from_chars(token.data(), token.data() + token.size(), ignored).ec != std::errc::result_out_of_range)
    return false;
  std::size_t e = token.find_first_of("eE");
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::size_t k = e + 1;
    const bool negative = k < token.size() && token[k] == '-';
    if (k < token.size() && (token[k] == '-' || token[k] == '+')) ++k;
    // Stopping at a billion keeps a very long exponent from overflowing `exponent`; a value that
    // size already decides the answer for ordinary mantissas.
    for (; k < token.size() && exponent < 1000000000; ++k) exponent = exponent * 10 + (token[k] - '0');
    if (negative) exponent = -exponent;
  }
  const std::string_view mantissa = token.substr(0, e);
  // Without a point the whole mantissa counts as the integer part, so `point` is its length.
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  // The power of ten of the first digit that is not zero.
  long long lead = 0;
  bool found = false;
  for (std::size_t k = 0; k < mantissa.size() && !found; ++k) {
    if (mantissa[k] < '1' || mantissa[k] > '9') continue;
    found = true;
    lead = k < point ? static_cast<long long>(point - k) - 1 : -static_cast<long long>(k - point);
  }
  // For 0.001e400 the first non-zero digit gives lead -3, and -3 + 400 is above zero: too large.
  // For 1e-400 the sum is -400: too small, which is not reported. A mantissa of zeros has no such
  // digit and is never too large.
  return found && lead + exponent > 0;
}

// Scans the text without checking its grammar; that is left to the reader that follows. Nothing
// comes back when no number was replaced, so the caller goes on with its own text and no copy is
// made.
std::optional<OutOfRangeNumbers> withOutOfRangeNumbersAsNull(std::string_view s) {
  OutOfRangeNumbers out;
  // `nulls` counts the nulls in the text as it will be after the rewrite; `copied` is where the
  // part of `s` not yet appended to the result begins.
  std::size_t nulls = 0, copied = 0;
  bool inString = false;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (inString) {
      if (c == '\\') {
        // Steps over the backslash and the character after it, so an escaped quote does not end
        // the string. On a text cut off after a backslash this lands one past the end, which the
        // loop's condition allows for.
        i += 2;
        continue;
      }
      if (c == '"') inString = false;
      ++i;
    } else if (c == '"') {
      inString = true;
      ++i;
    } else if (c == 'n' && s.substr(i, 4) == "null") {
      // Genuine nulls have to be counted too, because the Builder numbers every null the parser
      // reports, whichever kind it is.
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
  // Set by add() once the outermost value is complete; still empty after a read that broke off.
  std::optional<Value> root;
  std::string failure;

  bool null() override {
    // The marked places are in ascending order, so comparing with the next one is enough. With the
    // single mark (1, true), the first null stays null and the second becomes minus infinity.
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
    // The parser reports non-negative integers here. One past INT64_MAX, such as
    // 9223372036854775808, does not fit the signed integer and becomes a Real, which may lose its
    // last digits.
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
    // A key waits here until its value is complete. Objects nested in that value push and pop
    // their own keys above it, so the last key belongs to the innermost open object.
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
    // The first reason is kept, since later ones would only follow from it.
    if (failure.empty()) failure = std::move(why);
    return false;
  }
  bool open(Value container) {
    if (stack_.size() >= kMaxDepth) return fail("too deeply nested");
    // Decides whether the array about to open is handed over element by element. With no member
    // names it is the top-level array, at stack place 0; otherwise it is a named member of the
    // top-level object, at place 1. The place is noted before the push. Arrays inside one already
    // being handed over are built as usual and arrive as part of its elements.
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
    // Has to be cleared when the array closes: left set, the next container at the same place
    // would have its values handed over as well. The closed array goes on to its parent, empty,
    // because its elements went to the taker.
    if (handing_ == stack_.size() - 1) handing_ = kNone;
    Value done = std::move(stack_.back());
    stack_.pop_back();
    return add(std::move(done));
  }
  bool add(Value v) {
    // This test has to come first. With an empty stack, size() - 1 wraps round to kNone, which
    // equals `handing_` when nothing is being handed over, and the call through `take_` below
    // would then go through a null pointer.
    if (stack_.empty()) {
      root = std::move(v);
      return true;
    }
    if (handing_ == stack_.size() - 1) {
      // With `members` naming "rows" and the text {"rows":[{},{}]}, the object lies at place 0 and
      // the array at place 1. Each inner object, once closed, leaves the array on top, so it comes
      // here and goes to the taker under "rows". A false from the taker ends the whole read.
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
    // Keeps pointers, not copies: both arguments must outlive the parse.
    members_ = &members;
    take_ = &take;
  }
  // The text's pages read so far go back to the system every so often.
  void giveBackReadOf(std::string_view text) {
    text_ = text;
    givenBackTo_ = reached_ = text.data();
  }
  // Null unless giveBackReadOf() was given a text, which leaves the iterator without tracking.
  // Otherwise it is the address of a member, so the Builder must not be moved while the parse
  // runs.
  const char** reached() { return text_.empty() ? nullptr : &reached_; }

 private:
  void giveBackRead() {
    // A page behind where the reader stands: it never reads back that far.
    constexpr std::size_t kEvery = 1 << 20, kBehind = 1 << 12;
    // The first release comes after 1 MiB and 4 KiB have been read and covers the first 1 MiB.
    // Waiting for that much keeps the calls rare, and the start moves up each time so no stretch
    // is released twice.
    if (text_.empty() || static_cast<std::size_t>(reached_ - givenBackTo_) < kEvery + kBehind) return;
    const char* upTo = reached_ - kBehind;
    discardPages(givenBackTo_, static_cast<std::size_t>(upTo - givenBackTo_));
    givenBackTo_ = upTo;
  }
  std::string_view text_;
  const char* reached_ = nullptr;
  const char* givenBackTo_ = nullptr;
};

// Length of the UTF-8 sequence at s[i], or 0 when it is not valid UTF-8.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  // `i` must be inside the text. E2 82 AC, for instance, gives 0x2, then 0x82, then 0x20AC, and
  // the answer is 3.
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
  // Refuses what has the right shape but is still not UTF-8: a code point written longer than it
  // needs, a surrogate half, or one past 0x10FFFF. Overlong two-byte forms were already refused by
  // starting at 0xC2.
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return n;
}

// Reads a text as the library's parser reads it, building nothing: whether
// it reads (strictly: a byte order mark only whole, nothing but a zero byte
// or the end after the value, no number too large for a double, nesting at
// most kMaxDepth deep), the top-level value's kind, and the members of a
// top-level object as they come. The library's reader copies every string
// a character at a time, which a text that is only checked need not pay:
// a large listing is checked whole before any of it is read into rows.
class QuickRead {
 public:
  explicit QuickRead(std::string_view text, bool giveBackRead = false)
      : text_(text), giveBack_(giveBackRead) {}

  // `member(name, kind)` for each member of a top-level object, in the
  // text's order, repeats too; numbers are all Integer.
  template <class Member>
  bool read(Value::Type& top, Member&& member) {
    if (at_ < text_.size() && byte(at_) == 0xEF) {
      if (text_.substr(at_, 3) != "\xEF\xBB\xBF") return false;
      at_ += 3;
    }
    if (!value(top)) return false;
    Value::Type kind = Value::Type::Null;
    // The open containers are kept in `objects_` instead of recursing, and each turn handles one
    // element or one closing bracket. A scalar at the top opens nothing, so the loop is skipped.
    while (!objects_.empty()) {
      giveBackRead();
      skipSpace();
      if (at_ == text_.size()) return false;
      const bool object = objects_.back();
      const char close = object ? '}' : ']';
      // The closing bracket is looked for before the comma and not after it, so [1,] fails: after
      // the comma a value has to follow.
      if (text_[at_] == close) {
        ++at_;
        objects_.pop_back();
        // The container around the closed one now has an element, so in [[],1] a comma is required
        // after the inner brackets.
        first_ = false;
        continue;
      }
      if (!first_) {
        if (text_[at_] != ',') return false;
        ++at_;
        skipSpace();
      }
      first_ = false;
      if (!object) {
        if (!value(kind)) return false;
        continue;
      }
      // Has to be taken before value() runs, since that may open a container and change the depth.
      // Names deeper down are checked but not copied.
      const bool topMember = objects_.size() == 1;
      std::string name;
      if (at_ == text_.size() || text_[at_] != '"' || !string(topMember ? &name : nullptr)) return false;
      skipSpace();
      if (at_ == text_.size() || text_[at_] != ':') return false;
      ++at_;
      if (!value(kind)) return false;
      // A member whose value is a container is reported when the container opens, before its
      // contents have been checked. What was collected counts only if read() answers true in the
      // end.
      if (topMember) member(std::move(name), kind);
    }
    skipSpace();
    return at_ == text_.size() || text_[at_] == '\0';
  }

 private:
  // As the Builder gives back: a page behind where the reader stands.
  void giveBackRead() {
    constexpr std::size_t kEvery = 1 << 20, kBehind = 1 << 12;
    if (!giveBack_ || at_ - givenBackTo_ < kEvery + kBehind) return;
    const std::size_t upTo = at_ - kBehind;
    discardPages(text_.data() + givenBackTo_, upTo - givenBackTo_);
    givenBackTo_ = upTo;
  }
  unsigned char byte(std::size_t i) const { return static_cast<unsigned char>(text_[i]); }
  void skipSpace() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool isDigit(std::size_t i) const { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; }

  // A scalar read whole, or a container opened (its elements follow).
  bool value(Value::Type& kind) {
    skipSpace();
    if (at_ == text_.size()) return false;
    switch (text_[at_]) {
      case '{':
      case '[':
        kind = text_[at_] == '{' ? Value::Type::Dictionary : Value::Type::Array;
        if (objects_.size() >= kMaxDepth) return false;
        objects_.push_back(text_[at_] == '{');
        first_ = true;
        ++at_;
        return true;
      case '"':
        kind = Value::Type::String;
        return string(nullptr);
      case 't':
        kind = Value::Type::Boolean;
        return word("true");
      case 'f':
        kind = Value::Type::Boolean;
        return word("false");
      case 'n':
        kind = Value::Type::Null;
        return word("null");
      default:
        kind = Value::Type::Integer;
        return number();
    }
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  bool number() {
    const std::size_t start = at_;
    if (text_[at_] == '-') ++at_;
    if (!isDigit(at_)) return false;
    // After a leading zero no further digit is taken, so in 01 the number ends at the zero and the
    // 1 is refused by whatever comes next, which expects a comma, a closing bracket or the end.
    if (text_[at_++] != '0')
      while (isDigit(at_)) ++at_;
    bool exponent = false;
    if (at_ < text_.size() && text_[at_] == '.') {
      if (!isDigit(++at_)) return false;
      while (isDigit(at_)) ++at_;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      exponent = true;
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!isDigit(at_)) return false;
      while (isDigit(at_)) ++at_;
    }
    // Only an exponent or some three hundred digits reach past a double.
    const std::string_view token = text_.substr(start, at_ - start);
    return !((exponent || token.size() > 300) && overflowsDouble(token));
  }
  // Reads four hexadecimal digits in either case, or answers -1. The position may have moved by
  // then, which does not matter because the callers give up the read.
  int hex4() {
    if (text_.size() - at_ < 4) return -1;
    int v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[at_++];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return -1;
      v = v * 16 + d;
    }
    return v;
  }
  // At the opening quote; `out`, when given, takes the string as read.
  bool string(std::string* out) {
    ++at_;
    // Start of the run not yet copied to `out`. Runs are appended whole: for ab, an escaped
    // newline and cd, the steps are ab at the backslash, the newline itself, then cd at the
    // closing quote.
    std::size_t plainFrom = at_;
    const auto flush = [&] {
      if (out) out->append(text_.substr(plainFrom, at_ - plainFrom));
    };
    while (true) {
      while (at_ < text_.size() && byte(at_) >= 0x20 && byte(at_) < 0x80 && text_[at_] != '"' && text_[at_] != '\\')
        ++at_;
      if (at_ == text_.size()) return false;
      const unsigned char c = byte(at_);
      if (c == '"') {
        flush();
        ++at_;
        return true;
      }
      // A raw control character is not allowed inside a JSON string; it has to be escaped.
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const std::size_t n = utf8Length(text_, at_);
        if (n == 0) return false;
        at_ += n;
        continue;
      }
      flush();
      if (++at_ == text_.size()) return false;
      const char escaped = text_[at_++];
      std::uint32_t cp = 0;
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          cp = static_cast<unsigned char>(escaped);
          break;
        case 'b':
          cp = '\b';
          break;
        case 'f':
          cp = '\f';
          break;
        case 'n':
          cp = '\n';
          break;
        case 'r':
          cp = '\r';
          break;
        case 't':
          cp = '\t';
          break;
        case 'u': {
          const int high = hex4();
          // A low surrogate cannot come first, and a high one must be followed at once by an
          // escaped low one; a lone half has no UTF-8 form.
          if (high < 0 || (high >= 0xDC00 && high <= 0xDFFF)) return false;
          cp = static_cast<std::uint32_t>(high);
          if (high >= 0xD800 && high <= 0xDBFF) {
            if (text_.substr(at_, 2) != "\\u") return false;
            at_ += 2;
            const int low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((static_cast<std::uint32_t>(high) - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
          }
          break;
        }
        default:
          return false;
      }
      if (out) ns::appendUtf8(*out, cp);
      plainFrom = at_;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool giveBack_ = false;
  std::size_t givenBackTo_ = 0;
  // The open containers, innermost last: whether each is an object.
  std::vector<bool> objects_;
  // Just inside a container: no comma before its first element.
  bool first_ = false;
};

// Where a writer's text goes besides a string: only counted, or into bytes
// made to its length beforehand (a large body is then held once, never
// beside a copy or a buffer grown past it).
struct CountedText {
  // Each operation has to add exactly what the ByteText operation of the same form appends, or the
  // buffer reserved from this count would be the wrong size.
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

// Offers the part of std::string's interface that the Writer uses, on a byte vector. A new output
// type for the Writer needs these same operations.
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

// Writes a Value by recursion into `out`. When write() answers false, `failure` holds the reason
// and `out` a broken-off text that must be thrown away. The calls made do not depend on the output
// type, so a counting run and a real run over the same value agree in length.
template <class Out = std::string>
class Writer {
 public:
  explicit Writer(bool pretty) : pretty_(pretty) {}
  Out out;
  std::string failure;

  // `depth` is the number of containers around `v`, 0 at the top; it serves both the nesting limit
  // and the indentation.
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

  // Elements are indented one level deeper than the bracket that closes them: in a top-level array
  // they follow two spaces and the closing bracket none. Empty containers skip this and stay on
  // one line.
  void newline(std::size_t depth) {
    if (!pretty_) return;
    out += '\n';
    out.append(depth * 2, ' ');
  }

  bool real(double d) {
    if (!std::isfinite(d)) return fail("a non-finite number cannot be written");
    char buf[64];
    // Gives the shortest digits that read back as the same double, whatever the locale. A whole
    // number loses its kind: 1.0 is written as 1 and is read back as an Integer.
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
        // Characters beyond ASCII are copied as they are, not escaped.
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
    // Members are written in key order, so equal dictionaries give the same text however their
    // entries are stored. Sorting pointers avoids copying the entries; they hold because the
    // dictionary is not changed meanwhile.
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
// Holds references to the caller's arguments, so it may not outlive the call that made it.
struct HandOver {
  const std::vector<std::string>& members;
  const JSONSerialization::ElementTaker& take;
  bool giveBackRead = false;
};

std::optional<Value> readText(std::string_view text, unsigned options, const HandOver* handOver, ErrorPtr* error) {
  if ((options & JSONReadingReplacingIllFormedUTF8) && !isWellFormedUtf8(text)) {
    const std::string replaced = withIllFormedUtf8Replaced(text);
    // The option is cleared so the second call goes straight to parsing. `replaced` lives until
    // that call returns. A byte position in an error then counts in the rewritten text, not in the
    // caller's.
    return readText(std::string_view(replaced), options & ~JSONReadingReplacingIllFormedUTF8, handOver, error);
  }
  std::optional<OutOfRangeNumbers> marked;
  if (options & JSONReadingAllowingOutOfRangeNumbers) marked = withOutOfRangeNumbersAsNull(text);
  // Moves out the list of marks but not the rewritten text, which the parser reads next; `marked`
  // has to stay alive until the parse is over.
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
  // Checked once the text has been read whole: 42 parses well but is refused here unless fragments
  // are allowed.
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

}  // namespace

std::optional<Value> JSONSerialization::JSONObjectWithData_options_error(std::string_view text, unsigned options,
                                                                         ErrorPtr* error) {
  return readText(text, options, nullptr, error);
}

// The returned value holds the handed-over arrays empty. Elements reach `take` while the text is
// still being read, so a later error makes the result nothing although some were already taken;
// the caller must be ready to discard them.
std::optional<Value> JSONSerialization::JSONObjectWithData_handingOver(std::string_view text, unsigned options,
                                                                      const std::vector<std::string>& members,
                                                                      const ElementTaker& take, ErrorPtr* error,
                                                                      bool giveBackRead) {
  const HandOver handOver{members, take, giveBackRead};
  return readText(text, options, &handOver, error);
}

// Nothing comes back both for a text that does not read and for one whose top is not an object. An
// empty object gives an empty list. A repeated name is listed each time it occurs.
std::optional<std::vector<std::pair<std::string, Value::Type>>> JSONSerialization::topLevelMembers(
    std::string_view text, unsigned options, bool giveBackRead) {
  if ((options & JSONReadingReplacingIllFormedUTF8) && !isWellFormedUtf8(text))
    return topLevelMembers(withIllFormedUtf8Replaced(text), options & ~JSONReadingReplacingIllFormedUTF8);
  std::optional<OutOfRangeNumbers> marked;
  if (options & JSONReadingAllowingOutOfRangeNumbers) marked = withOutOfRangeNumbersAsNull(text);
  std::vector<std::pair<std::string, Value::Type>> members;
  Value::Type top = Value::Type::Null;
  const bool ok = QuickRead(marked ? std::string_view(marked->text) : text, giveBackRead && !marked)
                      .read(top, [&](std::string&& name, Value::Type kind) { members.emplace_back(std::move(name), kind); });
  if (!ok || top != Value::Type::Dictionary) return std::nullopt;
  return members;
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

// The reason for a failure is dropped; the caller just gets nothing.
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
  // The first pass finds any value that cannot be written, before memory for the text is taken,
  // and counts the length: {"a":[1,2]} gives 11.
  if (!counter.write(value, 0)) {
    if (error) *error = writeError("Invalid value in JSON write: " + counter.failure + ".");
    return std::nullopt;
  }
  Writer<ByteText> writer(pretty);
  writer.out.bytes.reserve(counter.out.size);
  // The result needs no check: the same value has just passed through the same code in the
  // counting pass.
  writer.write(value, 0);
  return std::move(writer.out.bytes);
}

// Checks the whole text, not just its first character, without building a value. A scalar at the
// top is refused whether or not fragments are allowed.
bool JSONSerialization::isJSONContainerText(std::string_view text, unsigned options, bool dictionaryOnly) {
  if ((options & JSONReadingReplacingIllFormedUTF8) && !isWellFormedUtf8(text))
    return isJSONContainerText(withIllFormedUtf8Replaced(text), options & ~JSONReadingReplacingIllFormedUTF8,
                               dictionaryOnly);
  std::optional<OutOfRangeNumbers> marked;
  if (options & JSONReadingAllowingOutOfRangeNumbers) marked = withOutOfRangeNumbersAsNull(text);
  Value::Type top = Value::Type::Null;
  const bool ok = QuickRead(marked ? std::string_view(marked->text) : text).read(top, [](std::string&&, Value::Type) {});
  return ok && (top == Value::Type::Dictionary || (top == Value::Type::Array && !dictionaryOnly));
}

bool JSONSerialization::isValidJSONObject(const Value& value) {
  if (!isContainer(value)) return false;
  // Runs a full compact write and throws the text away, so the answer follows the Writer's own
  // rules on types, finite numbers, UTF-8 and depth, at the cost of producing the text.
  Writer writer(false);
  return writer.write(value, 0);
}

}  // namespace ns
