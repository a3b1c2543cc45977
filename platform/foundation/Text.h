// Text as the platform treats it. Our strings are UTF-8; the platform counts
// lengths, indexes and ranges in UTF-16 units, so every index here is one.
// Ill-formed UTF-8 reads as U+FFFD, one replacement per maximal bad run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace ns {

// A range of UTF-16 units.
struct Range {
  std::size_t location = 0;
  std::size_t length = 0;
  friend bool operator==(const Range&, const Range&) = default;
};
// The location of a range that found nothing.
inline constexpr std::size_t NotFound = static_cast<std::size_t>(INT64_MAX);

// Whether the bytes are UTF-8 (no stray or overlong bytes, no surrogates).
bool isWellFormedUtf8(std::string_view s);
// The same text with every ill-formed run replaced by U+FFFD, as it reads.
std::string withIllFormedUtf8Replaced(std::string_view s);

// ---- UTF-16 view ---------------------------------------------------------

std::size_t utf16Length(std::string_view s);
std::u16string utf8ToUtf16(std::string_view s);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view s);

// Substrings by UTF-16 positions. A position inside a surrogate pair moves to
// the pair's start; positions past the end are clamped to the end.
std::string substringWithUTF16Range(std::string_view s, std::size_t location, std::size_t length);
std::string substringToIndex(std::string_view s, std::size_t index);
std::string substringFromIndex(std::string_view s, std::size_t index);

// ---- user-perceived characters (extended grapheme clusters) ---------------

// The cluster holding the unit at index; past the end: {utf16Length, 0}.
Range rangeOfComposedCharacterSequenceAtIndex(std::string_view s, std::size_t index);
std::vector<std::string> graphemes(std::string_view s);
// The longest run of whole clusters from the start that fits in the given
// number of UTF-16 units; never cuts an emoji sequence or a combining mark.
std::string prefixOfGraphemes(std::string_view s, std::size_t maxUtf16Units);

// ---- ordering (each answers -1, 0 or 1) -----------------------------------

// The natural order of file names in the device's first language: digit runs
// compare as numbers, case and width count only when all else is equal, and
// two different texts never compare equal. Safe on any thread (usable as an
// SQLite collation).
int localizedStandardCompare(std::string_view a, std::string_view b);
// The text's place in that order as bytes: two keys compare (as unsigned
// bytes) as their texts do there, except that different texts may have equal
// keys; those compare as localizedStandardCompare breaks the tie, by their
// bytes. For sorts, which would otherwise collate each text many times.
std::string localizedStandardSortKey(std::string_view s);
// The same key added to the end of `out`, for many keys in one buffer.
void appendLocalizedStandardSortKey(std::string_view s, std::string& out);
// Case folded, then by UTF-16 units; not localised.
int caseInsensitiveCompare(std::string_view a, std::string_view b);
// The device language's collation, ignoring case (accents still count).
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);

// ---- everyday operations --------------------------------------------------

// Unicode case mapping, independent of the device language.
std::string lowercaseString(std::string_view s);
std::string uppercaseString(std::string_view s);
// Removes white space (Unicode separators and tab) and line breaks
// (U+000A-U+000D, U+0085) at both ends.
std::string stringByTrimmingWhitespaceAndNewlines(std::string_view s);

// The text with each explicit directional formatting character (the
// embeddings, overrides and isolates U+202A-U+202E and U+2066-U+2069)
// written out as "<U+202E>", so that it shows instead of reordering what
// follows it; every other byte stays as it is.
std::string showingDirectionalFormatting(std::string_view s);
// The same, and each control character too (U+0000-U+001F but tab, line
// feed and carriage return; U+007F-U+009F) as "<U+0000>": a text never
// draws cut short at a NUL nor hides what it holds.
std::string showingFormattingAndControls(std::string_view s);
// The same, and tab, line feed, carriage return and the line and paragraph
// separators (U+2028, U+2029) too: what a name holds shows on its one line,
// none of it lays the name out.
std::string showingNameOnOneLine(std::string_view s);

enum class Matching { Exact, CaseInsensitive };

// As on the platform, an empty needle is never found: hasPrefix(s, "") and
// containsString(s, "") are false.
bool hasPrefix(std::string_view s, std::string_view prefix, Matching m = Matching::Exact);
bool hasSuffix(std::string_view s, std::string_view suffix, Matching m = Matching::Exact);
bool containsString(std::string_view s, std::string_view needle, Matching m = Matching::Exact);
// "" gives {""}; an empty separator gives {s}.
std::vector<std::string> componentsSeparatedByString(std::string_view s, std::string_view separator);
// An empty target leaves s unchanged.
std::string stringByReplacingOccurrencesOfString(std::string_view s, std::string_view target,
                                                 std::string_view replacement,
                                                 Matching m = Matching::Exact);

// ---- encodings ------------------------------------------------------------

enum class Encoding {
  UTF8,     // validating; a leading byte-order mark is dropped when decoding
  UTF16,    // decoding: the byte-order mark decides, none means big-endian;
            // encoding: mark FF FE, then little-endian (the device's order)
  UTF16LE,  // no mark written or interpreted
  UTF16BE,
  GB18030,
  Latin1,   // ISO 8859-1
};

// Nothing when the bytes are not valid in the encoding (UTF-16 of odd length
// or with an unpaired surrogate included).
std::optional<std::string> decodeText(const Data& bytes, Encoding encoding);
// Nothing when the text is not valid UTF-8 or cannot be represented.
std::optional<Data> encodeText(std::string_view text, Encoding encoding);

struct DecodedText {
  std::string text;
  Encoding encoding;
};
// The first of the encodings, in the order given, that decodes the bytes.
std::optional<DecodedText> decodeTextTryingEncodings(const Data& bytes,
                                                     const std::vector<Encoding>& encodings);

// ---- regular expressions (ICU syntax) -------------------------------------

// The whole text must match, as a "SELF MATCHES" predicate asks. An invalid
// pattern matches nothing.
bool matchesWholeText(std::string_view pattern, std::string_view text);

struct RegexMatch {
  Range range;  // of the whole match, in UTF-16 units of the text
  // [0] is the whole match, then each capture group; a group that took no
  // part in the match is nothing.
  std::vector<std::optional<std::string>> groups;
};
// Nothing when there is no match or the pattern is invalid.
std::optional<RegexMatch> firstMatch(std::string_view pattern, std::string_view text);
// Every match replaced by the template ("$1" names a group, "\" escapes);
// nothing when the pattern or the template is invalid.
std::optional<std::string> replaceMatches(std::string_view pattern, std::string_view text,
                                          std::string_view replacementTemplate);

// ---- numbers and byte counts ----------------------------------------------

// The value with exactly that many fraction digits, rounded, "." as the
// decimal mark and no grouping, whatever the process locale ("%.*f").
std::string formatFixed(double value, int fractionDigits);

// A byte count in the largest 1024-based unit that keeps its magnitude at
// least 1 (bytes below 1024).
struct ByteCountUnit {
  double value;
  const char* unit;  // "bytes", "KB", "MB", "GB", "TB", "PB", "EB"
  int power;         // value = bytes / 1024^power
};
ByteCountUnit byteCountUnit1024(std::int64_t bytes);

// The byte-count text in the 1024-based style: "Zero KB", "1 byte",
// "512 bytes", "3 KB", "1.5 MB", "2.25 GB". Kilobytes show no decimals,
// megabytes one, larger units two; trailing zeros are dropped and a value
// that rounds up to 1024 moves to the next unit.
std::string formatByteCount(std::int64_t bytes);

}  // namespace ns
