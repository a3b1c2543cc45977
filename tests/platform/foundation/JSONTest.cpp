/*
 * Exercises JSONSerialization in both directions: text read into ns::Value trees, and trees
 * written back to text. parse and write are thin wrappers for tests that need just the result;
 * tests that look at the error, or at the calls that hand elements over or judge a text without
 * building it, go to the serializer directly. For those judging calls the reader is the yardstick:
 * their answer is compared with what parse gives for the same text and options. sample() feeds the
 * compact, pretty and round-trip tests, so changing it means changing both expected outputs. The
 * tests share no mutable state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace {

using ns::JSONSerialization;
using ns::Value;

// Drops the error and reports failure as an empty optional. With the default options of 0 a
// top-level text, number, true or null is refused too, so callers testing fragments must pass the
// option.
std::optional<Value> parse(std::string_view text, unsigned options = 0) {
  return JSONSerialization::JSONObjectWithData_options_error(text, options);
}

// The fallback is not JSON, so a failed write can't match an expected output by accident; the
// comparison shows "<failed>" instead of throwing on an empty optional.
std::string write(const Value& v, unsigned options = 0) {
  return JSONSerialization::stringWithJSONObject_options(v, options).value_or("<failed>");
}

TEST(JSONRead, NullIsKeptApartFromMissing) {
  auto v = parse(R"({"a": null, "b": [null]})");
  ASSERT_TRUE(v);
  EXPECT_TRUE((*v)["a"].isNull());
  // Looking up an absent key gives a nil Value rather than failing, while a stored null answers to
  // isNull. Code that must tell the two apart can use these or contains().
  EXPECT_TRUE((*v)["missing"].isNil());
  EXPECT_TRUE((*v)["b"][0].isNull());
  EXPECT_TRUE(v->dictionary().contains("a"));
}

TEST(JSONRead, KindsAndNumbers) {
  auto v = parse(R"([true, false, 0, -12, 9223372036854775807, -9223372036854775808,
                     18446744073709551615, 1.5, 1.0, 2e3, "t\u00e9\/x\n", {}, []])");
  ASSERT_TRUE(v);
  const ns::Array& a = v->array();
  // Stops the test here on a short array, since the fixed indexes below run up to 12.
  ASSERT_EQ(a.size(), 13u);
  EXPECT_TRUE(a[0].isBool());
  EXPECT_TRUE(a[0].boolValue());
  EXPECT_TRUE(a[1].isBool());
  EXPECT_TRUE(a[2].isInteger());
  EXPECT_EQ(a[3].integerValue(), -12);
  // Both ends of the signed 64-bit range must come back exactly. Passing through a double would
  // lose this one, because 9223372036854775807 has no exact double and rounds to
  // 9223372036854775808.
  EXPECT_EQ(a[4].integerValue(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(a[5].integerValue(), std::numeric_limits<std::int64_t>::min());
  // Beyond the signed range: a real of about the same size.
  EXPECT_TRUE(a[6].isReal());
  EXPECT_DOUBLE_EQ(a[6].doubleValue(), 18446744073709551615.0);
  EXPECT_TRUE(a[7].isReal());
  EXPECT_TRUE(a[8].isReal());
  EXPECT_TRUE(a[9].isReal());
  EXPECT_EQ(a[10].string(), "t\u00E9/x\n");
  EXPECT_TRUE(a[11].isDictionary());
  EXPECT_TRUE(a[12].isArray());
}

TEST(JSONRead, ObjectKeysKeepTheirOrder) {
  auto v = parse(R"({"zeta": 1, "alpha": {"y": 1, "x": 2}, "mid": 3, "zeta": 4})");
  ASSERT_TRUE(v);
  // A repeated key keeps the place of its first appearance and the value of its last: "zeta" stays
  // in front although its value becomes 4.
  EXPECT_EQ(v->dictionary().keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
  EXPECT_EQ((*v)["zeta"].integerValue(), 4);
  EXPECT_EQ((*v)["alpha"].dictionary().keys(), (std::vector<std::string>{"y", "x"}));
}

TEST(JSONRead, FragmentsOnlyWhenAllowed) {
  for (const char* text : {R"("text")", "12", "true", "null"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse(text));
    EXPECT_TRUE(parse(text, ns::JSONReadingFragmentsAllowed));
  }
  EXPECT_EQ(parse("12", ns::JSONReadingFragmentsAllowed)->integerValue(), 12);
  EXPECT_TRUE(parse("null", ns::JSONReadingFragmentsAllowed)->isNull());
}

TEST(JSONRead, MalformedTextGivesNothing) {
  // These are read with fragments allowed, so a row fails for its broken syntax, bytes, range or
  // depth and not merely because its top level is no container.
  const std::vector<std::string> bad = {
      "", "   ", "{", "[1,]", "{'a':1}", "nul", "[1] x", "{\"a\" 1}", "[\"\xFF\"]", "<html>502</html>",
      "[1e999]", std::string(600, '['),
  };
  for (const auto& text : bad) {
    // The cut keeps the row of 600 brackets from flooding the failure message.
    SCOPED_TRACE(text.substr(0, 20));
    ns::ErrorPtr error;
    EXPECT_FALSE(JSONSerialization::JSONObjectWithData_options_error(text, ns::JSONReadingFragmentsAllowed, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), ns::NSCocoaErrorDomain);
    EXPECT_EQ(error->code(), ns::NSPropertyListReadCorruptError);
  }
  // Deep but within the limit is fine.
  EXPECT_TRUE(parse(std::string(500, '[') + std::string(500, ']')));
  // Bytes with a UTF-8 mark at the front read like text.
  ns::Data bom{0xEF, 0xBB, 0xBF, '[', '1', ']'};
  // Goes in as ns::Data rather than as a string, so the byte overload is covered along with the
  // skipped mark.
  EXPECT_TRUE(JSONSerialization::JSONObjectWithData_options_error(bom));
}

// Asked to, a reader takes ill-formed UTF-8 inside a text as U+FFFD (one
// per bad run) instead of failing the whole text; the shape test reads the
// same way, without building the value, and is as strict on the rest.
TEST(JSONRead, IllFormedUTF8CanReadAsReplacementCharacters) {
  const struct {
    std::string text;
    std::optional<std::string> name;  // what "name" reads as with the option; nothing: no JSON
  } cases[] = {
      {"{\"name\":\"a\xFF\xFE.txt\"}", "a\xEF\xBF\xBD\xEF\xBF\xBD.txt"},
      {"{\"name\":\"\xE4\xB8\"}", "\xEF\xBF\xBD"},
      {"{\"name\":\"\xEF\xBF\xBD kept\"}", "\xEF\xBF\xBD kept"},
      {"{\"name\":\"\xF0\x9F\x98\x80\"}", "\xF0\x9F\x98\x80"},
      {"{\"name\":\"x\"\xFF}", std::nullopt},
      {"<html>\xFF</html>", std::nullopt},
  };
  // Replacement works inside quoted texts alone. In the first row FF and FE are two bad runs and
  // give two U+FFFD, in the second the cut-off sequence E4 B8 is one run and gives one; an FF
  // between tokens still makes the text unreadable.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto strict = JSONSerialization::JSONObjectWithData_options_error(c.text);
    auto lenient = JSONSerialization::JSONObjectWithData_options_error(c.text, ns::JSONReadingReplacingIllFormedUTF8);
    // The last argument asks for a dictionary at the top, not just any container.
    EXPECT_EQ(JSONSerialization::isJSONContainerText(c.text, ns::JSONReadingReplacingIllFormedUTF8, true),
              c.name.has_value());
    if (!c.name) {
      EXPECT_FALSE(lenient);
      continue;
    }
    ASSERT_TRUE(lenient);
    EXPECT_EQ((*lenient)["name"].stringValue(), *c.name);
    // The strict read is expected to succeed exactly when the bytes are well formed. A U+FFFD
    // already present in the text is ordinary content, so that row reads with or without the
    // option.
    EXPECT_EQ(strict.has_value(), ns::isWellFormedUtf8(c.text));
  }
}

TEST(JSONRead, TheShapeTestTellsContainersFromEverythingElse) {
  const struct {
    const char* text;
    bool container;
    bool dictionary;
  } cases[] = {
      {"{}", true, true},         {" [1, {\"a\": []}] ", true, false}, {"\"text\"", false, false},
      {"12", false, false},       {"", false, false},                   {"{\"a\": 1", false, false},
      {"[1e999]", false, false},  {"{} x", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(JSONSerialization::isJSONContainerText(c.text), c.container);
    EXPECT_EQ(JSONSerialization::isJSONContainerText(c.text, 0, true), c.dictionary);
  }
  // Both texts are properly closed, so the nesting depth alone decides: 500 levels pass and 600 do
  // not.
  EXPECT_TRUE(JSONSerialization::isJSONContainerText(std::string(500, '[') + std::string(500, ']')));
  EXPECT_FALSE(JSONSerialization::isJSONContainerText(std::string(600, '[') + std::string(600, ']')));
}

// Asked to, a reader takes a number too large for a double as an infinite
// real, so that the one field spoils only what holds it; the nulls and the
// texts around it keep their places, and a number too small reads as zero.
TEST(JSONRead, NumbersOutOfRangeCanReadAsInfinite) {
  // The adjacent literals join into one array of nine elements. The last is an integer written out
  // in digits, so overflow is met without an exponent as well as with one.
  const char* text =
      R"([null, 1e400, {"a": null, "size": -2E+999, "name": "1e400 null"}, null, 1e-400, 0.5e309, 12, )"
      R"("\"1e999\"", 100000000000000000000000000000000000000000000000000000000000000000000000000000000000000)"
      R"(00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000)"
      R"(00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000)"
      R"(00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000])";
  EXPECT_FALSE(parse(text)) << "not asked";
  EXPECT_FALSE(JSONSerialization::isJSONContainerText(text));
  auto v = parse(text, ns::JSONReadingAllowingOutOfRangeNumbers);
  ASSERT_TRUE(v);
  const ns::Array& a = v->array();
  ASSERT_EQ(a.size(), 9u);
  EXPECT_TRUE(a[0].isNull());
  EXPECT_TRUE(a[1].isReal());
  EXPECT_EQ(a[1].doubleValue(), HUGE_VAL);
  EXPECT_TRUE(a[2]["a"].isNull());
  EXPECT_EQ(a[2]["size"].doubleValue(), -HUGE_VAL);
  // Number-like characters inside quotes must come through untouched, even though the same
  // characters outside them read as infinite.
  EXPECT_EQ(a[2]["name"].string(), "1e400 null");
  EXPECT_TRUE(a[3].isNull());
  // 1e-400 lies below the smallest positive double, about 4.9e-324, and so becomes zero.
  EXPECT_EQ(a[4].doubleValue(), 0.0);
  // The exponent alone does not decide: 0.5e309 is 5e308, which is above the largest double of
  // about 1.8e308.
  EXPECT_EQ(a[5].doubleValue(), HUGE_VAL);
  EXPECT_EQ(a[6].integerValue(), 12);
  EXPECT_EQ(a[7].string(), "\"1e999\"");
  EXPECT_EQ(a[8].doubleValue(), HUGE_VAL);
  EXPECT_TRUE(JSONSerialization::isJSONContainerText(text, ns::JSONReadingAllowingOutOfRangeNumbers, false));
  EXPECT_FALSE(JSONSerialization::isJSONContainerText(text, ns::JSONReadingAllowingOutOfRangeNumbers, true));
  // The rest is read as strictly.
  for (const char* bad : {"[1e400,]", "[1e400", "{\"a\": 1e400 x}"})
    EXPECT_FALSE(parse(bad, ns::JSONReadingAllowingOutOfRangeNumbers)) << bad;
}

// A reader handed the elements of some arrays gets each once, in the text's
// order, and the rest as the whole read gives it with those arrays empty;
// arrays deeper down, and members of other names, are kept.
TEST(JSONRead, HandingOverGivesEachElementOnceAndKeepsTheRest) {
  // An empty member list asks for the elements of a top-level array, which arrive with an empty
  // member name; hence the leading space in " 1". Naming members of a text whose top level is an
  // array hands over nothing and leaves the array whole.
  const struct {
    const char* text;
    std::vector<std::string> members;
    std::vector<std::string> handed;  // "member element-as-JSON"
    const char* rest;
    unsigned options = 0;
  } cases[] = {
      {R"({"dirs": [{"a": 1}, [2]], "x": {"dirs": [9]}, "files": [3], "n": 1})", {"dirs", "files"},
       {R"(dirs {"a":1})", "dirs [2]", "files 3"}, R"({"dirs": [], "x": {"dirs": [9]}, "files": [], "n": 1})"},
      {R"([1, {"a": [2]}, "3"])", {}, {" 1", R"( {"a":[2]})", R"( "3")"}, "[]"},
      {R"([1, 2])", {"dirs"}, {}, "[1, 2]"},
      {R"({"dirs": 5, "files": {"a": [1]}})", {"dirs", "files"}, {}, R"({"dirs": 5, "files": {"a": [1]}})"},
      {R"({"dirs": [1], "dirs": [2]})", {"dirs"}, {"dirs 1", "dirs 2"}, R"({"dirs": []})"},
      {R"({"files": [{"size": 1, "name": "\u4e2d"}], "size": 7})", {"files"}, {R"(files {"name":"中","size":1})"},
       R"({"files": [], "size": 7})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> handed;
    auto rest = JSONSerialization::JSONObjectWithData_handingOver(
        c.text, c.options, c.members, [&](std::string_view member, Value&& element) {
          // The writer sorts keys, so an element read as size then name is recorded as name then
          // size. Fragments are allowed because elements may be bare numbers or texts.
          handed.push_back(std::string(member) + " " + write(element, ns::JSONWritingFragmentsAllowed));
          return true;
        });
    ASSERT_TRUE(rest);
    EXPECT_EQ(handed, c.handed);
    // Compares values, not text, so the spacing in the expected rest does not matter. With "dirs"
    // given twice, both arrays are handed over and one empty "dirs" remains.
    EXPECT_EQ(*rest, *parse(c.rest));
  }
  // Out-of-range numbers and ill-formed UTF-8 read in handed elements as in
  // the whole read.
  std::vector<Value> handed;
  const std::string odd = "{\"files\": [{\"size\": 1e400, \"name\": \"a\xff\"}]}";
  ASSERT_TRUE(JSONSerialization::JSONObjectWithData_handingOver(
      odd, ns::JSONReadingAllowingOutOfRangeNumbers | ns::JSONReadingReplacingIllFormedUTF8, {"files"},
      [&](std::string_view, Value&& element) {
        handed.push_back(std::move(element));
        return true;
      }));
  auto whole = parse(odd, ns::JSONReadingAllowingOutOfRangeNumbers | ns::JSONReadingReplacingIllFormedUTF8);
  // Guards the index below, which would be out of bounds if nothing had been handed over.
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], (*whole)["files"].array()[0]);
  // A text found bad past some elements fails, as does a reader that stops.
  long seen = 0;
  // Returning false stops the reader, which happens here on the third element.
  auto count = [&](std::string_view, Value&&) { return ++seen < 3; };
  // The text breaks off after the second comma, and by then 1 and 2 have been delivered. A caller
  // can therefore receive elements of a text that fails in the end, and must be ready to discard
  // them.
  EXPECT_FALSE(JSONSerialization::JSONObjectWithData_handingOver(R"({"dirs": [1, 2,)", 0, {"dirs"}, count));
  EXPECT_EQ(seen, 2);
  seen = 0;
  EXPECT_FALSE(JSONSerialization::JSONObjectWithData_handingOver("[1, 2, 3, 4]", 0, {}, count));
  // The element that made the callback return false is counted, and the 4 after it is never
  // delivered.
  EXPECT_EQ(seen, 3);
}

// A reader that gives back what it read still gets every element of a
// large text, and the pages it read no longer hold the text.
TEST(JSONRead, HandingOverCanGiveBackWhatItRead) {
  // Built as a plain mutable string because the read below gives its pages back: afterwards the
  // middle of the text no longer holds what was written here.
  std::string text = "{\"files\": [";
  constexpr int kRows = 100000;
  for (int i = 0; i < kRows; ++i)
    text += (i ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + ",\"pad\":\"" + std::string(40, 'x') + "\"}";
  text += "], \"end\": 1}";
  // A row takes about 60 bytes, so 100,000 of them come to some 6 MB, comfortably past this 4 MiB
  // floor.
  ASSERT_GT(text.size(), 4u << 20);
  long next = 0;
  bool inOrder = true;
  auto rest = JSONSerialization::JSONObjectWithData_handingOver(
      text, 0, {"files"},
      [&](std::string_view, Value&& row) {
        // Results are gathered into one flag and checked once after the read, instead of running
        // expectations for 100,000 rows. Comparing n with next catches a row that is lost,
        // repeated or out of place.
        inOrder = inOrder && row["n"].integerValue() == next && row["pad"].string().size() == 40;
        ++next;
        return true;
      },
      nullptr, true);
  ASSERT_TRUE(rest);
  EXPECT_EQ(next, kRows);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ((*rest)["end"].integerValue(), 1);
  // No NUL was ever put into the text, so finding one in the middle shows that the memory was
  // really given back.
  EXPECT_EQ(text[text.size() / 2], '\0') << "the pages read are still the text's";
  // These 12 bytes are the closing bracket and the "end" member; the tail must still read as it
  // was built.
  EXPECT_EQ(text.substr(text.size() - 12), "], \"end\": 1}");
}

TEST(JSONRead, TopLevelMembersComeInTheTextsOrderWithTheirKinds) {
  using T = Value::Type;
  using Members = std::vector<std::pair<std::string, T>>;
  auto members = JSONSerialization::topLevelMembers(
      R"({"files": [], "n": 1.5, "x": {"dirs": [1]}, "files": null, "s": "t", "b": true, "dirs": [[]]})");
  ASSERT_TRUE(members);
  // Members are listed as they occur, so "files" appears twice with different kinds, while the
  // "dirs" nested under "x" is left out. The kind for any number is Integer, even for 1.5.
  EXPECT_EQ(*members, (Members{{"files", T::Array}, {"n", T::Integer}, {"x", T::Dictionary}, {"files", T::Null},
                               {"s", T::String}, {"b", T::Boolean}, {"dirs", T::Array}}));
  // An empty object gives an empty list, which is different from the empty optional a bad text
  // gives.
  EXPECT_EQ(JSONSerialization::topLevelMembers("{}"), Members{});
  // Members are not returned for the good part of a bad text: a fault inside a nested value, or
  // after the closing brace, fails the whole call.
  for (const char* bad : {"[]", "12", "", R"({"a": [1})", R"({"a": 1} x)", R"({"a": 1e400})"})
    EXPECT_FALSE(JSONSerialization::topLevelMembers(bad)) << bad;
  EXPECT_TRUE(JSONSerialization::topLevelMembers(R"({"a": 1e400})", ns::JSONReadingAllowingOutOfRangeNumbers));
}

// The checks that read a text without building it (whether it is JSON, its
// top-level members) answer for every text as the reader itself reads it:
// texts made at random and then spoiled at a random byte (cut, a byte put
// in, changed or dropped), with and without the reading options.
TEST(JSONRead, TheChecksReadEveryTextAsTheReaderDoes) {
  using T = Value::Type;
  // The fixed seed lets a failing text come up again on the next run. Adding, removing or moving a
  // call to pick changes the texts that follow and so the counts checked at the end.
  std::mt19937 random(20260101);
  // n must not be zero, since it is the divisor; spoil checks for an empty text before it picks a
  // position.
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::vector<std::string> names = {"dirs", "files", "a", "di\\u0072s", "\\u00e9", "\\ud83d\\ude00", ""};
  const std::vector<std::string> strings = {"x", "a b", "\\n\\t\\\"\\\\\\/", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
                                            "\\u0041\\ud83d\\ude00", "1e400 null", "",
                                            // Each of these spoils its text.
                                            "\\udc00", "\\ud83d", "\\ud83d\\u0041", "\\u00", "\\q", "\x01",
                                            "\xED\xA0\x80", "\xC0\xAF"};
  const std::vector<std::string> numbers = {"0", "-0", "12", "-7", "1.5", "-0.25e-3", "1E+2", "1e400", "-2e999",
                                            "1e-400", "18446744073709551616", "-9223372036854775809",
                                            std::string(320, '9'), "0.5e309"};
  const std::vector<std::string> spaces = {"", " ", "\n", "\t", "\r\n  "};
  // A std::function rather than auto, because the lambda calls itself by name.
  std::function<std::string(int)> make = [&](int depth) -> std::string {
    const std::string space = spaces[pick(spaces.size())];
    // From depth 4 on the choice is limited to the first four cases, which do not recurse; this is
    // what ends the nesting.
    switch (depth >= 4 ? pick(4) : pick(6)) {
      case 0:
        return numbers[pick(numbers.size())];
      case 1:
        return "\"" + strings[pick(strings.size())] + "\"";
      case 2:
        return std::vector<std::string>{"true", "false", "null"}[pick(3)];
      case 3:
        return "[]";
      case 4: {
        std::string out = "[" + space;
        // The count is drawn once in the initialiser, giving 0 to 3 elements. Drawing it in the
        // condition would pick a new bound on each turn.
        for (std::size_t i = 0, n = pick(4); i < n; ++i) out += (i ? "," + space : "") + make(depth + 1);
        return out + space + "]";
      }
      default: {
        std::string out = "{" + space;
        for (std::size_t i = 0, n = pick(5); i < n; ++i)
          out += (i ? "," : "") + space + "\"" + names[pick(names.size())] + "\"" + space + ":" + make(depth + 1);
        return out + space + "}";
      }
    }
  };
  // The explicit length is needed because the first character is a NUL, where the plain
  // constructor would stop and leave an empty string.
  const std::string tricky = std::string("\0\"\\,:]}[{ \x1F\xFF\xC3\xED\xEF.e-0un", 21);
  const auto spoil = [&](std::string text) {
    const std::size_t at = text.empty() ? 0 : pick(text.size());
    // Six of the seven outcomes try to alter the text and the last returns it as it is. An altered
    // text may still be valid, for instance with a whole UTF-8 mark in front, so nothing here
    // assumes that it fails.
    switch (pick(7)) {
      case 0:
        return text.substr(0, at);
      case 1:
        return text.insert(at, 1, tricky[pick(tricky.size())]);
      case 2:
        if (!text.empty()) text[at] = tricky[pick(tricky.size())];
        return text;
      case 3:
        return text.empty() ? text : text.erase(at, 1);
      case 4:
        return std::vector<std::string>{"\xEF\xBB\xBF", "\xEF\xBB", "\xEF"}[pick(3)] + text;
      case 5:
        return text + std::string(" \0 x", 4);
      default:
        return text;
    }
  };
  // How a member's value reads, as the checks give kinds: every number an
  // integer, one too large (read as infinite) the null that stood for it.
  const auto kindOf = [](const Value& v) {
    // A number beyond the signed 64-bit range but within a double's, such as 18446744073709551616,
    // reads as a finite real and still counts as Integer here.
    if (v.isReal()) return std::isinf(v.doubleValue()) ? T::Null : T::Integer;
    return v.type();
  };
  std::size_t readable = 0, objects = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text = round % 3 == 0   ? make(0)
                       : round % 3 == 1 ? "{\"dirs\":" + make(2) + ", \"files\": " + make(2) + "}"
                                        : "[" + make(1) + "]";
    // One round in four stays unspoiled. As the shape goes by threes and the spoiling by fours,
    // all three shapes occur both whole and spoiled.
    if (round % 4 != 0) text = spoil(std::move(text));
    for (unsigned options : {0u, unsigned(ns::JSONReadingReplacingIllFormedUTF8),
                             unsigned(ns::JSONReadingAllowingOutOfRangeNumbers),
                             unsigned(ns::JSONReadingReplacingIllFormedUTF8 | ns::JSONReadingAllowingOutOfRangeNumbers)}) {
      SCOPED_TRACE(testing::Message() << "options " << options << ": " << testing::PrintToString(text));
      const auto read = parse(text, options);
      readable += read.has_value();
      // The two can be compared directly because none of these option sets allows fragments: parse
      // then succeeds for containers alone.
      EXPECT_EQ(JSONSerialization::isJSONContainerText(text, options), read.has_value());
      EXPECT_EQ(JSONSerialization::isJSONContainerText(text, options, true), read && read->isDictionary());
      const auto members = JSONSerialization::topLevelMembers(text, options);
      ASSERT_EQ(members.has_value(), read && read->isDictionary());
      // Skips readable arrays as well as unreadable texts, as neither has members to compare.
      if (!members) continue;
      ++objects;
      // Each name's last kind is that of the value the reader kept for it.
      std::map<std::string, T> last;
      // Later entries overwrite earlier ones, matching the reader, which keeps the last value of a
      // repeated name. The equal sizes below then show that neither side knows a name the other
      // lacks.
      for (const auto& [name, kind] : *members) last[name] = kind;
      const ns::Dictionary& dictionary = read->dictionary();
      EXPECT_EQ(last.size(), dictionary.size());
      for (const auto& [name, kind] : last) EXPECT_EQ(kind, kindOf(dictionary.get(name))) << name;
    }
  }
  // Enough of both kinds to mean something.
  // Enough of each outcome to mean something (5,718 and 2,571 as made).
  EXPECT_GT(readable, 4000u);
  // 4,000 rounds under four option sets make 16,000 reads, so the bounds ask for between a quarter
  // and three quarters of them to succeed.
  EXPECT_LT(readable, 12000u);
  EXPECT_GT(objects, 2000u);
  // The limit counts arrays and objects together: 511 brackets and the inner object make 512
  // levels, which pass, and one more bracket makes 513, which do not.
  const std::string deepest = std::string(511, '[') + "{}" + std::string(511, ']');
  const std::string tooDeep = "[" + deepest + "]";
  EXPECT_TRUE(parse(deepest));
  EXPECT_TRUE(JSONSerialization::isJSONContainerText(deepest));
  EXPECT_FALSE(parse(tooDeep));
  EXPECT_FALSE(JSONSerialization::isJSONContainerText(tooDeep));
  // The outer object is a level as well, so 511 arrays inside it reach 512 and the 512 arrays of
  // the next line go over.
  EXPECT_TRUE(JSONSerialization::topLevelMembers("{\"a\":" + std::string(511, '[') + std::string(511, ']') + "}"));
  EXPECT_FALSE(JSONSerialization::topLevelMembers("{\"a\":" + std::string(512, '[') + std::string(512, ']') + "}"));
}

// A listing cut at every byte, or with any one byte dropped: the checks
// answer as the reader does for each text, the whole listing among them.
TEST(JSONRead, TheChecksReadAListingCutAtEveryByteAsTheReaderDoes) {
  const std::string listing =
      "\xEF\xBB\xBF{\"dirs\": [{\"docid\": \"gns://A/B\", \"name\": \"\\u4e2d\xE6\x96\x87\\ud83d\\ude00\", "
      "\"size\": -0.5e3}], \"fi\\u006ces\" :[ {\"docid\":\"gns://A/C\",\"rev\":18446744073709551616,"
      "\"attr\":null,\"ok\":true}, 1e400 ] , \"n\":0}";
  const unsigned options = ns::JSONReadingReplacingIllFormedUTF8 | ns::JSONReadingAllowingOutOfRangeNumbers;
  ASSERT_TRUE(parse(listing, options));
  ASSERT_TRUE(JSONSerialization::topLevelMembers(listing, options));
  std::size_t read = 0;
  // n goes up to the size itself. There the prefix is the full listing and no byte is left to
  // drop, so both texts of that round are the whole listing.
  for (std::size_t n = 0; n <= listing.size(); ++n) {
    for (const std::string& text : {listing.substr(0, n), n < listing.size() ? std::string(listing).erase(n, 1) : listing}) {
      SCOPED_TRACE(testing::PrintToString(text));
      const auto whole = parse(text, options);
      read += whole.has_value();
      EXPECT_EQ(JSONSerialization::isJSONContainerText(text, options), whole.has_value());
      EXPECT_EQ(JSONSerialization::topLevelMembers(text, options).has_value(), whole && whole->isDictionary());
    }
  }
  EXPECT_GT(read, 1u);
}

// Holds the cases where the writer has a choice to make: characters to escape, a whole real, empty
// containers, and an upper-case key that sorts before the lower-case ones.
Value sample() {
  // Inserted out of order on purpose.
  return Value(ns::Dictionary{
      {"name", "a/b \"q\" \\ \u4E2D"},
      {"count", 3},
      {"ratio", 0.1},
      {"whole", 2.0},
      {"flag", true},
      {"none", Value::null()},
      {"list", ns::Array{Value(1), Value(-2.5), Value(false)}},
      {"empty", ns::Dictionary{}},
      {"nothing", ns::Array{}},
      {"ctrl", "\b\f\n\r\t\x01\x1f"},
      {"Zcap", 1},
  });
}

TEST(JSONWrite, CompactOutputIsSortedAndEscaped) {
  EXPECT_EQ(write(sample()),
            R"({"Zcap":1,"count":3,"ctrl":"\b\f\n\r\t\u0001\u001f","empty":{},"flag":true,)"
            R"("list":[1,-2.5,false],"name":"a\/b \"q\" \\ )"
            "\u4E2D"
            R"(","none":null,"nothing":[],"ratio":0.1,"whole":2})");
}

TEST(JSONWrite, PrettyOutputMatchesThePlatformLayout) {
  EXPECT_EQ(write(sample(), ns::JSONWritingPrettyPrinted),
            "{\n"
            "  \"Zcap\" : 1,\n"
            "  \"count\" : 3,\n"
            "  \"ctrl\" : \"\\b\\f\\n\\r\\t\\u0001\\u001f\",\n"
            "  \"empty\" : {},\n"
            "  \"flag\" : true,\n"
            "  \"list\" : [\n"
            "    1,\n"
            "    -2.5,\n"
            "    false\n"
            "  ],\n"
            "  \"name\" : \"a\\/b \\\"q\\\" \\\\ \u4E2D\",\n"
            "  \"none\" : null,\n"
            "  \"nothing\" : [],\n"
            "  \"ratio\" : 0.1,\n"
            "  \"whole\" : 2\n"
            "}");
  // Empty containers stay on one line in the pretty layout too, at the top level as well as
  // inside.
  EXPECT_EQ(write(Value(ns::Array{}), ns::JSONWritingPrettyPrinted), "[]");
  EXPECT_EQ(write(Value(ns::Array{Value(ns::Dictionary{{"b", 1}, {"a", ns::Array{Value(1)}}})}),
                  ns::JSONWritingPrettyPrinted),
            "[\n  {\n    \"a\" : [\n      1\n    ],\n    \"b\" : 1\n  }\n]");
}

TEST(JSONWrite, SameValueSameBytesWhateverTheInsertionOrder) {
  Value a(ns::Dictionary{{"b", 1}, {"a", ns::Dictionary{{"y", 1}, {"x", 2}}}, {"\u00E9", 0}, {"e", 0}});
  Value b(ns::Dictionary{{"e", 0}, {"\u00E9", 0}, {"a", ns::Dictionary{{"x", 2}, {"y", 1}}}, {"b", 1}});
  // The pairs are shuffled in the nested dictionary as well, so sorting has to reach below the top
  // level, in both layouts.
  for (unsigned options : {0u, static_cast<unsigned>(ns::JSONWritingPrettyPrinted)}) {
    EXPECT_EQ(write(a, options), write(b, options));
  }
  // Byte order: "e" (0x65) before "é" (0xC3 0xA9).
  EXPECT_EQ(write(a), "{\"a\":{\"x\":2,\"y\":1},\"b\":1,\"e\":0,\"\u00E9\":0}");
}

TEST(JSONWrite, RealsInShortestRoundTripForm) {
  for (double d : {0.1, 1.0 / 3, -0.5, 1e21, 123456789.125, 5e-324}) {
    std::string text = write(Value(ns::Array{Value(d)}));
    auto back = parse(text);
    ASSERT_TRUE(back) << text;
    // Compared exactly, not within a tolerance: 1.0 / 3 and 5e-324, the smallest positive double,
    // lose their value if even one needed digit is left out.
    EXPECT_EQ((*back)[0].doubleValue(), d) << text;
  }
  EXPECT_EQ(write(Value(ns::Array{Value(0.1), Value(100.0), Value(-0.25)})), "[0.1,100,-0.25]");
}

TEST(JSONWrite, UnwritableValuesFailWithoutPartialOutput) {
  // Value() is nil and has no JSON form, unlike Value::null(), which is written as null.
  ns::Array withNil{Value(1), Value()};
  // In "ok\xC3(" the byte C3 opens a two-byte sequence, but "(" can't continue it. Keys are held
  // to the same rule as texts.
  const std::vector<std::pair<const char*, Value>> bad = {
      {"nil in an array", Value(withNil)},
      {"data", Value(ns::Dictionary{{"ok", 1}, {"bytes", ns::Data{1, 2}}})},
      {"date", Value(ns::Array{Value(ns::Date::dateWithTimeIntervalSince1970(0))})},
      {"not a number", Value(ns::Array{Value(std::nan(""))})},
      {"infinity", Value(ns::Array{Value(std::numeric_limits<double>::infinity())})},
      {"text that is not UTF-8", Value(ns::Array{Value(std::string("ok\xC3("))})},
      {"key that is not UTF-8", Value(ns::Dictionary{{std::string("\xFF"), 1}})},
      {"top-level text", Value("fragment")},
      {"top-level nil", Value()},
  };
  for (const auto& [what, v] : bad) {
    SCOPED_TRACE(what);
    ns::ErrorPtr error;
    EXPECT_FALSE(JSONSerialization::dataWithJSONObject_options_error(v, ns::JSONWritingPrettyPrinted, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), ns::NSCocoaErrorDomain);
    // The validity test must agree with the writer, so that callers can ask before they write.
    EXPECT_FALSE(JSONSerialization::isValidJSONObject(v));
  }
  EXPECT_EQ(write(Value("fragment"), ns::JSONWritingFragmentsAllowed), "\"fragment\"");
  EXPECT_EQ(write(Value::null(), ns::JSONWritingFragmentsAllowed), "null");
}

TEST(JSON, WrittenTextReadsBackToTheSameValue) {
  Value v = sample();
  for (unsigned options : {0u, static_cast<unsigned>(ns::JSONWritingPrettyPrinted)}) {
    auto bytes = JSONSerialization::dataWithJSONObject_options_error(v, options);
    ASSERT_TRUE(bytes);
    auto back = JSONSerialization::JSONObjectWithData_options_error(*bytes);
    ASSERT_TRUE(back);
    // Equality looks past key order and number kind: the writer sorts the keys, and "whole" goes
    // out as 2 and returns as an integer where the sample has the real 2.0. The kinds of "flag"
    // and "none" are therefore checked separately.
    EXPECT_EQ(*back, v);
    EXPECT_TRUE((*back)["flag"].isBool());
    EXPECT_TRUE((*back)["none"].isNull());
  }
}

}  // namespace
