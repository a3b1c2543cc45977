/*
 * Checks the ns text functions against tables of inputs and expected results, from UTF-16 lengths
 * and cuts through clusters and ordering to trimming, marking, splitting and replacing. The texts
 * are UTF-8 in std::string, but the positions and lengths in the tables count UTF-16 units, so
 * they are neither bytes nor visible characters. The sample constants are shared by the length,
 * cut and cluster tests and are picked so that the three counts differ. The ordering tests depend
 * on the device language, which is shared state: each sets it first through setLanguage and leaves
 * it set. A table row that fails prints its input, which tells the rows of a loop apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Text.h"

namespace {

using ns::Matching;

// Sample texts, spelled out so the tests do not depend on the editor.
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
                            "\xE2\x80\x8D\xF0\x9F\x91\xA6";  // man ZWJ woman ZWJ girl ZWJ boy
// Two code points, each a surrogate pair in UTF-16: 8 bytes, 4 units, one cluster.
const std::string kThumbMedium = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // thumbs up + skin tone
const std::string kTextGrin = "\xF0\x9F\x98\x80";                        // U+1F600
// A flag is a pair of regional indicators. Two flags side by side are four indicators in a row, so
// a splitter has to pair them from the start and not join all four.
const std::string kFlagCN = "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3";      // regional C + N
const std::string kFlagUS = "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8";
// 3 bytes, 2 units, one cluster. Its bytes differ from those of the precomposed é that the
// ordering tests set beside it.
const std::string kEAcute = "e\xCC\x81";  // e + combining acute

// Changes a copy of the current settings and writes it back, so that only the language list is
// replaced, by this one tag. Nothing puts the old list back, so a test that compares by language
// must call this before its first comparison.
void setLanguage(const std::string& tag) {
  ns::DeviceSettings s = ns::DeviceSettings::current();
  s.languages = {tag};
  ns::DeviceSettings::set(s);
}

// Counts each text in two ways, by utf16Length and by the size of the real conversion, so the two
// cannot drift apart. The family shows the sum: four people of 2 units and three joiners of 1 unit
// make 11.
TEST(TextUtf16, LengthsCountUtf16Units) {
  struct Case {
    std::string text;
    std::size_t units;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"中文名", 3},
      {kTextGrin, 2},
      {kThumbMedium, 4},
      {kFamily, 11},
      {kEAcute, 2},
      {kFlagCN + kFlagUS, 8},
      {"a\xFF" "b", 3},  // a stray byte reads as one replacement character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ns::utf16Length(c.text), c.units) << c.text;
    EXPECT_EQ(ns::utf8ToUtf16(c.text).size(), c.units) << c.text;
  }
}

TEST(TextUtf16, ConversionsRoundTripAndReplaceBrokenInput) {
  for (const std::string& s : std::vector<std::string>{"", "plain", "中文", "a" + kTextGrin + "b", kFamily})
    EXPECT_EQ(ns::utf16ToUtf8(ns::utf8ToUtf16(s)), s);
  // Two bytes of a three-byte sequence give one replacement character for the whole broken piece,
  // not one for each byte.
  EXPECT_EQ(ns::utf8ToUtf16("\xE4\xB8"), u"\uFFFD");  // truncated sequence
  // A high surrogate with no low one after it becomes U+FFFD, written as EF BF BD, and the x
  // behind it is kept.
  EXPECT_EQ(ns::utf16ToUtf8(std::u16string(1, u'\xD83D') + u"x"), "\xEF\xBF\xBDx");
}

// Both ends of a range that fall inside a pair move back to the start of the pair. So the result
// may be longer than asked for: {2, 2} covers units 2 and 3, its start moves to 1, and three units
// come back.
TEST(TextUtf16, CutsNeverSplitASurrogatePair) {
  const std::string s = "a" + kTextGrin + "b";  // units: a=0, pair=1..2, b=3
  struct Case {
    std::size_t location, length;
    std::string expected;
  } ranges[] = {
      {0, 1, "a"},
      {1, 2, kTextGrin},
      {2, 1, kTextGrin},       // starts inside the pair: moves to its start
      {2, 2, kTextGrin + "b"},
      {0, 2, "a"},         // ends inside the pair: moves to its start
      {3, 1, "b"},
      {0, 100, s},         // clamped at the end
      {9, 3, ""},
      {1, SIZE_MAX, kTextGrin + "b"},  // no overflow
  };
  // In the last row, location plus length would wrap round to 0 in std::size_t, an end before the
  // start, so the length has to be clamped against what is left of the text. A location past the
  // end, as in {9, 3}, gives the empty text and no error.
  for (const auto& r : ranges)
    EXPECT_EQ(ns::substringWithUTF16Range(s, r.location, r.length), r.expected)
        << r.location << "+" << r.length;

  // Index 2 lies inside the pair and moves to 1 here and in substringFromIndex below, so the two
  // halves cut at one index still join to the whole text.
  EXPECT_EQ(ns::substringToIndex(s, 2), "a");
  EXPECT_EQ(ns::substringToIndex(s, 3), "a" + kTextGrin);
  EXPECT_EQ(ns::substringToIndex(s, 50), s);
  EXPECT_EQ(ns::substringFromIndex(s, 2), kTextGrin + "b");
  EXPECT_EQ(ns::substringFromIndex(s, 3), "b");
  // An index equal to the length is a valid cut that leaves nothing behind it.
  EXPECT_EQ(ns::substringFromIndex(s, 4), "");
  // Each ideograph takes three bytes but one unit, so an index read as bytes would cut inside the
  // first one.
  EXPECT_EQ(ns::substringToIndex("中文名", 2), "中文");
}

// The clusters of a text, joined in order, give the text back. A carriage return followed by a
// line feed is one cluster, and the empty text gives an empty list, not a list with one empty
// text.
TEST(TextGraphemes, ClustersKeepSequencesWhole) {
  struct Case {
    std::string text;
    std::vector<std::string> clusters;
  } cases[] = {
      {"", {}},
      {"abc", {"a", "b", "c"}},
      {kEAcute + "x", {kEAcute, "x"}},
      {kThumbMedium + "!", {kThumbMedium, "!"}},
      {kFamily, {kFamily}},
      {kFlagCN + kFlagUS, {kFlagCN, kFlagUS}},
      {"中文", {"中", "文"}},
      {"a\r\nb", {"a", "\r\n", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ns::graphemes(c.text), c.clusters) << c.text;
}

// An index anywhere inside a cluster gives the range of the whole cluster, as location and length:
// unit 10 lies in the family at 5..15 and gives {5, 11}.
TEST(TextGraphemes, ComposedSequenceRangeAtIndex) {
  const std::string s = "a" + kThumbMedium + kFamily + kEAcute;
  // a=0, thumb=1..4, family=5..15, e+acute=16..17
  struct Case {
    std::size_t index;
    ns::Range range;
  } cases[] = {
      {0, {0, 1}},  {1, {1, 4}},   {2, {1, 4}},  {4, {1, 4}},   {5, {5, 11}},
      {10, {5, 11}}, {15, {5, 11}}, {17, {16, 2}}, {18, {18, 0}}, {99, {18, 0}},
  };
  // The text is 1 + 4 + 11 + 2 = 18 units long. Index 18 and anything beyond it give {18, 0}, an
  // empty range at the end, so a caller gets a usable location even when its index is too large.
  for (const auto& c : cases)
    EXPECT_EQ(ns::rangeOfComposedCharacterSequenceAtIndex(s, c.index), c.range) << c.index;
}

// The limit counts UTF-16 units, not clusters, and a cluster that does not fit whole is dropped.
// Two accented e's under a limit of 3 give one: the first takes 2 units and the second would make
// 4. If the very first cluster is too long, as the family is under 10, the result is empty.
TEST(TextGraphemes, PrefixNeverCutsInsideACluster) {
  const std::string s = "a" + kThumbMedium + "b";
  struct Case {
    std::string text;
    std::size_t max;
    std::string expected;
  } cases[] = {
      {s, 0, ""},
      {s, 1, "a"},
      {s, 4, "a"},  // the thumb with its tone needs 4 units
      {s, 5, "a" + kThumbMedium},
      {s, 6, s},
      {kFamily + "x", 10, ""},
      {kFamily + "x", 11, kFamily},
      {kEAcute + kEAcute, 3, kEAcute},
      {"中文字", 2, "中文"},
      {kFlagCN + kFlagUS, 6, kFlagCN},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ns::prefixOfGraphemes(c.text, c.max), c.expected) << c.text << " / " << c.max;
}

// Runs of digits compare as numbers, so file2 comes before file10 although the character 2 is
// greater than 1. The results are compared with exactly -1, 0 and 1, so a function that answered
// with some other negative or positive number would fail here.
TEST(TextOrdering, NaturalOrderPairs) {
  setLanguage("en-US");
  struct Case {
    std::string a, b;
    int expected;
  } cases[] = {
      {"file2", "file10", -1},
      {"file10", "file2", 1},
      {"file2.txt", "file10.txt", -1},
      {"文件2", "文件10", -1},
      {"a", "A", -1},        // case decides only when nothing else does
      {"abc", "ABD", -1},    // letters before case
      {"Abc", "abd", -1},
      {"\xEF\xBC\xA1" "1", "A2", -1},  // full-width A: width ignored first
      {"same", "same", 0},
      {"", "a", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ns::localizedStandardCompare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

// The names include pairs that a collation may rank alike, such as the two spellings of é, or
// file02 and file2. Different bytes must still give a non-zero answer, or the order of such names
// in a sorted list would depend on where they started.
TEST(TextOrdering, DistinctTextsNeverCompareEqualAndOrderIsAntisymmetric) {
  setLanguage("en-US");
  std::vector<std::string> names = {"a",    "A",     "\xEF\xBC\xA1", "file02", "file2", "File2",
                                    "é",    kEAcute, "x y",          "x  y",   "文件",  "文件2",
                                    "file", "FILE"};
  for (const auto& a : names) {
    for (const auto& b : names) {
      int ab = ns::localizedStandardCompare(a, b);
      // The loops also pair each name with itself, where this line requires 0, the one number
      // equal to its own negative.
      EXPECT_EQ(ab, -ns::localizedStandardCompare(b, a)) << a << " / " << b;
      if (a != b) {
        EXPECT_NE(ab, 0) << a << " / " << b;
      }
    }
  }
}

// Sorts read each name's key once; the keys, ties broken by the bytes, must
// put every pair where the comparison does.
TEST(TextOrdering, SortKeysOrderAsTheNaturalOrderInEachLanguage) {
  // Besides ordinary names the list holds the empty name, bytes that are not UTF-8 and a control
  // character, since a key has to agree with the comparison for them too.
  const std::vector<std::string> names = {"a",      "A",      "\xEF\xBC\xA1", "file02", "file2",  "File2",   "file10",
                                          "é",      kEAcute,  "x y",          "x  y",   "文件",    "文件2",   "文件10",
                                          "北京",   "上海",   "file",         "FILE",   "",       "a\xCC\x81", "\xFF",
                                          "\xFE" "a", "b\x01", "1.5",          "1,5",    "~tmp"};
  for (const char* language : {"en-US", "zh-Hans-CN"}) {
    setLanguage(language);
    for (const auto& a : names) {
      const std::string ka = ns::localizedStandardSortKey(a);
      // Many keys in one buffer: each added behind what the buffer holds.
      std::string buffer = "held";
      ns::appendLocalizedStandardSortKey(a, buffer);
      EXPECT_EQ(buffer, "held" + ka) << language << ": " << a;
      for (const auto& b : names) {
        const std::string kb = ns::localizedStandardSortKey(b);
        // Rebuilds the result of a sort by key: the keys decide first, compared byte by byte as
        // unsigned values, then the names themselves when the keys are equal. Only a name paired
        // with itself gives 0.
        const int byKey = ka != kb ? (ka < kb ? -1 : 1) : (a == b ? 0 : (a < b ? -1 : 1));
        EXPECT_EQ(byKey, ns::localizedStandardCompare(a, b)) << language << ": " << a << " / " << b;
      }
    }
  }
}

// Case does not split the list into two groups: B3.png stands between b2.png and b10.png. As no
// two different names compare equal, only one sorted order exists and the whole vector can be
// checked at once.
TEST(TextOrdering, SortsFileNamesNaturally) {
  setLanguage("en-US");
  std::vector<std::string> expected = {"a.txt", "A.txt", "b1.png", "b2.png", "B3.png",
                                       "b10.png", "b20.png", "c"};
  std::vector<std::string> names = expected;
  // The fixed seed makes each run start from the same shuffled order, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  std::shuffle(names.begin(), names.end(), rng);
  // std::sort needs a strict order, so the test is for less than 0; accepting 0 would call an
  // element smaller than itself.
  std::sort(names.begin(), names.end(),
            [](const std::string& x, const std::string& y) { return ns::localizedStandardCompare(x, y) < 0; });
  EXPECT_EQ(names, expected);
}

// The same pair, 北京 and 上海, gives -1 under Chinese and 1 under English, which shows the language
// change taking effect within one process. The digits still count as numbers under Chinese.
TEST(TextOrdering, SimplifiedChineseSortsByPinyinAndFollowsTheDeviceLanguage) {
  setLanguage("zh-Hans-CN");
  EXPECT_EQ(ns::localizedStandardCompare("北京", "上海"), -1);  // bei < shang
  EXPECT_EQ(ns::localizedStandardCompare("中国", "阿里"), 1);   // zhong > a
  EXPECT_EQ(ns::localizedStandardCompare("文件2", "文件10"), -1);
  // Without the Chinese tailoring ideographs fall back to code point order
  // (U+4E0A before U+5317), so the language really is read per call.
  setLanguage("en-US");
  EXPECT_EQ(ns::localizedStandardCompare("北京", "上海"), 1);
}

// The language is set before the threads start, so they only compare. Each step sets a number
// against the next one, and at i = 9 and i = 99 the digit count grows, where a comparison by
// characters would give the wrong sign.
TEST(TextOrdering, NaturalOrderIsSafeAcrossThreads) {
  setLanguage("zh-Hans-CN");
  // The threads count their mismatches here, and the test checks the total once, after they have
  // ended.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        if (ns::localizedStandardCompare("file" + std::to_string(i), "file" + std::to_string(i + 1)) != -1)
          ++wrong;
        if (ns::localizedStandardCompare("北京", "上海") != -1) ++wrong;
      }
    });
  }
  // The threads hold a reference to the counter, so they must end before it is read and before it
  // goes out of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

// The plain form compares folded text, the localized one asks the collation, and ß is where they
// part. Neither reads digits as numbers: file10 comes before file2 here, the reverse of
// localizedStandardCompare.
TEST(TextOrdering, CaseInsensitiveComparisons) {
  setLanguage("en-US");
  struct Case {
    std::string a, b;
    int plain, localized;
  } cases[] = {
      {"abc", "ABC", 0, 0},
      {"a", "B", -1, -1},
      {"Zeta", "alpha", 1, 1},
      {"Straße", "STRASSE", 0, 1},  // full folding; the collation keeps ß apart at the second level
      {"é", "e", 1, 1},              // accents still count
      {"file10", "file2", -1, -1},   // no numeric ordering here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ns::caseInsensitiveCompare(c.a, c.b), c.plain) << c.a << " vs " << c.b;
    EXPECT_EQ(ns::localizedCaseInsensitiveCompare(c.a, c.b), c.localized) << c.a << " vs " << c.b;
  }
}

// Upper case can be longer than its source: ß becomes SS, so the six letters of straße turn into
// seven. Mapping letter for letter in place would not do. Ideographs have no case and pass
// through.
TEST(TextOperations, CaseMappingIsUnicodeAware) {
  EXPECT_EQ(ns::lowercaseString("ÀÉÎ ABC Ω"), "àéî abc ω");
  EXPECT_EQ(ns::uppercaseString("straße àb"), "STRASSE ÀB");
  EXPECT_EQ(ns::uppercaseString("中文 abc"), "中文 ABC");
  EXPECT_EQ(ns::lowercaseString(""), "");
}

// White space inside the text stays, and a text of nothing else becomes empty. Several of the
// characters trimmed take two or three bytes in UTF-8, so the ends have to be read as characters,
// not bytes.
TEST(TextOperations, TrimsWhiteSpaceAndLineBreaksAtBothEnds) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  abc  ", "abc"},
      {"\t\r\n abc\n\r", "abc"},
      {"\xE3\x80\x80全角\xE3\x80\x80", "全角"},  // ideographic space
      {"\xC2\xA0x\xE2\x80\xA8", "x"},            // no-break space, line separator
      {"\xC2\x85y\x0B\x0C", "y"},
      {"a b\tc", "a b\tc"},
      {"   ", ""},
      {"", ""},
      {"\xE2\x80\x8Bz", "\xE2\x80\x8Bz"},  // a zero-width space is not white space
  };
  for (const auto& c : cases) EXPECT_EQ(ns::stringByTrimmingWhitespaceAndNewlines(c.in), c.out) << c.in;
}

// One part and one matching mode are put to all three functions, which must agree on the edge
// cases. An empty part gives false everywhere, unlike std::string::find, which finds it at
// position 0, and a part longer than the text gives false too.
TEST(TextOperations, PrefixSuffixAndContains) {
  struct Case {
    std::string s, part;
    Matching m;
    bool prefix, suffix, contains;
  } cases[] = {
      {"report.docx", "report", Matching::Exact, true, false, true},
      {"report.docx", ".docx", Matching::Exact, false, true, true},
      {"report.DOCX", ".docx", Matching::Exact, false, false, false},
      {"report.DOCX", ".docx", Matching::CaseInsensitive, false, true, true},
      {"ÄBC", "äb", Matching::CaseInsensitive, true, false, true},
      {"abc", "", Matching::Exact, false, false, false},  // the empty text is never found
      {"abc", "", Matching::CaseInsensitive, false, false, false},
      {"ab", "abc", Matching::CaseInsensitive, false, false, false},
      {"Hello", "LL", Matching::CaseInsensitive, false, false, true},
      {"中文文件", "文件", Matching::Exact, false, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ns::hasPrefix(c.s, c.part, c.m), c.prefix) << c.s << " / " << c.part;
    EXPECT_EQ(ns::hasSuffix(c.s, c.part, c.m), c.suffix) << c.s << " / " << c.part;
    EXPECT_EQ(ns::containsString(c.s, c.part, c.m), c.contains) << c.s << " / " << c.part;
  }
}

// U+202E makes what follows it draw from right to left, so the raw first name would be shown as
// invoiceexe.txt. Written out as a mark, the character is visible and the real ending can be read.
// U+202A to U+202E and U+2066 to U+2069 are replaced.
TEST(TextOperations, DirectionalFormattingIsWrittenOutAndAllElseKept) {
  struct Case {
    std::string s, expected;
  } cases[] = {
      {"invoice\u202Etxt.exe", "invoice<U+202E>txt.exe"},
      {"\u202A\u202B\u202C\u202D", "<U+202A><U+202B><U+202C><U+202D>"},
      {"a\u2066b\u2067c\u2068d\u2069", "a<U+2066>b<U+2067>c<U+2068>d<U+2069>"},
      // The marks and the characters beside the ranges stay.
      {"\u200E\u200F\u061C\u2029\u202F\u2065\u206A", "\u200E\u200F\u061C\u2029\u202F\u2065\u206A"},
      {"报告.pdf", "报告.pdf"},
      // Bytes that are not UTF-8 stay as they are, even a cut sequence.
      {"r\xFF\xFEport\xE2\x80", "r\xFF\xFEport\xE2\x80"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ns::showingDirectionalFormatting(c.s), c.expected) << c.s;
}

TEST(TextOperations, ControlCharactersAreWrittenOutWithTheDirectionalFormatting) {
  using namespace std::string_literals;
  // The s suffix keeps the zero byte inside the text; a std::string built from the plain literal
  // would end at cut.
  struct Case {
    std::string s, expected;
  } cases[] = {
      {"cut\0short.txt"s, "cut<U+0000>short.txt"},
      {"\x01\x1B[31m\x1F\x7F", "<U+0001><U+001B>[31m<U+001F><U+007F>"},
      // C1 controls, beside the first character after them.
      {"a\u0085b\u009Fc\u00A0", "a<U+0085>b<U+009F>c\u00A0"},
      {"invoice\u202Etxt\x07.exe", "invoice<U+202E>txt<U+0007>.exe"},
      // Tab and line breaks keep laying out the text.
      {"two\nlines\r\tand a tab", "two\nlines\r\tand a tab"},
      {"报告.pdf", "报告.pdf"},
      {"r\xFF\xFEport\xC2", "r\xFF\xFEport\xC2"},
  };
  // U+0085 is the bytes C2 85, so a lone C2 at the end is only the start of such a character. It
  // stays a raw byte and gets no mark.
  for (const auto& c : cases) EXPECT_EQ(ns::showingFormattingAndControls(c.s), c.expected) << c.s;
  EXPECT_EQ(ns::showingDirectionalFormatting("a\0b"s), "a\0b"s) << "the directional form alone keeps controls";
}

// Goes further than showingFormattingAndControls, which leaves tab, carriage return and line feed
// alone: here they are marked as well, and so are U+2028 and U+2029. Marks are made for each
// character, not each cluster, so a carriage return with its line feed gives two.
TEST(TextOperations, ANameShowsEveryControlAndSeparatorAsAMarkOnItsLine) {
  using namespace std::string_literals;
  struct Case {
    std::string s, expected;
  } cases[] = {
      {"new\nline.txt", "new<U+000A>line.txt"},
      {"a\tb\rc\r\nd", "a<U+0009>b<U+000D>c<U+000D><U+000A>d"},
      {"line\u2028sep\u2029para.txt", "line<U+2028>sep<U+2029>para.txt"},
      // What the drawn texts mark already, marked the same way.
      {"cut\0short\x1B\x7F.txt"s, "cut<U+0000>short<U+001B><U+007F>.txt"},
      {"a\u0085b\u009F", "a<U+0085>b<U+009F>"},
      {"invoice\u202Etxt.exe", "invoice<U+202E>txt.exe"},
      // Neighbours of the separators, spaces and a cut sequence stay.
      {"\u2027\u202F\u00A0 x\xE2\x80", "\u2027\u202F\u00A0 x\xE2\x80"},
      {"报告.pdf", "报告.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(ns::showingNameOnOneLine(c.s), c.expected) << c.s;
  // A marked name is marked no further.
  EXPECT_EQ(ns::showingNameOnOneLine("new<U+000A>line.txt"), "new<U+000A>line.txt");
}

// The number of parts is the number of separators plus one, so a,b,,c with three commas gives
// four, and joining the parts with the separator restores the text. Empty parts are kept, also at
// the ends. The empty text therefore gives one empty part, and an empty separator splits nothing.
TEST(TextOperations, SplitsAtEverySeparator) {
  using V = std::vector<std::string>;
  EXPECT_EQ(ns::componentsSeparatedByString("a,b,,c", ","), (V{"a", "b", "", "c"}));
  EXPECT_EQ(ns::componentsSeparatedByString(",a,", ","), (V{"", "a", ""}));
  EXPECT_EQ(ns::componentsSeparatedByString("a::b", "::"), (V{"a", "b"}));
  EXPECT_EQ(ns::componentsSeparatedByString("", ","), (V{""}));
  EXPECT_EQ(ns::componentsSeparatedByString("abc", ""), (V{"abc"}));
  EXPECT_EQ(ns::componentsSeparatedByString("一、二、三", "、"), (V{"一", "二", "三"}));
}

// The search goes from left to right and carries on behind each match, so matches never overlap:
// in aaa the target aa takes the first two letters and leaves the third, giving ba.
TEST(TextOperations, ReplacesEveryOccurrence) {
  struct Case {
    std::string s, target, replacement;
    Matching m;
    std::string expected;
  } cases[] = {
      {"aaa", "a", "b", Matching::Exact, "bbb"},
      {"aaa", "aa", "b", Matching::Exact, "ba"},
      {"a.b.c", ".", "", Matching::Exact, "abc"},
      {"a\nb\r", "\n", "", Matching::Exact, "ab\r"},
      {"abc", "", "x", Matching::Exact, "abc"},
      {"x%@y", "%@", "%@%@", Matching::Exact, "x%@%@y"},  // no rescanning of what was put in
      {"Hello HELLO hello", "hello", "bye", Matching::CaseInsensitive, "bye bye bye"},
      {"ÄBC äbc", "äb", "x", Matching::CaseInsensitive, "xC xc"},
      {"中A中a", "a", "-", Matching::CaseInsensitive, "中-中-"},
  };
  // Ignoring case affects only the search. What lies between the matches keeps its own case, as in
  // xC xc. An empty target is never found and leaves the text unchanged.
  for (const auto& c : cases)
    EXPECT_EQ(ns::stringByReplacingOccurrencesOfString(c.s, c.target, c.replacement, c.m), c.expected)
        << c.s;
}

}  // namespace
