// File-name parts, weighted path length, URL escapes, duration texts and
// colours from hexadecimal text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/helpers/NSDate+TimeInterval.h"
#include "common/helpers/NSMutableDictionary+KeyChanging.h"
#include "common/helpers/NSString+FileString.h"
#include "common/helpers/NSString+KivelaLength.h"
#include "common/helpers/NSString+URLEncode.h"
#include "common/helpers/UIColor+ColorChange.h"
#include "platform/foundation/Clock.h"

namespace {

TEST(FileString, ExtensionAndMainName) {
  struct Case {
    const char* text;
    std::optional<std::string> extension;
    std::string main;
  } cases[] = {
      {"report.final.docx", "docx", "report.final"},
      {"a.b.c", "c", "a.b"},
      {".profile", "profile", ""},
      {"name.", "", "name"},
      {"README", std::nullopt, "README"},
      {"", std::nullopt, ""},
      {"Photo.JPG", "JPG", "Photo"},
      {"http://h/x/文件.PDF", "PDF", "http://h/x/文件"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(extensionName(c.text), c.extension);
    EXPECT_EQ(mainName(c.text), c.main);
  }
}

TEST(KivelaLength, CommonIdeographsWeighThreeEverythingElseOnePerUnit) {
  struct Case {
    const char* text;
    std::uint64_t weight;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"文件", 6},
      {"文a1", 5},
      {"\u4E00\u9FA5", 6},       // both ends of the range
      {"\u9FA6", 1},             // just past it
      {"\u4DFF", 1},             // just before it
      {"\U00020000", 2},         // a supplementary ideograph: two units
      {"é/ü", 3},                // other scripts and punctuation
      {"/Documents/报告.txt", 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(charactorNumberForChineseSpecial(c.text), c.weight);
    EXPECT_EQ(charactorNumber(c.text), c.weight);
  }
  // For Latin text and common ideographs the weight is the UTF-8 length.
  EXPECT_EQ(charactorNumber("/Documents/报告.txt"), std::string("/Documents/报告.txt").size());
}

TEST(KivelaLength, BytesInAnEncoding) {
  EXPECT_EQ(charactorNumberWithEncoding("文a", ns::Encoding::UTF8), 4u);
  EXPECT_EQ(charactorNumberWithEncoding("文a", ns::Encoding::GB18030), 3u);
  // Zero bytes of the UTF-16 form are not counted.
  EXPECT_EQ(charactorNumberWithEncoding("ab", ns::Encoding::UTF16LE), 2u);
  EXPECT_EQ(charactorNumberWithEncoding("文", ns::Encoding::Latin1), 0u);
}

TEST(URLEncode, EscapesEverythingButTheUnreservedSetAndDecodesBack) {
  struct Case {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"!*'\"();:@&=+$,/?%#[] ", "%21%2A%27%22%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20"},
      {"a b&c=d", "a%20b%26c%3Dd"},
      {"文", "%E6%96%87"},
      {"<>{}|\\^`", "%3C%3E%7B%7D%7C%5C%5E%60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(URLEncode(c.text), std::optional<std::string>(c.encoded));
    EXPECT_EQ(URLDecode(c.encoded), std::optional<std::string>(c.text));
  }
  EXPECT_EQ(URLEncodeUsingEncoding("文", ns::Encoding::GB18030), std::optional<std::string>("%CE%C4"));
  EXPECT_EQ(URLDecodeUsingEncoding("%CE%C4.txt", ns::Encoding::GB18030), std::optional<std::string>("文.txt"));
  EXPECT_EQ(URLDecode("a+b%2Bc"), std::optional<std::string>("a+b+c"));  // "+" is not a space
  EXPECT_EQ(URLDecode("%E6%96"), std::nullopt);                           // half a character
  EXPECT_EQ(URLDecode("100%"), std::nullopt);                             // a broken escape
  EXPECT_EQ(URLDecode("%G1"), std::nullopt);
  EXPECT_EQ(URLEncodeUsingEncoding("文", ns::Encoding::Latin1), std::nullopt);
}

TEST(TimeInterval, DurationTexts) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "0:00"},       {59.9, "0:59"},         {60, "1:00"},          {247, "4:07"},
      {3599, "59:59"},   {3600, "1:00:00"},      {3909, "1:05:09"},     {36061, "10:01:01"},
      {86400, "0:00"},   {90000, "1:00:00"},     {86399, "23:59:59"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(timeDescriptionOfTimeInterval(c.seconds), c.text);
  }
  // The same whatever the time of day the span starts at.
  ns::Clock::advance(0.7);
  EXPECT_EQ(timeDescriptionOfTimeInterval(59.9), "0:59");
  EXPECT_EQ(timeDescriptionOfTimeInterval(3600), "1:00:00");
}

TEST(TimeInterval, ComponentsOfASpan) {
  ns::DateComponents c = componetsWithTimeInterval(90061);
  EXPECT_EQ(c.day.value_or(-1), 1);
  EXPECT_EQ(c.hour.value_or(-1), 1);
  EXPECT_EQ(c.minute.value_or(-1), 1);
  EXPECT_EQ(c.second.value_or(-1), 1);
  EXPECT_EQ(c.year.value_or(-1), 0);
  EXPECT_EQ(c.month.value_or(-1), 0);
}

TEST(ColorChange, HexTexts) {
  const ui::Color clear = ui::Color::clearColor();
  const ui::Color orange(1.0f, static_cast<float>(0x88) / 255.0f, 0.0f, 1);
  const ui::Color green(0, 1, 0, 1);
  struct Case {
    const char* text;
    ui::Color color;
  } cases[] = {
      {"#FF8800", orange},
      {" ff8800\n", orange},
      {"0xff8800", orange},
      {"0X#FF8800", orange},   // "0X" first, then "#"
      {"#0XFF8800", clear},    // "#" first: "0X" is not looked for again
      {"", clear},
      {"#FFF", clear},
      {"#F80", clear},
      {"  #00ff00  ", green},
      {"0X00FF00", green},
      {"00FF00FF", clear},     // eight characters
      {"00FF00", green},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(colorWithHexString(c.text), c.color);
  }
  // A pair that does not begin with a hexadecimal digit reads as 0; one
  // that begins with one reads as that digit.
  EXPECT_EQ(colorWithHexString("#GG0000"), ui::Color(0, 0, 0, 1));
  EXPECT_EQ(colorWithHexString("#FG0000"), ui::Color(15.0f / 255.0f, 0, 0, 1));
  // Components are computed in single precision.
  EXPECT_EQ(colorWithHexString("#123456").green(), static_cast<double>(static_cast<float>(0x34) / 255.0f));
}

TEST(KeyChanging, MovesTheValueToTheNewKey) {
  ns::Dictionary d{{"a", 1}, {"b", 2}};
  exchangeKey_withKey(d, "a", "c");
  EXPECT_EQ(d, (ns::Dictionary{{"b", 2}, {"c", 1}}));
  exchangeKey_withKey(d, "b", "c");  // replaces what the new key held
  EXPECT_EQ(d, (ns::Dictionary{{"c", 2}}));
  exchangeKey_withKey(d, "c", "c");
  EXPECT_EQ(d, (ns::Dictionary{{"c", 2}}));
  exchangeKey_withKey(d, "missing", "c");  // nothing to move: nothing changes
  EXPECT_EQ(d, (ns::Dictionary{{"c", 2}}));
}

}  // namespace
