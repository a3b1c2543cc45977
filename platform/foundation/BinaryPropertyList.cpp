#include "platform/foundation/BinaryPropertyList.h"

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Text.h"

namespace ns::detail {

namespace {

constexpr std::size_t kBplistHeaderSize = 8;  // "bplist00"
constexpr std::size_t kBplistTrailerSize = 32;
constexpr int kBplistMaxDepth = 512;

// Reads one list. Objects are numbered; the offset table gives each one's
// place, containers hold object numbers.
class BinaryListReader {
 public:
  explicit BinaryListReader(std::span<const std::uint8_t> bytes) : b_(bytes) {}

  std::optional<Value> read() {
    if (b_.size() < kBplistHeaderSize + kBplistTrailerSize || std::memcmp(b_.data(), "bplist00", 8) != 0)
      return std::nullopt;
    const std::size_t trailer = b_.size() - kBplistTrailerSize;
    offsetSize_ = b_[trailer + 6];
    refSize_ = b_[trailer + 7];
    const std::uint64_t objects = number(trailer + 8, 8);
    const std::uint64_t top = number(trailer + 16, 8);
    const std::uint64_t table = number(trailer + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return std::nullopt;
    // The objects lie between the header and the offset table, which ends
    // where the trailer begins.
    if (table < kBplistHeaderSize || table >= trailer) return std::nullopt;
    if (objects == 0 || objects > (trailer - table) / offsetSize_ || top >= objects) return std::nullopt;
    objects_ = objects;
    table_ = static_cast<std::size_t>(table);
    onPath_.assign(static_cast<std::size_t>(objects), 0);
    // What reading may cost: every object visited and every byte of text
    // and data made. A list without shared containers stays far below it.
    budget_ = 64 * static_cast<std::uint64_t>(b_.size()) + (1u << 20);
    return object(top, 0);
  }

 private:
  // The big-endian unsigned number of `width` (1 to 8) bytes at `at`; the
  // caller has checked that they lie inside the input.
  std::uint64_t number(std::size_t at, std::size_t width) const {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v = (v << 8) | b_[at + i];
    return v;
  }

  // Whether `length` bytes from `at` lie inside the objects' part.
  bool fits(std::size_t at, std::uint64_t length) const { return at <= table_ && length <= table_ - at; }

  bool spend(std::uint64_t cost) {
    if (cost > budget_) return false;
    budget_ -= cost;
    return true;
  }

  // The element count of a text, data or container whose marker is at
  // `at`: the marker's low half, or (15) an integer object after it.
  // `at` moves to the first content byte.
  bool count(std::size_t& at, std::uint64_t& n) const {
    const unsigned info = b_[at] & 0x0F;
    ++at;
    if (info != 0x0F) {
      n = info;
      return true;
    }
    if (!fits(at, 1) || (b_[at] & 0xF0) != 0x10 || (b_[at] & 0x0F) > 3) return false;
    const std::size_t width = std::size_t{1} << (b_[at] & 0x0F);
    ++at;
    if (!fits(at, width)) return false;
    n = number(at, width);
    at += width;
    return true;
  }

  std::optional<Value> text(std::size_t at, std::uint64_t units, bool utf16) {
    const std::uint64_t length = utf16 ? units * 2 : units;
    if (units > table_ || !fits(at, length) || !spend(length + length / 2)) return std::nullopt;
    const auto* p = b_.data() + at;
    if (!utf16) {
      // ASCII only; U+0000 has no place in a text the writer could write.
      for (std::uint64_t i = 0; i < length; ++i)
        if (p[i] == 0 || p[i] > 0x7F) return std::nullopt;
      return Value(std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length)));
    }
    auto decoded = decodeText(Data(p, p + length), Encoding::UTF16BE);
    if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
    return Value(std::move(*decoded));
  }

  std::optional<Value> object(std::uint64_t ref, int depth) {
    if (ref >= objects_ || depth > kBplistMaxDepth || !spend(1)) return std::nullopt;
    const auto index = static_cast<std::size_t>(ref);
    const std::uint64_t offset = number(table_ + index * offsetSize_, offsetSize_);
    if (offset < kBplistHeaderSize || offset >= table_) return std::nullopt;
    // A container that holds itself, directly or further down.
    if (onPath_[index]) return std::nullopt;
    onPath_[index] = 1;
    std::optional<Value> out = contents(static_cast<std::size_t>(offset), depth);
    onPath_[index] = 0;
    return out;
  }

