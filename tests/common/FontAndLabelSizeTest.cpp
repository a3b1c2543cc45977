// The system-font swap and the label size helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/helpers/UIFont+ChangeName.h"
#include "common/helpers/UILabel+Size.h"
#include "platform/uikit/Label.h"
#include "tests/common/PackageFixture.h"

namespace {

class FontSwap : public PackageFixture {};

TEST_F(FontSwap, ThePackagesFacesWhenItHoldsThemElseThePlatformsFonts) {
  // Before the swap the platform answers with its own fonts.
  EXPECT_EQ(ui::Font::systemFontOfSize(17)->fontName(), ui::Font::kSystemFontName);
  installChangeNameFontSwap();
  installChangeNameFontSwap();  // a second install changes nothing

  // The package lacks the faces: the platform's fonts of that size.
  struct Case {
    ui::FontPtr font;
    const char* name;
    bool bold;
  } without[] = {
      {Corvane_ChangeNameFontOfSize(17), ui::Font::kSystemFontName, false},
      {Corvane_ChangeNameBoldFontOfSize(17), ui::Font::kBoldSystemFontName, true},
      {ui::Font::systemFontOfSize(17), ui::Font::kSystemFontName, false},
      {ui::Font::boldSystemFontOfSize(17), ui::Font::kBoldSystemFontName, true},
  };
  for (const auto& c : without) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.font);
    EXPECT_EQ(c.font->fontName(), c.name);
    EXPECT_EQ(c.font->pointSize(), 17);
    EXPECT_EQ(c.font->isBold(), c.bold);
  }

  // A package that holds them: every system-font request gets them, labels included.
  ns::Bundle::setMainBundlePath("");
  corvane::test::TempDir package;
  ASSERT_TRUE(ns::File::writeAtomically(package.file("SourceHanSansCN-Regular.otf"), std::string_view("font")));
  ASSERT_TRUE(ns::File::writeAtomically(package.file("SourceHanSansCN-Bold.otf"), std::string_view("font")));
  ns::Bundle::setMainBundlePath(package.path());
  Case with[] = {
      {Corvane_ChangeNameFontOfSize(17), "SourceHanSansCN-Regular", false},
      {Corvane_ChangeNameBoldFontOfSize(13), "SourceHanSansCN-Bold", true},
      {ui::Font::systemFontOfSize(17), "SourceHanSansCN-Regular", false},
      {ui::Font::boldSystemFontOfSize(17), "SourceHanSansCN-Bold", true},
      {ui::Label::create()->font(), "SourceHanSansCN-Regular", false},
  };
  for (const auto& c : with) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.font);
    EXPECT_EQ(c.font->fontName(), c.name);
    EXPECT_EQ(c.font->isBold(), c.bold);
  }
  EXPECT_EQ(Corvane_ChangeNameBoldFontOfSize(13)->pointSize(), 13);
}

TEST(LabelSize, WholePointSizesOfOneOrManyLines) {
  auto font = ui::Font::platformSystemFontOfSize(15);
  std::string text = "一个较长的文件名需要折成好几行才能完整显示出来";
  double oneLine = getHeightByWidth_title_font(1000, text, font);
  double wrapped = getHeightByWidth_title_font(80, text, font);
  EXPECT_EQ(oneLine, std::ceil(oneLine));
  EXPECT_EQ(wrapped, std::ceil(wrapped));
  EXPECT_GE(wrapped, 3 * oneLine - 3);  // several lines
  double width = getWidthWithTitle_font(text, font);
  EXPECT_EQ(width, std::ceil(width));
  EXPECT_GT(width, 200);
  // The unrounded width of the same text, and more for a larger size.
  double exact = getWidthWithText_height_font("abc", 20, 15);
  EXPECT_GT(exact, 0);
  EXPECT_LE(std::ceil(exact), getWidthWithTitle_font("abc", ui::Font::systemFontOfSize(15)));
  EXPECT_GT(getWidthWithText_height_font("abc", 20, 30), exact);
  EXPECT_EQ(getWidthWithTitle_font("", font), 0);
}

}  // namespace
