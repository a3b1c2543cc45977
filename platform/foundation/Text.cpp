/*
 * Measures, cuts, compares, searches, converts and formats UTF-8 text, with the indexes callers
 * see counted in UTF-16 units. A shared code point walk maps between the two, while clusters,
 * collation, case mapping, converters and regular expressions are left to ICU. The break iterator
 * and the collators are kept per thread, as they are costly to build or hold state, and the
 * collators are rebuilt when the first device language changes. Ill-formed UTF-8 reads as U+FFFD
 * in the plain walks, but encoding and decoding refuse malformed input and answer nullopt. Search
 * without case folds both texts point by point and maps each hit back to byte offsets.
 */
#include "platform/foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/ICUSupport.h"

namespace ns {

using icu_support::toUnicode;
using icu_support::toUtf8;

namespace {

// Calls f(codePoint, byteStart, byteEnd) for each code point; an ill-formed
// run reads as U+FFFD, as ICU's own conversions do.
template <class F>
void forEachCodePoint(std::string_view s, F&& f) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const std::int64_t n = static_cast<std::int64_t>(s.size());
  std::int64_t i = 0;
  while (i < n) {
    std::int64_t start = i;
    UChar32 c;
    // The macro moves i past the code point, so start and i bound its bytes. For a leading "é" f
    // gets (0xE9, 0, 2); for an ill-formed run the range still covers the original bytes.
    U8_NEXT_OR_FFFD(p, i, n, c);
    f(static_cast<char32_t>(c), static_cast<std::size_t>(start), static_cast<std::size_t>(i));
  }
}

constexpr std::size_t unitsOf(char32_t c) { return c > 0xFFFF ? 2 : 1; }

void appendUtf8(std::string& out, char32_t c) {
  std::uint8_t buf[4];
  std::int32_t len = 0;
  UBool error = false;
  U8_APPEND(buf, len, 4, static_cast<UChar32>(c), error);
  // A surrogate or a value above U+10FFFF cannot be encoded; U+FFFD takes its place, in three
  // bytes.
  if (error) {
    len = 0;
    U8_APPEND_UNSAFE(buf, len, 0xFFFD);
  }
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
}

// Byte offset of the code point holding the UTF-16 index (so an index inside
// a surrogate pair lands on the pair's start); s.size() past the end.
std::size_t byteOffsetOfUtf16Index(std::string_view s, std::size_t index) {
  std::size_t units = 0;
  std::size_t found = s.size();
  bool done = false;
  forEachCodePoint(s, [&](char32_t c, std::size_t start, std::size_t) {
    if (done) return;
    // In "a😀b" the emoji holds units 1 and 2 and bytes 1 to 4. Index 2 is below its next value of
    // 3, so the answer is byte 1; index 3 gives byte 5, and index 4 gives the size, 6.
    std::size_t next = units + unitsOf(c);
    if (index < next) {
      found = start;
      done = true;
    }
    units = next;
  });
  return found;
}

const char* const kByteUnits[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// ---- grapheme clusters ----

// A character break iterator holds iteration state, so each thread has its own.
icu::BreakIterator& characterIterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return it;
  }();
  return *iterator;
}

// Runs f(BreakIterator&) with the iterator set on s (byte offsets as indexes).
template <class F>
auto withClusters(std::string_view s, F&& f) {
  UErrorCode status = U_ZERO_ERROR;
  // The UText reads the bytes of s in place, without a copy, so s must stay alive until it is
  // closed.
  UText* text = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
  icu::BreakIterator& it = characterIterator();
  it.setText(text, status);
  // f must return a value, and one that does not refer to the iterator, which is detached before
  // this function returns.
  auto result = f(it);
  // Detach before the text goes away.
  static const icu::UnicodeString kNothing;
  it.setText(kNothing);
  utext_close(text);
  return result;
}

// ---- collation ----

struct Collators {
  // The first device language the two collators were built for; a different one makes this thread
  // rebuild them at its next comparison.
  std::string language;
  std::unique_ptr<icu::Collator> natural;
  std::unique_ptr<icu::Collator> caseless;
};