  std::optional<Value> contents(std::size_t at, int depth) {
    const std::uint8_t marker = b_[at];
    const unsigned info = marker & 0x0F;
    switch (marker >> 4) {
      case 0x0:
        if (marker == 0x08) return Value(false);
        if (marker == 0x09) return Value(true);
        return std::nullopt;  // null and fill have no value of ours
      case 0x1: {
        // 1, 2 and 4 bytes unsigned, 8 signed, 16 an unsigned value above
        // INT64_MAX, whose bits are kept.
        if (info > 4) return std::nullopt;
        const std::size_t width = std::size_t{1} << info;
        if (!fits(at + 1, width)) return std::nullopt;
        const std::size_t low = width > 8 ? width - 8 : 0;
        return Value(static_cast<long long>(number(at + 1 + low, width - low)));
      }
      case 0x2: {
        if (info == 2 && fits(at + 1, 4))
          return Value(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(number(at + 1, 4)))));
        if (info == 3 && fits(at + 1, 8)) return Value(std::bit_cast<double>(number(at + 1, 8)));
        return std::nullopt;
      }
      case 0x3:
        if (marker != 0x33 || !fits(at + 1, 8)) return std::nullopt;
        return Value(Date::dateWithTimeIntervalSinceReferenceDate(std::bit_cast<double>(number(at + 1, 8))));
      case 0x4: {
        std::uint64_t n = 0;
        std::size_t from = at;
        if (!count(from, n) || !fits(from, n) || !spend(n)) return std::nullopt;
        const auto* p = b_.data() + from;
        return Value(Data(p, p + n));
      }
      case 0x5:
      case 0x6: {
        std::uint64_t n = 0;
        std::size_t from = at;
        if (!count(from, n)) return std::nullopt;
        return text(from, n, (marker >> 4) == 0x6);
      }
      case 0x8:
        // A key of an archive: a number of 1 to 8 bytes.
        if (info > 7 || !fits(at + 1, info + 1)) return std::nullopt;
        return Value(static_cast<long long>(number(at + 1, info + 1)));
      case 0xA:
      case 0xC:  // a set reads as an array
        return array(at, depth);
      case 0xD:
        return dictionary(at, depth);
      default:
        return std::nullopt;
    }
  }

  // Whether `n` references from `at` lie inside the objects' part.
  bool referencesFit(std::size_t at, std::uint64_t n) const { return n <= table_ / refSize_ && fits(at, n * refSize_); }

  std::optional<Value> array(std::size_t at, int depth) {
    std::uint64_t n = 0;
    if (!count(at, n) || !referencesFit(at, n)) return std::nullopt;
    Array out;
    out.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n; ++i) {
      auto item = object(number(at + i * refSize_, refSize_), depth + 1);
      if (!item) return std::nullopt;
      out.push_back(std::move(*item));
    }
    return Value(std::move(out));
  }

  std::optional<Value> dictionary(std::size_t at, int depth) {
    std::uint64_t n = 0;
    if (!count(at, n) || n > table_ || !referencesFit(at, 2 * n)) return std::nullopt;
    Dictionary out;
    for (std::uint64_t i = 0; i < n; ++i) {
      auto key = object(number(at + i * refSize_, refSize_), depth + 1);
      if (!key || !key->isString()) return std::nullopt;
      auto item = object(number(at + (n + i) * refSize_, refSize_), depth + 1);
      if (!item) return std::nullopt;
      out.set(key->string(), std::move(*item));
    }
    return Value(std::move(out));
  }

  std::span<const std::uint8_t> b_;
  std::size_t offsetSize_ = 0;
  std::size_t refSize_ = 0;
  std::uint64_t objects_ = 0;
  std::size_t table_ = 0;
  std::vector<char> onPath_;
  std::uint64_t budget_ = 0;
};


