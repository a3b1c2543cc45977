/*
 * Writes values as XML and binary property lists, reads them back and checks both the values and
 * the refusals. Round trips go through the project's own writer and reader. The command-line tool
 * then takes one side, so that an error shared by writer and reader can't hide. Binary files built
 * byte by byte cover forms the writer doesn't make, and damaged ones, which must give an error and
 * no value. Comparison mostly goes through one recursive helper that is stricter than plain
 * equality.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/HostilePlists.h"
#include "tests/support/TempDir.h"

namespace {

using corvane::test::TempDir;
using ns::PropertyList;
using ns::PropertyListFormat;
using ns::Value;

const char* formatName(PropertyListFormat f) { return f == PropertyListFormat::XML ? "xml" : "binary"; }

// Equality that also tells Boolean from Integer and compares keys in order.
void expectSame(const Value& got, const Value& want) {
  // The kinds must agree before the typed accessors below are used. A fatal check returns from
  // this call alone, so after a mismatch in a nested value the callers go on with its siblings.
  ASSERT_EQ(got.type(), want.type()) << got.description() << " vs " << want.description();
  if (want.isDictionary()) {
    EXPECT_EQ(got.dictionary().keys(), want.dictionary().keys());
    for (const auto& [k, v] : want.dictionary()) expectSame(got[k], v);
  } else if (want.isArray()) {
    // Equal sizes are required before indexing, or a shorter result would be read past its end.
    ASSERT_EQ(got.array().size(), want.array().size());
    for (std::size_t i = 0; i < want.array().size(); ++i) expectSame(got[i], want[i]);
  } else if (want.isDate()) {
    // Dates may differ by a few units in the last place, since the binary form counts seconds from
    // 2001 and moving to and from 1970 can round.
    EXPECT_DOUBLE_EQ(got.date().timeIntervalSince1970(), want.date().timeIntervalSince1970());
  } else {
    EXPECT_EQ(got, want);
  }
}

Value roundTrip(const Value& v, PropertyListFormat f) {
  auto bytes = PropertyList::dataWithPropertyList_format(v, f);
  EXPECT_TRUE(bytes);
  // A failed step gives a nil value, so the caller's comparison fails as well instead of reading
  // an empty result.
  if (!bytes) return Value();
  PropertyListFormat seen{};
  auto back = PropertyList::propertyListWithData(*bytes, &seen);
  EXPECT_TRUE(back);
  // The reader works out the format from the bytes. This shows that the writer really made the one
  // asked for.
  EXPECT_EQ(seen, f);
  return back.value_or(Value());
}

TEST(PropertyList, EveryKindRoundTripsInBothFormats) {
  struct Case {
    const char* what;
    Value value;
  };
  // Several cases differ from a neighbour in kind alone, such as 2.0 against an integer or true
  // against 1, and rely on the type check in the comparison. The dates are whole seconds because
  // the XML form has no fractions; the next test covers those for binary.
  const std::vector<Case> cases = {
      {"true stays boolean", Value(true)},
      {"false stays boolean", Value(false)},
      {"zero", Value(0)},
      {"negative", Value(-5)},
      {"largest", Value(std::numeric_limits<long long>::max())},
      {"smallest", Value(std::numeric_limits<long long>::min())},
      {"real", Value(0.1)},
      {"third", Value(1.0 / 3)},
      {"huge real", Value(-1e300)},
      {"whole real stays real", Value(2.0)},
      {"text", Value("a<b>&\"c'")},
      {"unicode", Value("\u4E2D\u6587 \U0001F600 caf\u00E9")},
      {"empty text", Value("")},
      {"data", Value(ns::Data{0, 1, 2, 0xFF, 0})},
      {"empty data", Value(ns::Data{})},
      {"date", Value(ns::Date::dateWithTimeIntervalSince1970(1700000000))},
      {"date before 2001", Value(ns::Date::dateWithTimeIntervalSince1970(86400 * 365))},
      {"date far ahead", Value(ns::Date::dateWithTimeIntervalSince1970(5000000000.0))},
      {"empty array", Value(ns::Array{})},
      {"empty dictionary", Value(ns::Dictionary{})},
      {"array of kinds", Value(ns::Array{Value(1), Value(false), Value("x"), Value(ns::Array{Value(2.5)})})},
      {"keys keep their order",
       Value(ns::Dictionary{{"zeta", 1}, {"alpha", true}, {"mid", "m"}, {"nested", ns::Dictionary{{"b", 1}, {"a", 2}}}})},
  };
  for (PropertyListFormat f : {PropertyListFormat::XML, PropertyListFormat::Binary}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(formatName(f)) + ": " + c.what);
      expectSame(roundTrip(c.value, f), c.value);
    }
  }
}

TEST(PropertyList, BinaryKeepsFractionalAndNegativeDates) {
  // The first two lie on either side of the start of 2001, which is 978307200 in seconds since
  // 1970, so they are stored as -0.5 and 0.25.
  for (double t : {978307199.5, 978307200.25, -1234.75, 1700000000.123456}) {
    SCOPED_TRACE(t);
    Value d(ns::Date::dateWithTimeIntervalSince1970(t));
    expectSame(roundTrip(d, PropertyListFormat::Binary), d);
  }
}

class PlistTool : public ::testing::Test {
 protected:
  // Converts with the command-line tool, which picks the other format.
  void convert(const std::string& from, const std::string& to) {
    // The quotes keep the shell from splitting a path at a space. A failed conversion ends this
    // helper but not the test, which then fails when it reads the result.
    std::string cmd = "plistutil -i '" + from + "' -o '" + to + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  TempDir dir;
};

TEST_F(PlistTool, ReadsBinaryMadeByTheCommandLineTool) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "<key>bIsLogin</key><true/>\n"
      "<key>korp</key><integer>9998</integer>\n"
      "<key>negative</key><integer>-42</integer>\n"
      "<key>unsignedMax</key><integer>18446744073709551615</integer>\n"
      "<key>ratio</key><real>0.5</real>\n"
      "<key>name</key><string>\u5F20\u4E09</string>\n"
      "<key>blob</key><data>AAEC/w==</data>\n"
      "<key>when</key><date>2020-02-29T12:34:56Z</date>\n"
      "<key>list</key><array><string>a</string><false/></array>\n"
      "</dict>\n</plist>\n";
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("in.xml"), std::string_view(xml)));
  convert(dir.file("in.xml"), dir.file("in.bin"));
  PropertyListFormat seen{};
  auto v = PropertyList::propertyListWithContentsOfFile(dir.file("in.bin"), &seen);
  ASSERT_TRUE(v);
  EXPECT_EQ(seen, PropertyListFormat::Binary);
  // The date can be worked out by hand: 2020-02-29 begins at 1582934400, and 12:34:56 adds 45296
  // seconds, which makes 1582979696.
  Value want(ns::Dictionary{
      {"bIsLogin", true},
      {"korp", 9998},
      {"negative", -42},
      // Above INT64_MAX: the bits are kept.
      {"unsignedMax", static_cast<long long>(-1)},
      {"ratio", 0.5},
      {"name", "\u5F20\u4E09"},
      {"blob", ns::Data{0, 1, 2, 0xFF}},
      {"when", ns::Date::dateWithTimeIntervalSince1970(1582979696)},
      {"list", ns::Array{Value("a"), Value(false)}},
  });
  expectSame(*v, want);
  EXPECT_EQ(static_cast<std::uint64_t>((*v)["unsignedMax"].integerValue()), UINT64_MAX);
  // And the XML the tool read from says the same.
  expectSame(PropertyList::propertyListWithContentsOfFile(dir.file("in.xml")).value_or(Value()), want);
}

TEST_F(PlistTool, TheCommandLineToolReadsWhatWeWrite) {
  Value v(ns::Dictionary{{"b", true}, {"i", -7}, {"s", "t\u00E9xt"}, {"d", ns::Date::dateWithTimeIntervalSince1970(0)}});
  ASSERT_TRUE(PropertyList::writePropertyList_toFile_format(v, dir.file("ours.bin"), PropertyListFormat::Binary));
  convert(dir.file("ours.bin"), dir.file("theirs.xml"));
  auto text = ns::File::readText(dir.file("theirs.xml"));
  ASSERT_TRUE(text);
  // The text is searched before it is parsed, so these three checks rest on the tool's reading of
  // our file and not on our own XML reader.
  EXPECT_NE(text->find("<key>b</key>"), std::string::npos);
  EXPECT_NE(text->find("<integer>-7</integer>"), std::string::npos);
  EXPECT_NE(text->find("<date>1970-01-01T00:00:00Z</date>"), std::string::npos);
  expectSame(PropertyList::propertyListWithContentsOfFile(dir.file("theirs.xml")).value_or(Value()), v);
}

// Every width the binary form takes, as another program's reader (the
// command-line tool's) reads it: counts past the marker's half, references
// and offsets of more than one byte, integers of each size, text outside
// ASCII.
TEST_F(PlistTool, TheCommandLineToolReadsEveryWidthWeWrite) {
  ns::Dictionary parts;
  // The dictionary, 300 keys, 300 arrays, 300 distinct texts and at least one integer make 902
  // objects or more. That is past what a one-byte reference can number, and the count of 300
  // itself needs two bytes after the marker.
  for (int i = 1; i <= 300; ++i)
    parts.set(std::to_string(i), ns::Array{Value("\"etag-" + std::to_string(i) + "\""), Value(4194304)});
  ns::Array integers;
  // The positive pairs sit on either side of a width: 255 is the last value for one byte, 65535
  // for two and 4294967295 for four. Negative numbers take eight bytes, because the shorter forms
  // are read as unsigned.
  for (long long i : {0LL, 255LL, 256LL, 65535LL, 65536LL, 4294967295LL, 4294967296LL, -1LL, -256LL,
                      std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min()})
    integers.push_back(Value(i));
  // The 70000 bytes of data go past 65535, so their length no longer fits two bytes, nor do the
  // offsets of objects written behind them. The text and the real that follow must still be found.
  const std::vector<std::pair<const char*, Value>> cases = {
      {"a table of 300 parts", Value(parts)},
      {"integers of each width", Value(integers)},
      {"text outside ASCII, 15 units and more",
       Value(ns::Array{Value("\u5F20"), Value("caf\u00E9 \U0001F600 and more than fifteen units")})},
      {"data past 64 KiB, then more", Value(ns::Array{Value(ns::Data(70000, 0xA5)), Value("after"), Value(-0.5)})},
  };
  for (const auto& [what, v] : cases) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(PropertyList::writePropertyList_toFile_format(v, dir.file("ours.bin"), PropertyListFormat::Binary));
    convert(dir.file("ours.bin"), dir.file("theirs.xml"));
    expectSame(PropertyList::propertyListWithContentsOfFile(dir.file("theirs.xml")).value_or(Value()), v);
  }
}

// A scalar seen again is written once while short, and each time when long:
// the reader pays a shared scalar's size at every reference, and the list of
// a thousand copies of a long text must read back.
TEST(PropertyListWrite, RepeatedValuesAreSharedOnlyWhileShort) {
  struct Case {
    const char* what;
    Value item;
    std::size_t copies;
    // The first two limits allow two bytes a copy, enough for a reference but not for the value
    // again: the number alone takes five bytes with its marker. The long text's limit of 4200
    // bytes a copy leaves room for its 4096 characters, marker, length, reference and offset each
    // time.
    std::size_t largest;  // bytes the list may take
  };
  const std::vector<Case> cases = {
      {"a number", Value(4194304), 100000, 2 * 100000 + 100},
      {"a short text", Value("length of a part"), 100000, 2 * 100000 + 100},
      {"a text of 4 KiB", Value(std::string(4096, 'x')), 1000, 1000 * 4200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Value list(ns::Array(c.copies, c.item));
    auto bytes = PropertyList::dataWithPropertyList_format(list, PropertyListFormat::Binary);
    ASSERT_TRUE(bytes);
    EXPECT_LE(bytes->size(), c.largest);
    auto back = PropertyList::propertyListWithData(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, list);
  }
}

// The binary form nests as deep as its reader reads: a dictionary's keys
// are one level below it.
TEST(PropertyListWrite, BinaryNestsAsDeepAsItIsRead) {
  // Each turn wraps the value in one more array, so the inner value ends up exactly that many
  // levels below the top.
  auto nested = [](int levels, Value inner) {
    for (int i = 0; i < levels; ++i) inner = Value(ns::Array{std::move(inner)});
    return inner;
  };
  // The limit is 512 levels below the top. A dictionary inside 511 arrays is itself at level 511
  // and its key at 512, which passes; one more array puts the key at 513 and the write is refused.
  const std::vector<std::tuple<const char*, Value, bool>> cases = {
      {"a number 512 deep", nested(512, Value(1)), true},
      {"an empty array 512 deep", nested(512, Value(ns::Array{})), true},
      {"a number 513 deep", nested(513, Value(1)), false},
      {"a key 512 deep", nested(511, Value(ns::Dictionary{{"k", 1}})), true},
      {"a key 513 deep", nested(512, Value(ns::Dictionary{{"k", 1}})), false},
  };
  for (const auto& [what, v, written] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(PropertyList::isValidPropertyList(v), written) << "the check says what the writer does";
    ns::ErrorPtr error;
    auto bytes = PropertyList::dataWithPropertyList_format(v, PropertyListFormat::Binary, &error);
    ASSERT_EQ(bytes.has_value(), written);
    if (!written) {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->code(), ns::NSPropertyListWriteInvalidError);
      continue;
    }
    auto back = PropertyList::propertyListWithData(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v);
  }
}

TEST(PropertyListWrite, ValuesWithoutAPropertyListFormFailAndWriteNothing) {
  TempDir dir;
  std::string path = dir.file("Data.txt");
  Value good(ns::Dictionary{{"userid", "u1"}});
  ASSERT_TRUE(ns::writeToFile_atomically(good, path, true));
  // The earlier content is kept so that each refused write below can be shown to have left the
  // file as it was.
  auto before = ns::File::read(path);

  ns::Array withNil{Value(1), Value()};
  // Texts with a NUL inside are given an explicit length, since a plain literal would end at the
  // NUL and become valid. The overlong case is split into two literals because a hex escape takes
  // in all hex digits that follow, and b is one.
  const std::vector<std::pair<const char*, Value>> bad = {
      {"null at the top", Value::null()},
      {"nil at the top", Value()},
      {"null in a dictionary", Value(ns::Dictionary{{"a", 1}, {"b", Value::null()}})},
      {"nil in an array", Value(withNil)},
      {"null deep inside", Value(ns::Dictionary{{"x", ns::Array{Value(ns::Dictionary{{"y", Value::null()}})}}})},
      {"text with NUL", Value(std::string("a\0b", 3))},
      {"key with NUL", Value(ns::Dictionary{{std::string("k\0", 2), 1}})},
      // Either format would write them and then not read them back.
      {"text that is not UTF-8", Value("caf\xE9")},
      {"key that is not UTF-8", Value(ns::Dictionary{{"\xFF\xFE", 1}})},
      {"encoded surrogate", Value(ns::Array{Value("\xED\xA0\x80")})},
      {"overlong slash", Value(ns::Dictionary{{"k", ns::Array{Value("a\xC0\xAF" "b")}}})},
  };
  for (const auto& [what, v] : bad) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(PropertyList::isValidPropertyList(v));
    for (PropertyListFormat f : {PropertyListFormat::XML, PropertyListFormat::Binary}) {
      ns::ErrorPtr error;
      EXPECT_FALSE(PropertyList::dataWithPropertyList_format(v, f, &error));
      ASSERT_TRUE(error);
      EXPECT_EQ(error->code(), ns::NSPropertyListWriteInvalidError);
      EXPECT_FALSE(PropertyList::writePropertyList_toFile_format(v, path, f));
    }
    EXPECT_FALSE(ns::writeToFile_atomically(v, path, true));
    EXPECT_EQ(ns::File::read(path), before);
  }
  // A listing with the one name shows that the refused writes left no temporary file behind
  // either.
  EXPECT_EQ(ns::FileManager::defaultManager()->contentsOfDirectoryAtPath_error(dir.path()),
            std::vector<std::string>{"Data.txt"});
}

// The bytes are no property list, read as they are or from a file.
void expectNoPropertyList(const std::string& bytes, TempDir& dir) {
  // Views and strings with a length are used throughout, as many of the inputs hold NUL bytes. The
  // file f is overwritten by each case.
  ns::ErrorPtr error;
  EXPECT_FALSE(PropertyList::propertyListWithData(std::string_view(bytes), nullptr, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ns::NSPropertyListReadCorruptError);
  ASSERT_TRUE(ns::File::writeAtomically(dir.file("f"), std::string_view(bytes)));
  // Both readers are tried, so a refusal can't be due merely to the root being of the other kind.
  EXPECT_FALSE(ns::dictionaryWithContentsOfFile(dir.file("f")));
  EXPECT_FALSE(ns::arrayWithContentsOfFile(dir.file("f")));
}

TEST(PropertyListRead, WhatIsNotAPropertyListGivesNothing) {
  TempDir dir;
  auto good = PropertyList::dataWithPropertyList_format(Value(ns::Dictionary{{"a", ns::Array{Value(1), Value(2)}}}),
                                                        PropertyListFormat::Binary);
  ASSERT_TRUE(good);
  // A binary list ends in a 32-byte trailer that is found from the end of the file. With six bytes
  // cut off, the last 32 no longer line up with its fields.
  ns::Data truncated(good->begin(), good->begin() + static_cast<std::ptrdiff_t>(good->size() - 6));
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"plain text", "just some words"},
      {"json", "{\"a\": 1}"},
      {"broken xml", "<?xml version=\"1.0\"?><plist><dict><key>a</key>"},
      {"binary header only", "bplist00"},
      {"truncated binary", std::string(truncated.begin(), truncated.end())},
      {"random bytes", std::string("\x00\xFF\x10\x80garbage", 11)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    expectNoPropertyList(bytes, dir);
  }
  EXPECT_FALSE(ns::dictionaryWithContentsOfFile(dir.file("missing")));
}

std::string binaryNestedArrays(std::size_t levels) {
  std::vector<corvane::test::PlistObject> objects;
  // Object i - 1 is an array of one whose two-byte reference, high byte first, names object i. For
  // i = 600 the bytes are 0x02 and 0x58. The last array refers to the closing true, so that is the
  // given number of levels down.
  for (std::size_t i = 1; i <= levels; ++i)
    objects.push_back({0xA1, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i & 0xFF)});
  objects.push_back({0x09});
  return corvane::test::binaryPlist(objects, 0, 2);
}

// Files no writer makes, as another program or a damaged disk may leave
// them: each one is "not a property list", and none ends or stalls the
// process (the library's reader aborted on a key holding U+0000, followed
// shared objects without end and ran out of stack on deep XML).
TEST(PropertyListRead, HostileFilesAreNotPropertyLists) {
  using corvane::test::binaryPlist;
  using namespace std::string_literals;
  // Objects at 8 and 10, the offset table at 12: the second object placed
  // on the table itself.
  std::string wrongOffset = binaryPlist({{0xA1, 1}, {0x10, 1}});
  wrongOffset[13] = 12;
  std::string noReferenceSize = binaryPlist({{0xA1, 1}, {0x10, 1}});
  // The trailer is the last 32 bytes, and its byte 7 holds the size of a reference.
  noReferenceSize[noReferenceSize.size() - 32 + 7] = 0;
  std::string tableInTrailer = binaryPlist({{0x10, 1}});
  // The last byte is the low end of the table's offset. The file is 8 + 2 + 1 + 32 = 43 bytes
  // long, so the value becomes 33, while the trailer begins at 11.
  tableInTrailer.back() = static_cast<char>(tableInTrailer.size() - 10);
  // A marker's high half gives the kind and its low half the count: 0xA1 is an array of one, 0xD1
  // a dictionary of one pair, 0x5 starts ASCII text and 0x6 UTF-16. A low half of F means that an
  // integer with the count follows. The text longer than the file claims nearly 2 to the 63rd
  // bytes that way, so adding its length to a position could overflow. The s suffix on the XML key
  // keeps what stands after its NUL.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"UTF-16 key holding U+0000", corvane::test::binaryPlistWithNulInKey()},
      {"ASCII key holding NUL", binaryPlist({{0xD1, 1, 2}, {0x52, 'a', 0}, {0x10, 1}})},
      {"ASCII text holding NUL", binaryPlist({{0x53, 'a', 0, 'b'}})},
      {"UTF-16 text holding U+0000", binaryPlist({{0x61, 0, 0}})},
      {"unpaired surrogate", binaryPlist({{0x61, 0xD8, 0x00}})},
      {"ASCII text above 0x7F", binaryPlist({{0x51, 0xE9}})},
      {"key that is a number", binaryPlist({{0xD1, 1, 1}, {0x10, 1}})},
      {"array holding itself", binaryPlist({{0xA1, 0}})},
      {"two arrays holding each other", binaryPlist({{0xA1, 1}, {0xA1, 0}})},
      {"objects shared without bound", corvane::test::binaryPlistSharingWithoutBound(60)},
      {"nested 600 deep", binaryNestedArrays(600)},
      {"reference past the objects", binaryPlist({{0xA1, 5}})},
      {"top object past the objects", binaryPlist({{0x10, 1}}, 3)},
      {"object placed in the offset table", wrongOffset},
      {"references of no size", noReferenceSize},
      {"offset table inside the trailer", tableInTrailer},
      {"null", binaryPlist({{0x00}})},
      {"fill", binaryPlist({{0x0F}})},
      {"unknown kind", binaryPlist({{0x71, 'a'}})},
      {"text longer than the file", binaryPlist({{0x5F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}})},
      {"array longer than the file", binaryPlist({{0xAF, 0x11, 0xFF, 0xFF}})},
      {"integer cut short", binaryPlist({{0x13, 0, 0}})},
      {"another version", "bplist01" + binaryPlist({{0x10, 1}}).substr(8)},
      {"XML nested 200000 deep", corvane::test::xmlPlistNested(200000)},
      {"XML key holding NUL", "<plist version=\"1.0\"><dict><key>a\0b</key><true/></dict></plist>"s},
      {"XML text that is not UTF-8", "<plist version=\"1.0\"><string>caf\xE9</string></plist>"},
  };
  TempDir dir;
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    expectNoPropertyList(bytes, dir);
  }
}

// What other writers make of the binary form and ours does not: each reads
// as the value it stands for.
TEST(PropertyListRead, BinaryFormsOfOtherWritersRead) {
  using corvane::test::binaryPlist;
  // The count 16 doesn't fit the marker's half, so it follows as an integer. Object 0 is the
  // dictionary, 1 to 16 are its keys and 17 is the one value.
  std::vector<corvane::test::PlistObject> wide = {{0xDF, 0x10, 16}};
  for (std::uint8_t i = 0; i < 16; ++i) wide[0].push_back(static_cast<std::uint8_t>(1 + i));
  // All key references come first, then all value references. The sixteen values point to the same
  // object, the zero pushed last.
  for (std::uint8_t i = 0; i < 16; ++i) wide[0].push_back(17);
  for (char c = 'a'; c < 'a' + 16; ++c) wide.push_back({0x51, static_cast<std::uint8_t>(c)});
  wide.push_back({0x10, 0});
  ns::Dictionary sixteen;
  for (char c = 'a'; c < 'a' + 16; ++c) sixteen.set(std::string(1, c), 0);
  // The expected values follow from the bytes. The 16-byte integer keeps its low 64 bits, all
  // ones, hence -1. The key 0x01 0x2A is 256 + 42 = 298. The pair D83D DE00 gives 0x10000 + 0xF400
  // + 0x200 = 0x1F600. A set has no kind of its own here and reads as an array.
  const std::vector<std::pair<const char*, std::pair<std::string, Value>>> cases = {
      {"16-byte integer",
       {binaryPlist({{0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), Value(-1)}},
      {"8-byte negative", {binaryPlist({{0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}}), Value(-2)}},
      {"4-byte real", {binaryPlist({{0x22, 0x3F, 0xC0, 0, 0}}), Value(1.5)}},
      {"set", {binaryPlist({{0xC2, 1, 2}, {0x10, 7}, {0x09}}), Value(ns::Array{Value(7), Value(true)})}},
      {"archive key", {binaryPlist({{0x81, 0x01, 0x2A}}), Value(298)}},
      {"UTF-16 with a pair", {binaryPlist({{0x63, 0, 'a', 0xD8, 0x3D, 0xDE, 0x00}}), Value("a\U0001F600")}},
      {"one text three times", {binaryPlist({{0xA3, 1, 1, 1}, {0x51, 'x'}}), Value(ns::Array{"x", "x", "x"})}},
      {"long counts and keys in order", {binaryPlist(wide), Value(sixteen)}},
      {"two-byte references", {binaryPlist({{0xA1, 0, 1}, {0x08}}, 0, 2), Value(ns::Array{Value(false)})}},
      {"nested 500 deep", {binaryNestedArrays(500), Value()}},
  };
  for (const auto& [what, c] : cases) {
    SCOPED_TRACE(what);
    PropertyListFormat seen{};
    auto v = PropertyList::propertyListWithData(std::string_view(c.first), &seen);
    ASSERT_TRUE(v);
    EXPECT_EQ(seen, PropertyListFormat::Binary);
    // A nil expectation marks a case that needs to be read but isn't compared, as with the arrays
    // nested 500 deep.
    if (!c.second.isNil()) expectSame(*v, c.second);
  }
}

TEST(PropertyListRead, RootKindDecidesDictionaryOrArray) {
  TempDir dir;
  ASSERT_TRUE(ns::writeToFile_atomically(Value(ns::Array{Value("x")}), dir.file("array.plist")));
  ASSERT_TRUE(ns::writeToFile_atomically(Value(ns::Dictionary{{"k", "v"}}), dir.file("dict.plist")));
  // The file is a valid list, but a root of the other kind gives nothing instead of an empty
  // dictionary.
  EXPECT_FALSE(ns::dictionaryWithContentsOfFile(dir.file("array.plist")));
  EXPECT_EQ(ns::arrayWithContentsOfFile(dir.file("array.plist")), (ns::Array{Value("x")}));
  EXPECT_FALSE(ns::arrayWithContentsOfFile(dir.file("dict.plist")));
  EXPECT_EQ(ns::dictionaryWithContentsOfFile(dir.file("dict.plist")), (ns::Dictionary{{"k", "v"}}));
  // writeToFile writes XML, whatever the flag.
  ASSERT_TRUE(ns::writeToFile_atomically(Value(ns::Dictionary{{"k", 1}}), dir.file("plain.plist"), false));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. An
  // unreadable file becomes empty text and fails it.
  EXPECT_EQ(ns::File::readText(dir.file("plain.plist")).value_or("").rfind("<?xml", 0), 0u);
}

}  // namespace