// Collators are built per thread: comparing is cheap, building is not, and an
// SQLite collation may be called from any connection's thread.
Collators& collators() {
  thread_local Collators c;
  const auto& languages = DeviceSettings::current().languages;
  std::string_view language = languages.empty() ? std::string_view() : std::string_view(languages.front());
  if (!c.natural || c.language != language) {
    icu::Locale loc = icu_support::localeFromIdentifier(icu_support::currentLocaleIdentifier());
    auto make = [&](bool numeric, icu::Collator::ECollationStrength strength) {
      UErrorCode status = U_ZERO_ERROR;
      std::unique_ptr<icu::Collator> coll(icu::Collator::createInstance(loc, status));
      if (U_FAILURE(status) || !coll) {
        // ICU functions do nothing when handed a failed status, so it is cleared before falling
        // back to the root collation.
        status = U_ZERO_ERROR;
        coll.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
      }
      // Numeric collation compares runs of digits by value, which puts "file2" before "file10".
      coll->setAttribute(UCOL_NUMERIC_COLLATION, numeric ? UCOL_ON : UCOL_OFF, status);
      coll->setStrength(strength);
      return coll;
    };
    // Tertiary strength tells case and accents apart; secondary strength, below, ignores case but
    // still sees accents.
    c.natural = make(true, icu::Collator::TERTIARY);
    c.caseless = make(false, icu::Collator::SECONDARY);
    c.language = std::string(language);
  }
  return c;
}

int collate(icu::Collator& coll, std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r =
      coll.compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                       icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  // If ICU fails, byte order still gives an answer of -1, 0 or 1.
  if (U_FAILURE(status)) return sign(a.compare(b));
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

// ---- case-insensitive search ----

// Simple case folding keeps one code point per code point, so a match in the
// folded text maps straight back to the original bytes.
struct Folded {
  std::vector<char32_t> points;
  // One entry longer than points, so points i up to j always span the bytes from offsets[i] to
  // offsets[j]. "Éa" has two points and the offsets 0, 2, 3.
  std::vector<std::size_t> offsets;  // byte start of each point, then s.size()
};

Folded fold(std::string_view s) {
  Folded f;
  forEachCodePoint(s, [&](char32_t c, std::size_t start, std::size_t) {
    // Simple folding never expands: "ß" stays one point and does not match "ss" here.
    f.points.push_back(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)));
    f.offsets.push_back(start);
  });
  f.offsets.push_back(s.size());
  return f;
}

// ---- encodings ----

std::optional<std::string> fromUtf16Units(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  const std::size_t n = units.size();
  for (std::size_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(units.data(), i, n, c);
    // U16_NEXT joins a proper pair, so a surrogate that comes out is unpaired. The whole text is
    // refused then, where utf16ToUtf8 would write U+FFFD.
    if (U_IS_SURROGATE(c)) return std::nullopt;
    appendUtf8(out, static_cast<char32_t>(c));
  }
  return out;
}

std::optional<std::string> decodeUtf16(const Data& bytes, bool bigEndian, bool honourMark) {
  // Half a unit at the end means that the bytes are not UTF-16.
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::size_t i = 0;
  // A byte order mark overrides the given order and is skipped: FF FE 41 00 reads as "A". When
  // marks are not honoured, those two bytes are decoded like any others.
  if (honourMark && bytes.size() >= 2) {
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
      bigEndian = false;
      i = 2;
    } else if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
      bigEndian = true;
      i = 2;
    }
  }
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (; i < bytes.size(); i += 2) {
    units.push_back(bigEndian ? static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1])
                              : static_cast<char16_t>((bytes[i + 1] << 8) | bytes[i]));
  }
  return fromUtf16Units(units);
}