// Writes one list: the values are numbered depth first (a container before
// what it holds), then each is written where the offset table says.
class BinaryListWriter {
 public:
  std::optional<Data> write(const Value& root) {
    if (!collect(root, 0)) return std::nullopt;
    const std::uint64_t objects = objects_.size();
    refSize_ = widthOf(objects - 1);
    Data out;
    out.reserve(scalarBytes_ + refs_.size() * refSize_ + objects * 10 + kBplistHeaderSize + kBplistTrailerSize);
    out.insert(out.end(), {'b', 'p', 'l', 'i', 's', 't', '0', '0'});
    std::vector<std::uint64_t> offsets;
    offsets.reserve(objects_.size());
    for (const Object& o : objects_) {
      offsets.push_back(out.size());
      if (o.container == 0) {
        out.insert(out.end(), o.scalar.begin(), o.scalar.end());
        continue;
      }
      head(out, o.container, o.count);
      const std::size_t refs = o.container == kDictionary ? 2 * o.count : o.count;
      for (std::size_t i = 0; i < refs; ++i) bigEndian(out, refs_[o.firstRef + i], refSize_);
    }
    const std::uint64_t table = out.size();
    const std::size_t offsetSize = widthOf(offsets.back());
    for (std::uint64_t offset : offsets) bigEndian(out, offset, offsetSize);
    out.insert(out.end(), 6, 0);
    out.push_back(static_cast<std::uint8_t>(offsetSize));
    out.push_back(static_cast<std::uint8_t>(refSize_));
    bigEndian(out, objects, 8);
    bigEndian(out, 0, 8);  // the top object
    bigEndian(out, table, 8);
    return out;
  }

 private:
  static constexpr std::uint8_t kArray = 0xA0;
  static constexpr std::uint8_t kDictionary = 0xD0;
  // Each reference to a scalar costs the reader its size again; up to this
  // size that stays within what the reader allows for the reference itself.
  static constexpr std::size_t kSharedScalarMax = 32;

  struct Object {
    std::string_view scalar;    // the written bytes of a scalar
    std::uint8_t container = 0;  // kArray or kDictionary
    std::size_t count = 0;
    std::size_t firstRef = 0;  // into refs_: the keys', then the values'
  };

  static std::size_t widthOf(std::uint64_t largest) {
    if (largest <= 0xFF) return 1;
    if (largest <= 0xFFFF) return 2;
    if (largest <= 0xFFFFFFFF) return 4;
    return 8;
  }

