// The watermark overlay's block layout, on texts of known sizes: which lines
// a block holds, its size, and where the blocks go.
#include <gtest/gtest.h>

#include <map>

#include "common/metadata/WaterMarkBlocks.h"

namespace {

using watermark::layoutBlocks;
using watermark::MarkTexts;

ns::Dictionary mark(bool enabled, std::int64_t layout = 0) {
  return ns::Dictionary{{"enabled", enabled}, {"fontSize", 10}, {"color", "#112233"}, {"transparency", 30},
                        {"layout", layout}};
}

// Each text's size, by text; the sizes asked are written down.
struct Sizes {
  std::map<std::string, ui::Size> of;
  std::vector<double> fontSizes;
  watermark::MeasureText measure() {
    return [this](const std::string& text, double fontSize) {
      fontSizes.push_back(fontSize);
      auto it = of.find(text);
      return it == of.end() ? ui::Size{0, 20} : it->second;
    };
  }
};

const MarkTexts kTexts{"Alice Name", "alice", std::string("2025/12/17 12:00:00")};

TEST(WaterMarkBlocks, EveryMarkOffGivesOneEmptyCentredBlock) {
  Sizes sizes;
  auto layout = layoutBlocks(ns::Dictionary{{"user", mark(false, 1)}, {"date", mark(false, 1)}, {"text", mark(false, 1)}},
                             kTexts, {375, 600}, sizes.measure());
  EXPECT_EQ(layout.layout, 0);
  EXPECT_EQ(layout.blockSize, (ui::Size{10, 0}));
  ASSERT_EQ(layout.origins.size(), 1u);
  EXPECT_EQ(layout.origins[0], (ui::Point{182.5, 300}));
  EXPECT_TRUE(layout.lines.empty());
  EXPECT_TRUE(sizes.fontSizes.empty());
}

TEST(WaterMarkBlocks, LinesStackTextNameAccountDateAndEmptyOnesTakeOnlyTheirPadding) {
  Sizes sizes{{{"Alice Name", {120, 20}}, {"alice", {50, 20}}, {"2025/12/17 12:00:00", {140, 18}}, {"", {0, 20}}}, {}};
  ns::Dictionary text = mark(true);
  text.set("content", "");
  auto layout = layoutBlocks(ns::Dictionary{{"date", mark(true)}, {"text", text}, {"user", mark(true)}}, kTexts,
                             {375, 600}, sizes.measure());
  // The empty text draws nothing but counts 20 + 10.
  EXPECT_EQ(layout.blockSize, (ui::Size{150, 30 + 30 + 30 + 28}));
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_EQ(layout.lines[0].text, "Alice Name");
  EXPECT_EQ(layout.lines[0].frame, ui::RectMake(0, 0, 150, 30));
  EXPECT_EQ(layout.lines[1].text, "alice");
  EXPECT_EQ(layout.lines[1].frame, ui::RectMake(0, 30, 150, 30));
  EXPECT_EQ(layout.lines[2].mark, "date");
  EXPECT_EQ(layout.lines[2].frame, ui::RectMake(0, 60, 150, 28));
}

TEST(WaterMarkBlocks, ADateMarkWithoutAServerTimeAddsItsPaddingAlone) {
  Sizes sizes{{{"alice", {50, 20}}, {"Alice Name", {60, 20}}}, {}};
  auto layout = layoutBlocks(ns::Dictionary{{"user", mark(true)}, {"date", mark(true)}},
                             MarkTexts{"Alice Name", "alice", std::nullopt}, {375, 600}, sizes.measure());
  EXPECT_EQ(layout.blockSize, (ui::Size{70, 30 + 30 + 10}));
  EXPECT_EQ(layout.lines.size(), 2u);
}

TEST(WaterMarkBlocks, AMarksLinesTakeItsSizeColourAndOpacity) {
  struct Case {
    const char* name;
    ns::Dictionary mark;
    double fontSize;
    double alpha;
  } cases[] = {
      {"fontSize over fontsize", ns::Dictionary{{"enabled", true}, {"fontSize", 20}, {"fontsize", 12}, {"transparency", 30}}, 20, 0.3},
      {"fontsize alone", ns::Dictionary{{"enabled", true}, {"fontsize", 12}, {"transparency", 100}}, 12, 1},
      {"a fraction of transparency is cut", ns::Dictionary{{"enabled", true}, {"fontSize", 14}, {"transparency", 30.9}}, 14, 0.3},
      {"neither size nor transparency", ns::Dictionary{{"enabled", true}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ns::Dictionary text = c.mark;
    text.set("content", "机密");
    text.set("color", "#abcdef");
    Sizes sizes{{{"机密", {40, 20}}}, {}};
    auto layout = layoutBlocks(ns::Dictionary{{"text", text}}, kTexts, {375, 600}, sizes.measure());
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].fontSize, c.fontSize);
    EXPECT_EQ(sizes.fontSizes, std::vector<double>{c.fontSize});
    EXPECT_DOUBLE_EQ(layout.lines[0].alpha, c.alpha);
    EXPECT_EQ(layout.lines[0].color, "#abcdef");
  }
}

TEST(WaterMarkBlocks, TheLastEnabledMarkOfUserDateTextChoosesTheLayout) {
  Sizes sizes;
  // Whatever order the configuration holds them in.
  auto one = layoutBlocks(ns::Dictionary{{"text", mark(true, 1)}, {"date", mark(true, 0)}, {"user", mark(true, 2)}},
                          kTexts, {375, 600}, sizes.measure());
  EXPECT_EQ(one.layout, 1);
  auto two = layoutBlocks(ns::Dictionary{{"text", mark(false, 1)}, {"user", mark(true, 2)}}, kTexts, {375, 600},
                          sizes.measure());
  EXPECT_EQ(two.layout, 2);
  EXPECT_TRUE(two.origins.empty());
}

TEST(WaterMarkBlocks, TheGridOfTheWorkedExample) {
  // One text line 190 x 50 gives a block of 200 x 60.
  ns::Dictionary text = mark(true, 1);
  text.set("content", "W");
  Sizes sizes{{{"W", {190, 50}}}, {}};
  auto layout = layoutBlocks(ns::Dictionary{{"text", text}}, kTexts, {375, 600}, sizes.measure());
  ASSERT_EQ(layout.blockSize, (ui::Size{200, 60}));
  ASSERT_EQ(layout.origins.size(), 12u);
  auto near = [](ui::Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 0.01);
    EXPECT_NEAR(p.y, y, 0.01);
  };
  near(layout.origins[0], 41.6, 70.98);
  near(layout.origins[1], 41.6, 272.94);
  near(layout.origins[6], 324.8, 70.98);
  near(layout.origins[11], 324.8, 70.98 + 5 * 201.96);
}

}  // namespace