void appendUtf16(Data& out, std::string_view text, bool bigEndian) {
  // Writes no byte order mark; a caller that wants one puts it in first.
  for (char16_t u : utf8ToUtf16(text)) {
    std::uint8_t hi = static_cast<std::uint8_t>(u >> 8), lo = static_cast<std::uint8_t>(u & 0xFF);
    if (bigEndian) {
      out.push_back(hi);
      out.push_back(lo);
    } else {
      out.push_back(lo);
      out.push_back(hi);
    }
  }
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first byte or character it cannot map.
Converter strictConverter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter conv(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  // By default ICU substitutes what it cannot map and reports success; the stop callbacks turn
  // that into an error, which the callers answer with nullopt.
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  return U_SUCCESS(status) ? std::move(conv) : nullptr;
}

std::optional<std::string> decodeWithConverter(const char* name, const Data& bytes) {
  Converter conv = strictConverter(name);
  if (!conv) return std::nullopt;
  const auto* src = reinterpret_cast<const char*>(bytes.data());
  const auto len = static_cast<int32_t>(bytes.size());
  UErrorCode status = U_ZERO_ERROR;
  // A first call without a buffer only measures. An overflow status is the expected outcome, while
  // other failures mean bytes that cannot be mapped.
  int32_t needed = ucnv_toUChars(conv.get(), nullptr, 0, src, len, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::u16string units(static_cast<std::size_t>(needed), u'\0');
  // The overflow left by measuring must be cleared, or the real conversion would return at once
  // without writing.
  status = U_ZERO_ERROR;
  ucnv_resetToUnicode(conv.get());
  // The extra unit of capacity is the string's own terminator, where ICU writes its closing zero.
  ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(units.data()), needed + 1, src, len, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUtf16Units(units);
}

std::optional<Data> encodeWithConverter(const char* name, std::string_view text) {
  Converter conv = strictConverter(name);
  if (!conv) return std::nullopt;
  std::u16string units = utf8ToUtf16(text);
  const auto* src = reinterpret_cast<const UChar*>(units.data());
  const auto len = static_cast<int32_t>(units.size());
  UErrorCode status = U_ZERO_ERROR;
  int32_t needed = ucnv_fromUChars(conv.get(), nullptr, 0, src, len, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  // One byte more than the text needs, for ICU's closing zero; the copy returned below leaves it
  // out.
  std::string out(static_cast<std::size_t>(needed) + 1, '\0');
  status = U_ZERO_ERROR;
  ucnv_resetFromUnicode(conv.get());
  ucnv_fromUChars(conv.get(), out.data(), needed + 1, src, len, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return Data(out.begin(), out.begin() + needed);
}

// ---- regular expressions ----

std::unique_ptr<icu::RegexMatcher> matcherFor(std::string_view pattern, const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to the text without copying it, so the caller's UnicodeString must outlive
  // the matcher. The callers declare it first for that reason. A pattern that does not compile
  // gives null.
  auto m = std::make_unique<icu::RegexMatcher>(toUnicode(pattern), text, 0, status);
  if (U_FAILURE(status)) return nullptr;
  return m;
}

}  // namespace

// ---- UTF-16 view ----

bool isWellFormedUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const std::int64_t n = static_cast<std::int64_t>(s.size());
  for (std::int64_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(p, i, n, c);
    // U8_NEXT gives a negative value for truncated, overlong and surrogate sequences alike.
    if (c < 0) return false;
  }
  return true;
}

std::string withIllFormedUtf8Replaced(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  const std::int64_t n = static_cast<std::int64_t>(s.size());
  // Well-formed runs are copied whole; each bad run becomes one U+FFFD.
  std::int64_t run = 0;
  for (std::int64_t i = 0; i < n;) {
    const std::int64_t start = i;
    UChar32 c;
    U8_NEXT(p, i, n, c);
    if (c >= 0) continue;
    // For the bytes 61 FF 62 this copies "a", then U+FFFD follows and the run restarts at 2; the
    // "b" is copied after the loop. Text without a bad run is copied by that last append alone.
    out.append(s.substr(static_cast<std::size_t>(run), static_cast<std::size_t>(start - run)));
    appendUtf8(out, 0xFFFD);
    run = i;
  }
  out.append(s.substr(static_cast<std::size_t>(run)));
  return out;
}

std::size_t utf16Length(std::string_view s) {
  std::size_t n = 0;
  forEachCodePoint(s, [&](char32_t c, std::size_t, std::size_t) { n += unitsOf(c); });
  return n;
}

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  forEachCodePoint(s, [&](char32_t c, std::size_t, std::size_t) {
    if (c > 0xFFFF) {
      // Points above U+FFFF become a surrogate pair: U+1F600 gives D83D DE00.
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  });
  return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    UChar32 c;
    U16_NEXT(s.data(), i, n, c);
    // An unpaired surrogate has no UTF-8 form, so it becomes U+FFFD and the conversion never
    // fails.
    appendUtf8(out, U_IS_SURROGATE(c) ? 0xFFFD : static_cast<char32_t>(c));
  }
  return out;
}

std::string substringWithUTF16Range(std::string_view s, std::size_t location, std::size_t length) {
  // The sum is capped instead of wrapping, so a huge length means "to the end".
  std::size_t end = length > SIZE_MAX - location ? SIZE_MAX : location + length;
  // Both ends move back to the start of a code point. In "a😀b", location 0 with length 2 gives
  // just "a", while location 2 with length 1 gives the whole emoji.
  std::size_t b0 = byteOffsetOfUtf16Index(s, location);
  std::size_t b1 = byteOffsetOfUtf16Index(s, end);
  return std::string(s.substr(b0, b1 - b0));
}

std::string substringToIndex(std::string_view s, std::size_t index) {
  return std::string(s.substr(0, byteOffsetOfUtf16Index(s, index)));
}

std::string substringFromIndex(std::string_view s, std::size_t index) {
  return std::string(s.substr(byteOffsetOfUtf16Index(s, index)));
}

// ---- grapheme clusters ----

Range rangeOfComposedCharacterSequenceAtIndex(std::string_view s, std::size_t index) {
  std::size_t total = utf16Length(s);
  // An index at or past the end gives an empty range at the end, and the iterator is never asked
  // about it.
  if (index >= total) return {total, 0};
  std::size_t at = byteOffsetOfUtf16Index(s, index);
  auto [start, end] = withClusters(s, [&](icu::BreakIterator& it) {
    // Finds the first boundary after the offset, then steps back to the one at or before it. In
    // "x", "e", U+0301, index 2 is byte 2: the boundaries are 4 and 1, and the range returned is
    // location 1, length 2.
    int32_t e = it.following(static_cast<int32_t>(at));
    int32_t b = it.previous();
    return std::pair<std::size_t, std::size_t>(static_cast<std::size_t>(b), static_cast<std::size_t>(e));
  });
  return {utf16Length(s.substr(0, start)), utf16Length(s.substr(start, end - start))};
}

std::vector<std::string> graphemes(std::string_view s) {
  return withClusters(s, [&](icu::BreakIterator& it) {
    std::vector<std::string> out;
    int32_t start = it.first();
    // Each cluster runs from one boundary to the next, so the pieces joined give the text back; an
    // empty text gives no pieces.
    for (int32_t end = it.next(); end != icu::BreakIterator::DONE; start = end, end = it.next())
      out.emplace_back(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    return out;
  });
}

std::string prefixOfGraphemes(std::string_view s, std::size_t maxUtf16Units) {
  std::size_t cut = withClusters(s, [&](icu::BreakIterator& it) {
    std::size_t units = 0;
    int32_t start = it.first();
    for (int32_t end = it.next(); end != icu::BreakIterator::DONE; start = end, end = it.next()) {
      units += utf16Length(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
      // A cluster that would cross the limit is left out whole. With a limit of 3, "a" followed by
      // a four-unit emoji gives "a".
      if (units > maxUtf16Units) return static_cast<std::size_t>(start);
    }
    return s.size();
  });
  return std::string(s.substr(0, cut));
}

// ---- ordering ----

int localizedStandardCompare(std::string_view a, std::string_view b) {
  int r = collate(*collators().natural, a, b);
  // Texts the collation cannot tell apart (other normal forms, ignorable
  // characters) still need one fixed order for a stable sort.
  return r != 0 ? r : sign(a.compare(b));
}

std::string localizedStandardSortKey(std::string_view s) {
  std::string key;
  // Keys compare byte by byte in collation order. Texts the collation holds equal get equal keys,
  // without the tie-break localizedStandardCompare adds.
  appendLocalizedStandardSortKey(s, key);
  return key;
}

void appendLocalizedStandardSortKey(std::string_view s, std::string& out) {
  icu::Collator& coll = *collators().natural;
  const icu::UnicodeString u = toUnicode(s);
  // What out already holds is kept; the key is written after it, and a failure cuts back to this
  // point.
  const std::size_t start = out.size();
  std::size_t room = 64;
  for (;;) {
    out.resize(start + room);
    // ICU returns the full length, closing zero included, even when the buffer is too small. A key
    // of 100 bytes fails to fit in 64, room becomes 100, and the second pass fits.
    const int32_t n = coll.getSortKey(u, reinterpret_cast<uint8_t*>(out.data() + start), static_cast<int32_t>(room));
    if (n <= 0) {
      out.resize(start);
      return;
    }
    if (static_cast<std::size_t>(n) <= room) {
      out.resize(start + static_cast<std::size_t>(n));
      return;
    }
    room = static_cast<std::size_t>(n);
  }
}

int caseInsensitiveCompare(std::string_view a, std::string_view b) {
  icu::UnicodeString ua = toUnicode(a), ub = toUnicode(b);
  // This is full folding, so "Straße" equals "STRASSE", unlike in the point-by-point search. The
  // order is by UTF-16 code unit and does not depend on the device language.
  ua.foldCase();
  ub.foldCase();
  return sign(ua.compare(ub));
}

int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b) {
  // Has no tie-break: texts that differ in case alone compare as 0.
  return collate(*collators().caseless, a, b);
}

// ---- everyday operations ----

namespace {

// The text with the characters `shownAt` finds written out as "<U+XXXX>";
// shownAt gives the character's code and its length in bytes, or 0.
template <class ShownAt>
std::string showingCharacters(std::string_view s, ShownAt shownAt) {
  std::string out;
  out.reserve(s.size());
  // Stepping by bytes does not split characters in well-formed text, because the lead bytes and
  // ASCII codes the finders look for never occur inside a longer sequence.
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned code = 0;
    const std::size_t length = shownAt(i, code);
    if (length == 0) {
      out += s[i];
      continue;
    }
    char name[16];
    std::snprintf(name, sizeof name, "<U+%04X>", code);
    out += name;
    // The loop's own step covers the last byte of the character.
    i += length - 1;
  }
  return out;
}

// In UTF-8 the nine characters are E2 80 AA-AE and E2 81 A6-A9.
std::size_t directionalFormattingAt(std::string_view s, std::size_t i, unsigned& code) {
  if (i + 2 >= s.size() || static_cast<unsigned char>(s[i]) != 0xE2) return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]), b2 = static_cast<unsigned char>(s[i + 2]);
  if (!((b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE) || (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9))) return 0;
  // The low bits of the second and third bytes rebuild the code: E2 80 AE gives 0x202E, and E2 81
  // A6 gives 0x2066.
  code = 0x2000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
  return 3;
}