  template <class Out>
  static void bigEndian(Out& out, std::uint64_t v, std::size_t width) {
    for (std::size_t i = width; i-- > 0;) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  template <class Out>
  static void unsignedInteger(Out& out, std::uint64_t v) {
    const std::size_t width = widthOf(v);
    out.push_back(static_cast<std::uint8_t>(0x10 | std::countr_zero(width)));
    bigEndian(out, v, width);
  }

  // A marker with its count: in its low half, or an integer after it.
  template <class Out>
  static void head(Out& out, std::uint8_t marker, std::uint64_t count) {
    if (count < 15) {
      out.push_back(static_cast<std::uint8_t>(marker | count));
      return;
    }
    out.push_back(static_cast<std::uint8_t>(marker | 0x0F));
    unsignedInteger(out, count);
  }

  // The bytes of a scalar into scratch_; false for what has no form.
  bool encode(const Value& v) {
    scratch_.clear();
    switch (v.type()) {
      case Value::Type::Boolean: scratch_.push_back(v.boolValue() ? '\x09' : '\x08'); return true;
      case Value::Type::Integer: {
        const long long i = v.integerValue();
        if (i >= 0) {
          unsignedInteger(scratch_, static_cast<std::uint64_t>(i));
        } else {
          scratch_.push_back('\x13');
          bigEndian(scratch_, static_cast<std::uint64_t>(i), 8);
        }
        return true;
      }
      case Value::Type::Real:
        scratch_.push_back('\x23');
        bigEndian(scratch_, std::bit_cast<std::uint64_t>(v.doubleValue()), 8);
        return true;
      case Value::Type::Date:
        scratch_.push_back('\x33');
        bigEndian(scratch_, std::bit_cast<std::uint64_t>(v.date().timeIntervalSinceReferenceDate()), 8);
        return true;
      case Value::Type::Data: {
        const Data& d = v.data();
        head(scratch_, 0x40, d.size());
        scratch_.append(reinterpret_cast<const char*>(d.data()), d.size());
        return true;
      }
      case Value::Type::String: return text(v.string());
      default: return false;
    }
  }

  bool text(std::string_view s) {
    scratch_.clear();
    if (!isWritableText(s)) return false;
    bool ascii = true;
    for (unsigned char c : s) ascii = ascii && c < 0x80;
    if (ascii) {
      head(scratch_, 0x50, s.size());
      scratch_.append(s);
      return true;
    }
    auto units = encodeText(s, Encoding::UTF16BE);
    if (!units) return false;
    head(scratch_, 0x60, units->size() / 2);
    scratch_.append(reinterpret_cast<const char*>(units->data()), units->size());
    return true;
  }

  // The number of the scalar in scratch_: the one written before when equal
  // and short.
  std::size_t scalar() {
    const bool shared = scratch_.size() <= kSharedScalarMax;
    if (shared) {
      if (auto it = shared_.find(scratch_); it != shared_.end()) return it->second;
    }
    const std::string_view kept = keep(scratch_);
    const std::size_t n = objects_.size();
    objects_.push_back(Object{.scalar = kept});
    scalarBytes_ += kept.size();
    if (shared) shared_.emplace(kept, n);
    return n;
  }

  // A copy that stays where it is while more are made.
  std::string_view keep(std::string_view bytes) {
    if (bytes.size() > chunkFree_) {
      const std::size_t size = std::max<std::size_t>(bytes.size(), 64 * 1024);
      chunks_.push_back(std::make_unique<char[]>(size));
      chunkAt_ = chunks_.back().get();
      chunkFree_ = size;
    }
    std::memcpy(chunkAt_, bytes.data(), bytes.size());
    std::string_view out(chunkAt_, bytes.size());
    chunkAt_ += bytes.size();
    chunkFree_ -= bytes.size();
    return out;
  }

  // The value's number, after all it holds is numbered; nothing for what
  // has no form.
  std::optional<std::size_t> collect(const Value& v, int depth) {
    if (depth > kBplistMaxDepth) return std::nullopt;
    if (v.isArray()) {
      const Array& items = v.array();
      const std::size_t n = objects_.size();
      const std::size_t first = refs_.size();
      objects_.push_back(Object{.scalar = {}, .container = kArray, .count = items.size(), .firstRef = first});
      refs_.resize(first + items.size());
      for (std::size_t i = 0; i < items.size(); ++i) {
        auto item = collect(items[i], depth + 1);
        if (!item) return std::nullopt;
        refs_[first + i] = *item;
      }
      return n;
    }
    if (v.isDictionary()) {
      const Dictionary& entries = v.dictionary();
      const std::size_t count = entries.size();
      const std::size_t n = objects_.size();
      const std::size_t first = refs_.size();
      objects_.push_back(Object{.scalar = {}, .container = kDictionary, .count = count, .firstRef = first});
      refs_.resize(first + 2 * count);
      std::size_t i = 0;
      for (const auto& [key, item] : entries) {
        // Keys sit one level below, as the reader counts them.
        if (depth + 1 > kBplistMaxDepth || !text(key)) return std::nullopt;
        refs_[first + i] = scalar();
        auto value = collect(item, depth + 1);
        if (!value) return std::nullopt;
        refs_[first + count + i] = *value;
        ++i;
      }
      return n;
    }
    if (!encode(v)) return std::nullopt;
    return scalar();
  }

  std::vector<Object> objects_;
  std::vector<std::uint64_t> refs_;
  std::unordered_map<std::string_view, std::size_t> shared_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* chunkAt_ = nullptr;
  std::size_t chunkFree_ = 0;
  std::size_t scalarBytes_ = 0;
  std::size_t refSize_ = 1;
  std::string scratch_;
};

}  // namespace

bool isWritableText(std::string_view s) { return s.find('\0') == std::string_view::npos && isWellFormedUtf8(s); }

namespace {

bool hasFormAt(const Value& v, int depth) {
  if (depth > kBplistMaxDepth) return false;
  switch (v.type()) {
    case Value::Type::Nil:
    case Value::Type::Null:
    case Value::Type::Object: return false;
    case Value::Type::String: return isWritableText(v.string());
    case Value::Type::Array:
      for (const Value& item : v.array())
        if (!hasFormAt(item, depth + 1)) return false;
      return true;
    case Value::Type::Dictionary:
      // Keys sit one level below, as the reader counts them.
      for (const auto& [key, item] : v.dictionary())
        if (depth + 1 > kBplistMaxDepth || !isWritableText(key) || !hasFormAt(item, depth + 1)) return false;
      return true;
    default: return true;
  }
}

}  // namespace

bool hasPropertyListForm(const Value& v) { return hasFormAt(v, 0); }

std::optional<Data> writeBinaryPropertyList(const Value& root) { return BinaryListWriter().write(root); }

std::optional<Value> readBinaryPropertyList(std::span<const std::uint8_t> bytes) {
  return BinaryListReader(bytes).read();
}

}  // namespace ns::detail
