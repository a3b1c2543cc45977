// The old sign-in screens' theme colour text: each form of "KAppMainColor"
// read by colorFromHexText, the one parser the other names share.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/helpers/ScreenPicturesAndColours.h"

namespace {

struct ColourCase {
  const char* text;
  std::optional<ui::Color> colour;
};

TEST(ThemeColourText, EachTextFormReadsAsTheScreensExpect) {
  const ColourCase cases[] = {
      {"DD3333", ui::Color(221 / 255.0, 51 / 255.0, 51 / 255.0, 1)},
      {"0x00ff00", ui::Color(0, 1, 0, 1)},
      // The number sign is no hexadecimal digit.
      {"#00ff00", std::nullopt},
      {"FF0000-0.5", ui::Color(1, 0, 0, 0.5)},
      {"FF0000-x", ui::Color(1, 0, 0, 0)},
      // Four parts: the alpha is a whole number, not divided.
      {"255-128-0-1", ui::Color(1, 128 / 255.0, 0, 1)},
      {"255-128-0-0.5", ui::Color(1, 128 / 255.0, 0, 0)},
      // The length counts the whole text.
      {"FFF", std::nullopt},
      {"FFF-1", std::nullopt},
      {"10-20-30", std::nullopt},
      {"GGGGGG", std::nullopt},
      // Past 32 bits the value is all ones.
      {"123456789", ui::Color(1, 1, 1, 1)},
      {"", std::nullopt},
  };
  for (const ColourCase& c : cases) {
    EXPECT_EQ(colorFromHexText(std::string(c.text)), c.colour) << '"' << c.text << '"';
  }
  EXPECT_EQ(colorFromHexText(std::nullopt), std::nullopt);
}

}  // namespace