// C0 controls but tab and line breaks, DEL, and the C1 controls (C2 80-9F).
std::size_t controlAt(std::string_view s, std::size_t i, unsigned& code) {
  const auto b = static_cast<unsigned char>(s[i]);
  if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) {
    code = b;
    return 1;
  }
  if (b == 0xC2 && i + 1 < s.size()) {
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    if (b1 >= 0x80 && b1 <= 0x9F) {
      // After a C2 lead the second byte equals the code point, so C2 85 is U+0085.
      code = b1;
      return 2;
    }
  }
  return 0;
}

// Tab, line feed, carriage return, and U+2028 and U+2029 (E2 80 A8-A9).
std::size_t layoutControlAt(std::string_view s, std::size_t i, unsigned& code) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b == '\t' || b == '\n' || b == '\r') {
    code = b;
    return 1;
  }
  if (b != 0xE2 || i + 2 >= s.size() || static_cast<unsigned char>(s[i + 1]) != 0x80) return 0;
  const auto b2 = static_cast<unsigned char>(s[i + 2]);
  if (b2 != 0xA8 && b2 != 0xA9) return 0;
  // A8 gives 0x2028 and A9 gives 0x2029; the second byte, 80, adds nothing.
  code = 0x2000u | (b2 & 0x3Fu);
  return 3;
}

