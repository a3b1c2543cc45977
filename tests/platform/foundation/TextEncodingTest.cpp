/*
 * Checks text decoding and encoding, regular expressions and number formatting in ns against fixed
 * inputs and expected outputs. Most tests walk a local table with EXPECT, so one bad row doesn't
 * hide the rows after it, and the text streamed after the check names the row. ASSERT stands where
 * a later line dereferences the result. The tests share only the small byte builders and one emoji
 * constant, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Text.h"

namespace {

using ns::Data;
using ns::Encoding;

// Takes int so that letters and values such as 0xEF can stand in one list; only the low 8 bits of
// a value are kept.
Data bytes(std::initializer_list<int> b) {
  Data d;
  for (int v : b) d.push_back(static_cast<std::uint8_t>(v));
  return d;
}
Data textBytes(const std::string& s) { return Data(s.begin(), s.end()); }

// Lies outside the 16-bit range, so it takes a surrogate pair in UTF-16 and four bytes in GB18030.
const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600

// An empty optional means refused, which differs from the empty text that empty input gives. The
// overlong row, C0 AF, would spell "/" in two bytes where one is enough. In the pair row the
// little-endian units are D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
TEST(TextDecoding, DecodesValidBytesAndRefusesInvalidOnes) {
  struct Case {
    const char* what;
    Data in;
    Encoding encoding;
    std::optional<std::string> out;
  } cases[] = {
      {"utf8", textBytes("中文 ok"), Encoding::UTF8, "中文 ok"},
      {"utf8 mark dropped", bytes({0xEF, 0xBB, 0xBF, 'h', 'i'}), Encoding::UTF8, "hi"},
      {"utf8 empty", {}, Encoding::UTF8, ""},
      {"utf8 truncated", bytes({'a', 0xE4, 0xB8}), Encoding::UTF8, std::nullopt},
      {"utf8 overlong", bytes({0xC0, 0xAF}), Encoding::UTF8, std::nullopt},
      {"utf8 surrogate", bytes({0xED, 0xA0, 0x80}), Encoding::UTF8, std::nullopt},
      {"utf8 stray byte", bytes({'a', 0xFF}), Encoding::UTF8, std::nullopt},
      {"utf16 LE mark", bytes({0xFF, 0xFE, 0x2D, 0x4E, 0x87, 0x65}), Encoding::UTF16, "中文"},
      {"utf16 BE mark", bytes({0xFE, 0xFF, 0x4E, 0x2D, 0x65, 0x87}), Encoding::UTF16, "中文"},
      {"utf16 no mark is big-endian", bytes({0x4E, 0x2D, 0x00, 0x41}), Encoding::UTF16, "中A"},
      {"utf16 pair", bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), Encoding::UTF16, kGrin},
      {"utf16 odd length", bytes({0xFF, 0xFE, 0x41, 0x00, 0x42}), Encoding::UTF16, std::nullopt},
      {"utf16 lone surrogate", bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x41, 0x00}), Encoding::UTF16, std::nullopt},
      {"utf16le", bytes({0x41, 0x00, 0x2D, 0x4E}), Encoding::UTF16LE, "A中"},
      {"utf16be", bytes({0x00, 0x41, 0x4E, 0x2D}), Encoding::UTF16BE, "A中"},
      {"gb18030 two-byte", bytes({0xD6, 0xD0, 0xCE, 0xC4, 'x'}), Encoding::GB18030, "中文x"},
      {"gb18030 four-byte", bytes({0x94, 0x39, 0xFC, 0x36}), Encoding::GB18030, kGrin},
      {"gb18030 truncated", bytes({'a', 0xD6}), Encoding::GB18030, std::nullopt},
      {"gb18030 utf16 mark", bytes({0xFF, 0xFE, 0x41, 0x00}), Encoding::GB18030, std::nullopt},
      {"latin1", bytes({'c', 'a', 'f', 0xE9}), Encoding::Latin1, "café"},
  };
  for (const auto& c : cases) EXPECT_EQ(ns::decodeText(c.in, c.encoding), c.out) << c.what;
}

TEST(TextEncoding, EncodesAndRoundTrips) {
  // The mark is needed for the way back: unmarked UTF16 input is read as big-endian, so 41 00
  // without it would become U+4100.
  EXPECT_EQ(ns::encodeText("A中", Encoding::UTF16), bytes({0xFF, 0xFE, 0x41, 0x00, 0x2D, 0x4E}));
  EXPECT_EQ(ns::encodeText("A中", Encoding::UTF16LE), bytes({0x41, 0x00, 0x2D, 0x4E}));
  EXPECT_EQ(ns::encodeText("A中", Encoding::UTF16BE), bytes({0x00, 0x41, 0x4E, 0x2D}));
  EXPECT_EQ(ns::encodeText("中文", Encoding::GB18030), bytes({0xD6, 0xD0, 0xCE, 0xC4}));
  EXPECT_EQ(ns::encodeText(kGrin, Encoding::GB18030), bytes({0x94, 0x39, 0xFC, 0x36}));
  EXPECT_EQ(ns::encodeText("café", Encoding::Latin1), bytes({'c', 'a', 'f', 0xE9}));
  // Latin1 ends at U+00FF and 中 is U+4E2D, so the result is empty, with no substitute character.
  EXPECT_EQ(ns::encodeText("中", Encoding::Latin1), std::nullopt);
  // FF never occurs in UTF-8, so the source text itself is invalid and is refused even when the
  // target is UTF8.
  EXPECT_EQ(ns::encodeText("a\xFF", Encoding::UTF8), std::nullopt);
  EXPECT_EQ(ns::encodeText("a\xFF", Encoding::GB18030), std::nullopt);

  const std::string samples[] = {"", "plain", "中文文件 " + kGrin, "a\nb\0c"};
  // Latin1 is left out because it can't hold the Chinese sample or the emoji.
  for (Encoding e : {Encoding::UTF8, Encoding::UTF16, Encoding::UTF16LE, Encoding::UTF16BE,
                     Encoding::GB18030}) {
    for (const auto& s : samples) {
      auto encoded = ns::encodeText(s, e);
      ASSERT_TRUE(encoded) << s;
      EXPECT_EQ(ns::decodeText(*encoded, e), s) << s << " in " << static_cast<int>(e);
    }
  }
}

TEST(TextDecoding, TriesEncodingsInOrder) {
  // Order decides the answer: the six UTF-8 bytes of 中文 also have the shape of three GB18030
  // pairs, so the stricter UTF8 must come first.
  const std::vector<Encoding> order = {Encoding::UTF8, Encoding::GB18030};
  auto utf8 = ns::decodeTextTryingEncodings(textBytes("中文"), order);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(utf8->text, "中文");
  EXPECT_EQ(utf8->encoding, Encoding::UTF8);

  // D6 opens a two-byte UTF-8 sequence but D0 can't continue it, so UTF8 fails and the second
  // encoding is tried.
  auto gb = ns::decodeTextTryingEncodings(bytes({0xD6, 0xD0, 0xCE, 0xC4}), order);
  ASSERT_TRUE(gb);
  EXPECT_EQ(gb->text, "中文");
  EXPECT_EQ(gb->encoding, Encoding::GB18030);

  // What the UTF-16 writer produces is neither, so a second pass leaves it.
  auto utf16 = ns::encodeText("中文", Encoding::UTF16);
  EXPECT_FALSE(ns::decodeTextTryingEncodings(*utf16, order));
  EXPECT_FALSE(ns::decodeTextTryingEncodings(textBytes("x"), {}));
}

TEST(TextRegex, WholeTextMustMatch) {
  // No alternative takes 256: 25[0-5] stops at the 6, and the last one takes at most two digits
  // when the first is a 2.
  const std::string ipv4 = R"(((2[0-4]\d|25[0-5]|[01]?\d\d?)\.){3}(2[0-4]\d|25[0-5]|[01]?\d\d?))";
  struct Case {
    std::string text;
    bool matches;
  } cases[] = {
      {"192.168.1.1", true},  {"0.0.0.0", true},      {"255.255.255.255", true},
      {"256.1.1.1", false},   {"1.1.1", false},       {"1.1.1.1x", false},
      {"x1.1.1.1", false},    {" 1.1.1.1", false},    {"", false},
      {"1.1.1.1\n", false},
      {"１.1.1.1", true},  // ICU's \d takes every decimal digit, full-width ones too
  };
  for (const auto& c : cases) EXPECT_EQ(ns::matchesWholeText(ipv4, c.text), c.matches) << c.text;
  EXPECT_TRUE(ns::matchesWholeText("[a-z]+", "abc"));
  EXPECT_TRUE(ns::matchesWholeText("\\p{Han}+", "中文"));
  // A bad pattern gives the same false as a text that doesn't match.
  EXPECT_FALSE(ns::matchesWholeText("(", "("));  // invalid pattern
}

TEST(TextRegex, FirstMatchReportsUtf16RangeAndGroups) {
  auto m = ns::firstMatch(R"((\d+)-(x)?)", "ab 12- cd 34-x");
  ASSERT_TRUE(m);
  // Offset 3, length 3: "12-" follows "ab ". The later "34-x" is not reported.
  EXPECT_EQ(m->range, (ns::Range{3, 3}));
  ASSERT_EQ(m->groups.size(), 3u);
  EXPECT_EQ(m->groups[0], "12-");
  EXPECT_EQ(m->groups[1], "12");
  // The optional group took no part in the match, so it is empty rather than "".
  EXPECT_EQ(m->groups[2], std::nullopt);

  auto wide = ns::firstMatch(R"(\d+)", "中" + kGrin + "42");
  ASSERT_TRUE(wide);
  // 中 counts one UTF-16 unit and the emoji two, so the digits start at 3; in UTF-8 bytes it would
  // be 7.
  EXPECT_EQ(wide->range, (ns::Range{3, 2}));

  EXPECT_FALSE(ns::firstMatch("z", "abc"));
  EXPECT_FALSE(ns::firstMatch("[", "abc"));
}

TEST(TextRegex, ReplacesEveryMatchWithTemplate) {
  EXPECT_EQ(ns::replaceMatches(R"((\w+)@)", "a@ b@", "<$1>"), "<a> <b>");
  EXPECT_EQ(ns::replaceMatches(R"(\s+)", "a  b\t\nc", " "), "a b c");
  // No match returns the text unchanged; an empty optional is kept for a bad template or pattern,
  // as in the last two checks.
  EXPECT_EQ(ns::replaceMatches("x", "abc", "y"), "abc");
  EXPECT_EQ(ns::replaceMatches("b", "abc", R"(\$1)"), "a$1c");
  EXPECT_EQ(ns::replaceMatches("b", "abc", "$9"), std::nullopt);
  EXPECT_EQ(ns::replaceMatches("(", "abc", ""), std::nullopt);
}

// Rounding works on the stored binary value: 2.675 is held slightly below itself and gives 2.67,
// while 0.5 is an exact tie and goes to the even 0.
TEST(TextNumbers, FixedDigitsWithoutLocale) {
  struct Case {
    double value;
    int digits;
    std::string text;
  } cases[] = {
      {1.25, 1, "1.2"},  // exactly half: to even, as printf does
      {1.35, 1, "1.4"},  // 1.35 is stored a little above
      {2.675, 2, "2.67"},
      {1234.5678, 2, "1234.57"},
      {-3.14159, 3, "-3.142"},
      {7, 0, "7"},
      {0.5, 0, "0"},
      {1023.96, 1, "1024.0"},
      {12, 2, "12.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(ns::formatFixed(c.value, c.digits), c.text) << c.value;
}

// The power counts the divisions by 1024, and the sign doesn't affect the unit. INT64_MAX becomes
// 2^63 as a double, and 2^63 / 2^60 is exactly 8.
TEST(TextNumbers, ByteCountUnitsAre1024Based) {
  struct Case {
    std::int64_t bytes;
    double value;
    std::string unit;
    int power;
  } cases[] = {
      {0, 0, "bytes", 0},
      {1023, 1023, "bytes", 0},
      {1024, 1, "KB", 1},
      {1536, 1.5, "KB", 1},
      {1048576, 1, "MB", 2},
      {-2048, -2, "KB", 1},
      {1099511627776LL, 1, "TB", 4},
      {INT64_MAX, 8, "EB", 6},
  };
  for (const auto& c : cases) {
    auto u = ns::byteCountUnit1024(c.bytes);
    EXPECT_DOUBLE_EQ(u.value, c.value) << c.bytes;
    EXPECT_EQ(u.unit, c.unit) << c.bytes;
    EXPECT_EQ(u.power, c.power) << c.bytes;
  }
}

// The unit is settled after rounding: 1048575 / 1024 is about 1023.999, which rounds to 1024 and
// so moves up to 1 MB. The KB rows show whole numbers (1500 is 1.46, so 1), while MB and GB keep
// decimals without trailing zeros.
TEST(TextNumbers, ByteCountText) {
  struct Case {
    std::int64_t bytes;
    std::string text;
  } cases[] = {
      {0, "Zero KB"},
      {1, "1 byte"},
      {1023, "1023 bytes"},
      {1024, "1 KB"},
      {1500, "1 KB"},
      {1536, "2 KB"},
      {10 * 1024 + 400, "10 KB"},
      {1048575, "1 MB"},  // rounds up to 1024 KB: shown in the next unit
      {1572864, "1.5 MB"},
      {1048576 * 100, "100 MB"},
      {1073741824, "1 GB"},
      {1342177280, "1.25 GB"},
      {5 * 1099511627776LL, "5 TB"},
      {-2048, "-2 KB"},
      {-5, "-5 bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(ns::formatByteCount(c.bytes), c.text) << c.bytes;
}

}  // namespace
