#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>

#include "platform/foundation/Base64.h"
#include "platform/foundation/UUID.h"

namespace {

ns::Data dataOf(const std::string& s) { return ns::Data(s.begin(), s.end()); }

TEST(Base64, RFC4648Vectors) {
  struct Case {
    std::string plain, encoded;
  } cases[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ns::base64EncodedString(dataOf(c.plain)), c.encoded);
    EXPECT_EQ(ns::base64DecodedData(c.encoded), dataOf(c.plain)) << c.encoded;
    EXPECT_EQ(ns::base64DecodedData(c.encoded, ns::Base64DecodingIgnoreUnknownCharacters), dataOf(c.plain));
  }
}

TEST(Base64, EveryByteValueRoundTrips) {
  ns::Data all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(255 - i));
  std::string text = ns::base64EncodedString(all);
  EXPECT_EQ(text.size(), 344u);
  EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  EXPECT_EQ(ns::base64DecodedData(text), all);
}

TEST(Base64, LineOptions) {
  ns::Data hundred(100, 0xA5);  // 136 characters
  std::string plain = ns::base64EncodedString(hundred);
  ASSERT_EQ(plain.size(), 136u);
  struct Case {
    unsigned options;
    std::string expected;
  } cases[] = {
      {0, plain},
      {ns::Base64EncodingEndLineWithLineFeed, plain},  // no line length: no breaks
      {ns::Base64Encoding64CharacterLineLength,
       plain.substr(0, 64) + "\r\n" + plain.substr(64, 64) + "\r\n" + plain.substr(128)},
      {ns::Base64Encoding64CharacterLineLength | ns::Base64EncodingEndLineWithLineFeed,
       plain.substr(0, 64) + "\n" + plain.substr(64, 64) + "\n" + plain.substr(128)},
      {ns::Base64Encoding64CharacterLineLength | ns::Base64EncodingEndLineWithCarriageReturn,
       plain.substr(0, 64) + "\r" + plain.substr(64, 64) + "\r" + plain.substr(128)},
      {ns::Base64Encoding64CharacterLineLength | ns::Base64EncodingEndLineWithCarriageReturn |
           ns::Base64EncodingEndLineWithLineFeed,
       plain.substr(0, 64) + "\r\n" + plain.substr(64, 64) + "\r\n" + plain.substr(128)},
      {ns::Base64Encoding76CharacterLineLength, plain.substr(0, 76) + "\r\n" + plain.substr(76)},
  };
  for (const auto& c : cases) {
    std::string text = ns::base64EncodedString(hundred, c.options);
    EXPECT_EQ(text, c.expected) << c.options;
    EXPECT_EQ(ns::base64DecodedData(text, ns::Base64DecodingIgnoreUnknownCharacters), hundred);
  }
  // Exactly one line needs no break at all.
  EXPECT_EQ(ns::base64EncodedString(ns::Data(48, 1), ns::Base64Encoding64CharacterLineLength).size(), 64u);
  // A 128-byte cipher is one line of 172 characters.
  EXPECT_EQ(ns::base64EncodedString(ns::Data(128, 7), ns::Base64EncodingEndLineWithLineFeed).size(), 172u);
}

TEST(Base64, StrictAndLenientDecoding) {
  const unsigned lenient = ns::Base64DecodingIgnoreUnknownCharacters;
  struct Case {
    std::string text;
    std::optional<std::string> strict, ignoring;
  } cases[] = {
      {"Zm9vYmFy", "foobar", "foobar"},
      {"Zm9v\r\nYmFy", std::nullopt, "foobar"},
      {"Zm9v YmFy", std::nullopt, "foobar"},
      {"!!Zm9v??", std::nullopt, "foo"},
      {"Zm9vYg", std::nullopt, "foob"},  // padding left off
      {"Zm=9v", std::nullopt, std::nullopt},
      {"Z", std::nullopt, std::nullopt},
      {"Zm9vYg===", std::nullopt, std::nullopt},
      {"Zm9vY===", std::nullopt, std::nullopt},
      {"=", std::nullopt, std::nullopt},
      {"Zm9v-_", std::nullopt, "foo"},  // the URL-safe alphabet is not this one
  };
  for (const auto& c : cases) {
    auto asText = [](const std::optional<ns::Data>& d) -> std::optional<std::string> {
      if (!d) return std::nullopt;
      return std::string(d->begin(), d->end());
    };
    EXPECT_EQ(asText(ns::base64DecodedData(c.text)), c.strict) << c.text;
    EXPECT_EQ(asText(ns::base64DecodedData(c.text, lenient)), c.ignoring) << c.text;
  }
}

TEST(UUID, RandomVersionFourInUpperCaseGroups) {
  const std::regex format("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    ns::UUID id;
    std::string text = id.UUIDString();
    EXPECT_TRUE(std::regex_match(text, format)) << text;
    EXPECT_EQ((id.bytes()[6] >> 4), 4);
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 200u);
  ns::UUID a;
  ns::UUID b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.UUIDString(), b.UUIDString());
}

}  // namespace