std::size_t formattingOrControlAt(std::string_view s, std::size_t i, unsigned& code) {
  // The two finders start from different bytes, E2 against controls and C2, so at most one of them
  // matches at a position.
  const std::size_t length = directionalFormattingAt(s, i, code);
  return length ? length : controlAt(s, i, code);
}

}  // namespace

std::string showingDirectionalFormatting(std::string_view s) {
  return showingCharacters(s, [&](std::size_t i, unsigned& code) { return directionalFormattingAt(s, i, code); });
}

std::string showingFormattingAndControls(std::string_view s) {
  return showingCharacters(s, [&](std::size_t i, unsigned& code) { return formattingOrControlAt(s, i, code); });
}

std::string showingNameOnOneLine(std::string_view s) {
  return showingCharacters(s, [&](std::size_t i, unsigned& code) {
    const std::size_t length = formattingOrControlAt(s, i, code);
    // Line breaks are written out as well, which is what keeps the result on one line.
    return length ? length : layoutControlAt(s, i, code);
  });
}

std::string lowercaseString(std::string_view s) {
  icu::UnicodeString u = toUnicode(s);
  // The root locale keeps the result independent of the device language: "I" becomes "i" under
  // Turkish too.
  u.toLower(icu::Locale::getRoot());
  return toUtf8(u);
}

std::string uppercaseString(std::string_view s) {
  icu::UnicodeString u = toUnicode(s);
  // The result may be longer than the input, as "ß" becomes "SS".
  u.toUpper(icu::Locale::getRoot());
  return toUtf8(u);
}

std::string stringByTrimmingWhitespaceAndNewlines(std::string_view s) {
  auto isSpace = [](char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    int8_t type = u_charType(static_cast<UChar32>(c));
    // The no-break space counts as a space separator and is trimmed; the zero-width space U+200B
    // is a format character and stays.
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
  };
  std::size_t first = s.size(), last = 0;
  forEachCodePoint(s, [&](char32_t c, std::size_t start, std::size_t end) {
    if (isSpace(c)) return;
    // The text's size marks "nothing found yet", since no code point starts there. For "  a b "
    // first ends as 2 and last as 5, which gives "a b" with its inner space kept.
    if (first == s.size()) first = start;
    last = end;
  });
  if (first == s.size()) return {};
  return std::string(s.substr(first, last - first));
}

bool hasPrefix(std::string_view s, std::string_view prefix, Matching m) {
  // An empty prefix answers false, where starts_with would say true. The suffix and substring
  // tests follow the same rule.
  if (prefix.empty()) return false;
  if (m == Matching::Exact) return s.starts_with(prefix);
  Folded fs = fold(s), fp = fold(prefix);
  // The length check comes first because std::equal here reads as many points of the text as the
  // prefix has.
  return fp.points.size() <= fs.points.size() &&
         std::equal(fp.points.begin(), fp.points.end(), fs.points.begin());
}

bool hasSuffix(std::string_view s, std::string_view suffix, Matching m) {
  if (suffix.empty()) return false;
  if (m == Matching::Exact) return s.ends_with(suffix);
  Folded fs = fold(s), fx = fold(suffix);
  // Both are compared backwards from their last points.
  return fx.points.size() <= fs.points.size() &&
         std::equal(fx.points.rbegin(), fx.points.rend(), fs.points.rbegin());
}

bool containsString(std::string_view s, std::string_view needle, Matching m) {
  if (needle.empty()) return false;
  if (m == Matching::Exact) return s.find(needle) != std::string_view::npos;
  Folded fs = fold(s), fn = fold(needle);
  return std::search(fs.points.begin(), fs.points.end(), fn.points.begin(), fn.points.end()) !=
         fs.points.end();
}

std::vector<std::string> componentsSeparatedByString(std::string_view s, std::string_view separator) {
  std::vector<std::string> parts;
  if (separator.empty()) return {std::string(s)};
  std::size_t start = 0;
  for (std::size_t at; (at = s.find(separator, start)) != std::string_view::npos;
       start = at + separator.size())
    parts.emplace_back(s.substr(start, at - start));
  // The rest after the last separator is added even when empty, so there is always at least one
  // part: "a,,b" gives "a", "" and "b", and "a," gives "a" and "".
  parts.emplace_back(s.substr(start));
  return parts;
}

std::string stringByReplacingOccurrencesOfString(std::string_view s, std::string_view target,
                                                 std::string_view replacement, Matching m) {
  if (target.empty()) return std::string(s);
  std::string out;
  if (m == Matching::Exact) {
    std::size_t start = 0;
    // The search goes on after the match in the original text, so a replacement that contains the
    // target is not replaced again.
    for (std::size_t at; (at = s.find(target, start)) != std::string_view::npos;
         start = at + target.size()) {
      out.append(s.substr(start, at - start));
      out.append(replacement);
    }
    out.append(s.substr(start));
    return out;
  }
  Folded fs = fold(s), ft = fold(target);
  std::size_t copied = 0;  // bytes of s already written
  auto from = fs.points.begin();
  while (true) {
    auto hit = std::search(from, fs.points.end(), ft.points.begin(), ft.points.end());
    if (hit == fs.points.end()) break;
    std::size_t i = static_cast<std::size_t>(hit - fs.points.begin());
    // The closing entry in offsets makes this valid for a match at the very end. Replacing "AB" by
    // "X" in "Abcab" hits bytes 0 to 2 and 3 to 5, and gives "XcX".
    std::size_t b0 = fs.offsets[i], b1 = fs.offsets[i + ft.points.size()];
    out.append(s.substr(copied, b0 - copied));
    out.append(replacement);
    copied = b1;
    from = hit + static_cast<std::ptrdiff_t>(ft.points.size());
  }
  out.append(s.substr(copied));
  return out;
}

// ---- encodings ----

std::optional<std::string> decodeText(const Data& bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::UTF8: {
      std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      if (!isWellFormedUtf8(text)) return std::nullopt;
      // A leading byte order mark is not part of the text; one mark is removed.
      if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
      return std::string(text);
    }
    case Encoding::UTF16:
      // Without a mark the bytes are read as big-endian.
      return decodeUtf16(bytes, /*bigEndian=*/true, /*honourMark=*/true);
    case Encoding::UTF16LE:
      return decodeUtf16(bytes, false, false);
    case Encoding::UTF16BE:
      return decodeUtf16(bytes, true, false);
    case Encoding::GB18030:
      return decodeWithConverter("gb18030", bytes);
    case Encoding::Latin1: {
      std::string out;
      out.reserve(bytes.size());
      // A Latin-1 byte is the code point of the same number, E9 becoming "é", so this case accepts
      // any input.
      for (std::uint8_t b : bytes) appendUtf8(out, b);
      return out;
    }
  }
  return std::nullopt;
}

std::optional<Data> encodeText(std::string_view text, Encoding encoding) {
  // Checked up front, since the conversions below would quietly turn bad runs into U+FFFD.
  if (!isWellFormedUtf8(text)) return std::nullopt;
  Data out;
  switch (encoding) {
    case Encoding::UTF8:
      return Data(text.begin(), text.end());
    case Encoding::UTF16:
      // Little-endian, announced by its mark, which decodeText reads back and drops.
      out = {0xFF, 0xFE};
      appendUtf16(out, text, false);
      return out;
    case Encoding::UTF16LE:
      appendUtf16(out, text, false);
      return out;
    case Encoding::UTF16BE:
      appendUtf16(out, text, true);
      return out;
    case Encoding::GB18030:
      return encodeWithConverter("gb18030", text);
    case Encoding::Latin1: {
      bool ok = true;
      forEachCodePoint(text, [&](char32_t c, std::size_t, std::size_t) {
        // The walk cannot be stopped early, so the cut-off bytes pushed after a character beyond
        // U+00FF are thrown away with out.
        if (c > 0xFF) ok = false;
        out.push_back(static_cast<std::uint8_t>(c));
      });
      if (!ok) return std::nullopt;
      return out;
    }
  }
  return std::nullopt;
}

std::optional<DecodedText> decodeTextTryingEncodings(const Data& bytes,
                                                     const std::vector<Encoding>& encodings) {
  // The first encoding that decodes wins, so the order matters: Latin-1 never fails, and nothing
  // listed after it is tried.
  for (Encoding e : encodings) {
    if (auto text = decodeText(bytes, e)) return DecodedText{std::move(*text), e};
  }
  return std::nullopt;
}

// ---- regular expressions ----

bool matchesWholeText(std::string_view pattern, std::string_view text) {
  icu::UnicodeString u = toUnicode(text);
  auto m = matcherFor(pattern, u);
  // A pattern that does not compile answers false, the same as a text that does not match.
  if (!m) return false;
  UErrorCode status = U_ZERO_ERROR;
  bool whole = m->matches(status);
  return U_SUCCESS(status) && whole;
}

std::optional<RegexMatch> firstMatch(std::string_view pattern, std::string_view text) {
  icu::UnicodeString u = toUnicode(text);
  auto m = matcherFor(pattern, u);
  if (!m) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  if (!m->find(0, status) || U_FAILURE(status)) return std::nullopt;
  RegexMatch match;
  int32_t start = m->start(status), end = m->end(status);
  // The positions are UTF-16 units, as in the other ranges here, not byte offsets into the text.
  match.range = {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
  // Group 0 is the whole match, so there is one entry more than the pattern has groups.
  for (int32_t g = 0; g <= m->groupCount(); ++g) {
    // A group that took no part starts at -1 and becomes nullopt, distinct from one that matched
    // an empty text. (a)|(b) on "b" gives "b", nullopt, "b".
    if (m->start(g, status) < 0) {
      match.groups.emplace_back(std::nullopt);
    } else {
      match.groups.emplace_back(toUtf8(m->group(g, status)));
    }
  }
  // One check is enough, as ICU keeps the first failure in status through the calls above.
  if (U_FAILURE(status)) return std::nullopt;
  return match;
}

std::optional<std::string> replaceMatches(std::string_view pattern, std::string_view text,
                                          std::string_view replacementTemplate) {
  icu::UnicodeString u = toUnicode(text);
  auto m = matcherFor(pattern, u);
  if (!m) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // The template follows ICU's rules, with $1 for a group and a backslash for a literal character.
  // A reference to a group the pattern lacks fails and gives nullopt.
  icu::UnicodeString result = m->replaceAll(toUnicode(replacementTemplate), status);
  if (U_FAILURE(status)) return std::nullopt;
  return toUtf8(result);
}

// ---- numbers and byte counts ----

std::string formatFixed(double value, int fractionDigits) {
  fractionDigits = std::clamp(fractionDigits, 0, 100);
  // The largest double has 309 digits before the point; with the sign, the point and the fraction
  // digits it still fits.
  std::string buf(330 + static_cast<std::size_t>(fractionDigits), '\0');
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                                 fractionDigits);
  if (ec != std::errc()) return {};
  buf.resize(static_cast<std::size_t>(end - buf.data()));
  return buf;
}

ByteCountUnit byteCountUnit1024(std::int64_t bytes) {
  double value = static_cast<double>(bytes);
  int power = 0;
  // The power indexes kByteUnits, whose last entry is 6. 1536 gives 1.5 with power 1, and fabs
  // makes negative counts scale the same way.
  while (std::fabs(value) >= 1024.0 && power < 6) {
    value /= 1024.0;
    ++power;
  }
  return {value, kByteUnits[power], power};
}

std::string formatByteCount(std::int64_t bytes) {
  if (bytes == 0) return "Zero KB";
  ByteCountUnit u = byteCountUnit1024(bytes);
  if (u.power == 0) return std::to_string(bytes) + (bytes == 1 || bytes == -1 ? " byte" : " bytes");
  // KB gets no fraction digits, MB one, and GB and above two.
  auto digitsFor = [](int power) { return power == 1 ? 0 : (power == 2 ? 1 : 2); };
  std::string number = formatFixed(u.value, digitsFor(u.power));
  double rounded = 0;
  std::from_chars(number.data(), number.data() + number.size(), rounded);
  // Rounding can reach the next unit: 1048575 bytes is just under 1024 KB and prints as "1024", so
  // it moves up a unit and becomes "1 MB".
  if (std::fabs(rounded) >= 1024.0 && u.power < 6) {
    u.value /= 1024.0;
    ++u.power;
    number = formatFixed(u.value, digitsFor(u.power));
  }
  // Trailing zeros go only when there is a fraction, so "1.50" becomes "1.5" and "2.00" becomes
  // "2", while "100" stays as it is.
  if (number.find('.') != std::string::npos) {
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
  }
  return number + " " + kByteUnits[u.power];
}

}  // namespace ns
