// Text measuring: wrapping, line counts and truncation, checked against the
// widths of the pieces measured on their own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TextEngine.h"
#include "platform/uikit/TextLayout.h"
#include "tests/support/TempDir.h"

namespace ui {
namespace {

// The three UTF-8 bytes of U+2026. Checks on the ends of a text below take three bytes for this
// reason.
const std::string kEllipsis = "\xE2\x80\xA6";

// Sets the font and leaves the other attributes as they are by default, so adding the result to a
// range that has a colour can show that the colour survives.
TextAttributes withFont(FontPtr font) {
  TextAttributes a;
  a.font = std::move(font);
  return a;
}

TextAttributes withColor(Color color) {
  TextAttributes a;
  a.foregroundColor = color;
  return a;
}

// The yardstick of these tests: the expected wraps and cuts are worked out from this width and
// then compared with what TextLayout did.
double widthOf(const std::string& text, const FontPtr& font) { return sizeWithFont(text, font).width; }

// UTF-8 characters of a text (all test texts are one code point per grapheme).
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    // Plain char may be signed, and a byte above 0x7F would then be negative and pass for ASCII in
    // the comparison below.
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: below 0x80 one byte, top bits 110 two, 1110 three, otherwise
    // four. For "中" the lead is 0xE4, and 0xE4 >> 4 is 14, so three bytes are taken. The text must
    // be well-formed UTF-8, as a stray continuation byte would count as a lead of four.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Joins the half-open range [from, to), with the separator between parts but not at the ends. An
// empty range gives an empty string, which the truncation search needs when it keeps nothing; `to`
// must not pass the end of parts.
std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to, const char* sep = "") {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += (i > from ? sep : "") + parts[i];
  return out;
}

TEST(TextLayoutTest, FaceIsTheBundledOneWithItsOwnMetrics) {
  // Ideographs of the CJK face are one em wide; its line is 1.448 em (its
  // ascender 1.16 plus descender 0.288): a different face would not match.
  auto font = Font::systemFontOfSize(15);
  EXPECT_NEAR(widthOf("中", font), 15.0, 1e-6);
  EXPECT_NEAR(widthOf("中文字", font), 45.0, 1e-6);
  EXPECT_NEAR(font->ascender(), 15 * 1.16, 0.01);
  // The descender is negative, as it lies below the baseline: -4.32 at 15 points. Ascender and
  // descender distances then add up to the line height, 17.4 + 4.32 = 21.72, with no extra gap.
  EXPECT_NEAR(font->descender(), -15 * 0.288, 0.01);
  EXPECT_NEAR(font->lineHeight(), 15 * 1.448, 0.01);
  EXPECT_NEAR(sizeWithFont("Hello", font).height, font->lineHeight(), 0.01);
  EXPECT_GT(widthOf("Hello", Font::boldSystemFontOfSize(15)), widthOf("Hello", font));
}

TEST(TextLayoutTest, LatinWrapsAtSpacesAsGreedyLinesOfMeasuredWords) {
  auto font = Font::systemFontOfSize(15);
  const std::vector<std::string> words{"The", "quick", "brown", "fox", "jumps", "over", "the", "lazy",
                                       "dog", "while", "the", "cat", "sleeps", "soundly"};
  const std::string text = join(words, 0, words.size(), " ");
  // The first two widths fit a known phrase with half a point to spare, so rounding can't push out
  // its last word. The other two come from no phrase, so the breaks fall wherever the measuring
  // puts them.
  for (double width : {widthOf("The quick brown", font) + 0.5, widthOf("The quick", font) + 0.5, 150.0, 215.0}) {
    SCOPED_TRACE(width);
    // Greedy: each line takes as many whole words as fit.
    std::vector<std::string> expected;
    std::size_t start = 0;
    while (start < words.size()) {
      // A line takes its first word without measuring it, so the loop moves on even if a word were
      // wider than the line. After that the whole phrase is measured with one more word, which
      // counts the spaces between words too.
      std::size_t end = start + 1;
      while (end < words.size() && widthOf(join(words, start, end + 1, " "), font) <= width) ++end;
      expected.push_back(join(words, start, end, " "));
      start = end;
    }
    TextStyle style;
    style.font = font;
    TextLayout layout(text, style, {width, kTextUnlimited});
    std::vector<std::string> lines = layout.lines();
    // The layout leaves the space it broke at on the end of the line, while the expected phrases
    // have none. The lines are a copy, so trimming them doesn't touch the layout.
    for (auto& line : lines) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(layout.lineCount(), static_cast<int>(expected.size()));
    // Wrapping adds no line breaks to the displayed text and loses no spaces; the breaks show only
    // in lines().
    EXPECT_EQ(layout.displayedText(), text);
    EXPECT_FALSE(layout.isTruncated());
    EXPECT_LE(layout.boundingSize().width, width);
    EXPECT_NEAR(layout.boundingSize().height, expected.size() * font->lineHeight(), 0.05);
    double widest = 0;
    for (const auto& line : expected) widest = std::max(widest, widthOf(line, font));
    // The expected lines carry no trailing space, so this also checks that the space at a break
    // adds nothing to the measured width.
    EXPECT_NEAR(layout.boundingSize().width, widest, 0.01);
    // boundingSize keeps the fraction of a point and sizeThatFits rounds the width up, so a view
    // of that size doesn't come out narrower than its text.
    EXPECT_EQ(layout.sizeThatFits().width, std::ceil(layout.boundingSize().width));
    EXPECT_EQ(boundingRectWithSize(text, {width, kTextUnlimited}, style), layout.boundingSize());
  }
}

TEST(TextLayoutTest, CjkWrapsBetweenCharacters) {
  auto font = Font::systemFontOfSize(17);
  const std::string text = "我们的文档云端存储服务让团队随时随地共享和管理各种文件资料";
  auto chars = characters(text);
  // The text has 29 characters, which none of these counts divides, so the last line is a short
  // one: four per line gives seven full lines and one character, ten gives two full lines and
  // nine.
  for (std::size_t perLine : {4u, 7u, 10u}) {
    SCOPED_TRACE(perLine);
    // At one em per ideograph, four characters at 17 points take 68 of the 68.5 available, and a
    // fifth would need 85.
    double width = widthOf(join(chars, 0, perLine), font) + 0.5;
    TextStyle style;
    style.font = font;
    TextLayout layout(text, style, {width, kTextUnlimited});
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < chars.size(); i += perLine) {
      // The upper end is clamped because the last group runs past the end of the text.
      expected.push_back(join(chars, i, std::min(chars.size(), i + perLine)));
    }
    EXPECT_EQ(layout.lines(), expected);
    EXPECT_EQ(layout.lineCount(), static_cast<int>(expected.size()));
  }
}

TEST(TextLayoutTest, WordLongerThanTheWidthBreaksBetweenCharactersButCharWrapBreaksAnywhere) {
  auto font = Font::systemFontOfSize(15);
  double width = widthOf("abcdefgh", font) + 0.5;
  TextStyle style;
  style.font = font;
  TextLayout word("ab abcdefghijklmnop", style, {width, kTextUnlimited});
  // The long word doesn't fit beside "ab", so it first moves to a line of its own and is split
  // only there, after the eight letters that the width was measured for. The first line keeps its
  // space.
  EXPECT_EQ(word.lines(), (std::vector<std::string>{"ab ", "abcdefgh", "ijklmnop"}));

  style.lineBreakMode = LineBreakMode::ByCharWrapping;
  TextLayout chars("ab abcdefghijklmnop", style, {width, kTextUnlimited});
  // Guards the index below: with no lines at all, lines()[0] would read past the end.
  ASSERT_GE(chars.lineCount(), 1);
  // Character wrapping starts the long word on the first line instead of moving it down. Just its
  // first letter is checked, since how many more fit depends on the widths of the letters.
  EXPECT_EQ(chars.lines()[0].substr(0, 4), "ab a");
}

// The text has to be wider than the piece in fitsIn, because the test expects a truncation in all
// cases.
struct TruncationCase {
  LineBreakMode mode;
  const char* text;
  const char* fitsIn;  // the width is this piece's width
};

// The expected result, found by trying every split and measuring it.
std::string expectedTruncation(LineBreakMode mode, const std::string& text, double width, const FontPtr& font) {
  auto chars = characters(text);
  std::size_t n = chars.size();
  // The answer when not even one character fits beside the ellipsis.
  std::string best = kEllipsis;
  // Tries keeping more and more characters, and a later fit replaces an earlier one, so the
  // longest fitting candidate is the result. The ellipsis is there even with all characters kept,
  // so this is of use only for a text that must be cut.
  for (std::size_t kept = 0; kept <= n; ++kept) {
    std::string candidate;
    if (mode == LineBreakMode::ByTruncatingTail) candidate = join(chars, 0, kept) + kEllipsis;
    if (mode == LineBreakMode::ByTruncatingHead) candidate = kEllipsis + join(chars, n - kept, n);
    if (mode == LineBreakMode::ByTruncatingMiddle) {
      // An odd character goes to the front: with five of the 26 letters kept, (5 + 1) / 2 = 3 come
      // from the start and 5 / 2 = 2 from the end, which gives "abc…yz".
      candidate = join(chars, 0, (kept + 1) / 2) + kEllipsis + join(chars, n - kept / 2, n);
    }
    if (widthOf(candidate, font) <= width) best = candidate;
  }
  return best;
}

TEST(TextLayoutTest, SingleLineTruncatesAtTheHeadMiddleAndTail) {
  auto font = Font::systemFontOfSize(15);
  const std::vector<TruncationCase> cases{
      {LineBreakMode::ByTruncatingTail, "abcdefghijklmnopqrstuvwxyz", "abcdefghijklm"},
      {LineBreakMode::ByTruncatingMiddle, "abcdefghijklmnopqrstuvwxyz", "abcdefghijklm"},
      {LineBreakMode::ByTruncatingHead, "abcdefghijklmnopqrstuvwxyz", "abcdefghijklm"},
      {LineBreakMode::ByTruncatingMiddle, "季度报告最终版本第三次修订稿件.docx", "季度报告最终版本"},
      {LineBreakMode::ByTruncatingTail, "季度报告最终版本第三次修订稿件.docx", "季度报告最终版本"},
      {LineBreakMode::ByTruncatingMiddle, "IMG_20240101_holiday_photo.jpg", "IMG_2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(static_cast<int>(c.mode)));
    // The piece is measured without an ellipsis, so the ellipsis has to take its room from the
    // characters: fewer of them survive than the piece has.
    double width = widthOf(c.fitsIn, font);
    TextStyle style;
    style.font = font;
    // The height is unlimited, so this line count is the one thing that forces a cut.
    style.numberOfLines = 1;
    style.lineBreakMode = c.mode;
    TextLayout layout(c.text, style, {width, kTextUnlimited});
    std::string expected = expectedTruncation(c.mode, c.text, width, font);
    EXPECT_EQ(layout.displayedText(), expected);
    EXPECT_TRUE(layout.isTruncated());
    EXPECT_EQ(layout.lineCount(), 1);
    EXPECT_LE(layout.boundingSize().width, width + 1e-6);
    // Shapes a reader sees: where the ellipsis sits.
    const std::string& shown = layout.displayedText();
    if (c.mode == LineBreakMode::ByTruncatingTail) {
      EXPECT_EQ(shown.substr(shown.size() - 3), kEllipsis);
    }
    if (c.mode == LineBreakMode::ByTruncatingHead) {
      EXPECT_EQ(shown.substr(0, 3), kEllipsis);
    }
    if (c.mode == LineBreakMode::ByTruncatingMiddle) {
      // The middle mode must leave some text on both sides. The position is in bytes, so the
      // ellipsis ends at `at + 3`, and that has to come before the end.
      std::size_t at = shown.find(kEllipsis);
      ASSERT_NE(at, std::string::npos);
      EXPECT_GT(at, 0u);
      EXPECT_LT(at + 3, shown.size());
    }
  }
}

TEST(TextLayoutTest, TextInExactlyItsOwnWidthStaysOnOneLine) {
  // Notice boxes measure a text on one line, then lay it out in that width.
  for (double size : {13.0, 15.0, 17.0}) {
    // Latin, Chinese, a mix of both, and a run of narrow letters, where even a small error in the
    // width could matter.
    for (const char* text : {"Saved to the cloud", "上传成功", "文件 report.docx 已删除", "iii"}) {
      SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
      auto font = Font::systemFontOfSize(size);
      TextStyle style;
      style.font = font;
      // No slack is added here, unlike in the wrapping tests: the layout has to arrive at the same
      // width as the plain measurement, or the last word or character would drop to a second line.
      double width = sizeWithFont(text, font).width;
      TextLayout layout(text, style, {width, kTextUnlimited});
      EXPECT_EQ(layout.lineCount(), 1);
      EXPECT_DOUBLE_EQ(layout.boundingSize().width, width);
    }
  }
}

TEST(TextLayoutTest, TextThatFitsIsNotTruncated) {
  auto font = Font::systemFontOfSize(15);
  TextStyle style;
  style.font = font;
  style.numberOfLines = 1;
  style.lineBreakMode = LineBreakMode::ByTruncatingMiddle;
  // One line and a truncating mode alone must not bring in an ellipsis; isTruncated tells of a
  // real cut, not of the mode.
  TextLayout layout("short", style, {widthOf("short", font) + 1, kTextUnlimited});
  EXPECT_EQ(layout.displayedText(), "short");
  EXPECT_FALSE(layout.isTruncated());
}

TEST(TextLayoutTest, LineLimitCutsOrTruncatesTheLastLine) {
  auto font = Font::systemFontOfSize(15);
  const std::string text = "one two three four five six seven eight nine ten eleven twelve";
  double width = widthOf("one two three", font) + 0.5;
  TextStyle style;
  style.font = font;
  // Laid out without a line limit first, to get the natural breaks that the limited layouts are
  // compared with. It needs more than two lines, or a limit of two would hide nothing.
  TextLayout full(text, style, {width, kTextUnlimited});
  ASSERT_GT(full.lineCount(), 2);
  auto fullLines = full.lines();

  style.numberOfLines = 2;
  style.lineBreakMode = LineBreakMode::ByTruncatingTail;
  TextLayout tail(text, style, {width, kTextUnlimited});
  ASSERT_EQ(tail.lineCount(), 2);
  EXPECT_EQ(tail.lines()[0], fullLines[0]);
  // The first line still ends in its space, so its byte length is exactly where the rest of the
  // text begins.
  std::string rest = text.substr(fullLines[0].size());
  // The last line is filled from all the remaining text, not from the words of the second natural
  // line, so the cut can fall inside a word.
  EXPECT_EQ(tail.lines()[1], expectedTruncation(LineBreakMode::ByTruncatingTail, rest, width, font));
  EXPECT_NEAR(tail.boundingSize().height, 2 * font->lineHeight(), 0.05);

  style.lineBreakMode = LineBreakMode::ByWordWrapping;
  TextLayout cut(text, style, {width, kTextUnlimited});
  // A wrapping mode drops what lies past the limit without an ellipsis, and isTruncated is then
  // the way to learn that text is hidden.
  EXPECT_EQ(cut.lines(), (std::vector<std::string>{fullLines[0], fullLines[1]}));
  EXPECT_TRUE(cut.isTruncated());

  // One line in a wrapping mode shows the words that fit; clipping keeps the
  // whole line and cuts it at the edge.
  style.numberOfLines = 1;
  TextLayout oneWrapped(text, style, {width, kTextUnlimited});
  EXPECT_EQ(oneWrapped.lines(), (std::vector<std::string>{fullLines[0]}));
  style.lineBreakMode = LineBreakMode::ByClipping;
  TextLayout clipped(text, style, {width, kTextUnlimited});
  // displayedText can't tell that clipping took place, as it still holds the whole text;
  // isTruncated and a width equal to the limit do.
  EXPECT_EQ(clipped.displayedText(), text);
  EXPECT_TRUE(clipped.isTruncated());
  EXPECT_EQ(clipped.boundingSize().width, width);
  style.lineBreakMode = LineBreakMode::ByWordWrapping;

  // A line break at the very end hides nothing: no ellipsis.
  style.numberOfLines = 1;
  style.lineBreakMode = LineBreakMode::ByTruncatingTail;
  TextLayout trailing("done\n", style, {200, kTextUnlimited});
  EXPECT_EQ(trailing.displayedText(), "done");
  EXPECT_FALSE(trailing.isTruncated());
  EXPECT_EQ(trailing.lineCount(), 1);
  TextLayout hidden("done\nmore", style, {200, kTextUnlimited});
  // "done" fits in 200 points with room to spare; the ellipsis stands for the hidden second line,
  // not for a lack of width.
  EXPECT_EQ(hidden.displayedText(), "done" + kEllipsis);
  style.lineBreakMode = LineBreakMode::ByWordWrapping;

  // A height for two lines limits the same way.
  style.numberOfLines = 0;
  // With no limit on the line count the height decides: two lines and one point leave no room for
  // a third.
  TextLayout byHeight(text, style, {width, 2 * font->lineHeight() + 1});
  EXPECT_EQ(byHeight.lineCount(), 2);
}

TEST(TextLayoutTest, LineSpacingAddsBetweenLinesAndEmptyTextHasNoSize) {
  auto font = Font::systemFontOfSize(15);
  TextStyle style;
  style.font = font;
  style.lineSpacing = 6;
  TextLayout layout("a\nb\nc", style);
  EXPECT_EQ(layout.lineCount(), 3);
  // Three lines have two gaps, so the spacing adds 12 and none follows the last line: 3 × 21.72 +
  // 12 = 77.16.
  EXPECT_NEAR(layout.boundingSize().height, 3 * font->lineHeight() + 2 * 6, 0.05);
  TextLayout empty("", style, {100, kTextUnlimited});
  EXPECT_EQ(empty.boundingSize(), (Size{0, 0}));
  EXPECT_EQ(empty.lineCount(), 0);
}

TEST(TextLayoutTest, AttributedRunsCountUtf16AndChangeTheMeasure) {
  auto regular = Font::systemFontOfSize(15);
  auto big = Font::systemFontOfSize(30);
  AttributedString text("a😀bc", {});
  EXPECT_EQ(text.length(), 5u);  // the emoji takes two units
  // In UTF-16 units "a" is at 0, the emoji at 1 and 2, "b" at 3 and "c" at 4. This range covers
  // "bc" and the next one "a😀b", so they overlap in "b" alone and split the text into three runs.
  text.addAttributes_range(withFont(big), 3, 2);
  text.addAttributes_range(withColor(Color::redColor()), 0, 4);
  ASSERT_EQ(text.runs().size(), 3u);
  EXPECT_EQ(text.runs()[0].location, 0u);
  EXPECT_EQ(text.runs()[0].length, 3u);
  EXPECT_EQ(text.runs()[1].length, 1u);
  // The overlapping run has to carry both attributes: adding the colour later must not wipe out
  // the font set before it.
  EXPECT_TRUE(text.runs()[1].attributes.font && *text.runs()[1].attributes.font == *big);
  EXPECT_EQ(text.runs()[1].attributes.foregroundColor, Color::redColor());
  EXPECT_FALSE(text.runs()[2].attributes.foregroundColor.has_value());
  EXPECT_EQ(text.attributedSubstringFromRange(1, 2).string(), "😀");

  AttributedString plain("abc");
  AttributedString mixed("ab");
  // "ab" has no font of its own and is measured in the style's font, while "c" keeps its own
  // larger one.
  mixed.appendString("c", withFont(big));
  TextStyle style;
  style.font = regular;
  double plainWidth = boundingRectWithSize(plain, {kTextUnlimited, kTextUnlimited}, style).width;
  double mixedWidth = boundingRectWithSize(mixed, {kTextUnlimited, kTextUnlimited}, style).width;
  EXPECT_NEAR(mixedWidth, widthOf("ab", regular) + widthOf("c", big), 0.05);
  EXPECT_GT(mixedWidth, plainWidth);
}

// What is measured and drawn shows the override instead of obeying it; the
// runs after it keep their own attributes.
TEST(TextLayoutTest, DirectionalFormattingIsShownNotObeyed) {
  auto regular = Font::systemFontOfSize(15);
  auto big = Font::systemFontOfSize(30);
  TextStyle style;
  style.font = regular;
  // The single override character is spelled out as eight plain ones, and those are measured as
  // well as displayed.
  const std::string shown = "invoice<U+202E>txt.exe";
  TextLayout plain("invoice\u202Etxt.exe", style);
  EXPECT_EQ(plain.displayedText(), shown);
  EXPECT_NEAR(plain.boundingSize().width, widthOf(shown, regular), 0.05);

  // The spelled-out form is seven units longer, so the run after it has to move from 8 to 15. If
  // it stayed put, the big font would start inside the marker and the width below would be off.
  AttributedString marked("invoice\u202E", {});
  marked.appendString("txt.exe", withFont(big));
  TextLayout layout(marked, style);
  EXPECT_EQ(layout.displayedText(), shown);
  EXPECT_NEAR(layout.boundingSize().width, widthOf("invoice<U+202E>", regular) + widthOf("txt.exe", big), 0.05);
}

TEST(TextLayoutTest, SystemFontSwapFallsBackWhenThePackageLacksTheFont) {
  // Setting the names doesn't need the fonts to exist. The system font calls then fall back to the
  // platform's, while asking for the missing font by name gives null.
  Font::setSystemFontNames("PackageSans-Regular", "PackageSans-Bold");
  EXPECT_EQ(Font::systemFontOfSize(17)->fontName(), Font::kSystemFontName);
  EXPECT_EQ(Font::boldSystemFontOfSize(17)->fontName(), Font::kBoldSystemFontName);
  EXPECT_EQ(Font::fontWithName_size("PackageSans-Regular", 17), nullptr);

  // A font file in the package provides its font.
  corvane::test::TempDir package;
  // The content is no real font, so the file's name is what makes the font count as present. There
  // is no bold file, and the bold font falls back on its own.
  std::ofstream(package.file("PackageSans-Regular.otf")) << "font";
  ns::Bundle::setMainBundlePath(package.path());
  EXPECT_EQ(Font::systemFontOfSize(17)->fontName(), "PackageSans-Regular");
  EXPECT_EQ(Font::boldSystemFontOfSize(17)->fontName(), Font::kBoldSystemFontName);
  ns::Bundle::setMainBundlePath("");
  // The earlier hit isn't remembered: once the package path is reset, the fallback returns.
  EXPECT_EQ(Font::systemFontOfSize(17)->fontName(), Font::kSystemFontName);

  // Registering a name makes the font available without a file in the package.
  Font::registerFontName("PackageSans-Regular");
  Font::registerFontName("PackageSans-Bold");
  auto regular = Font::systemFontOfSize(17);
  auto bold = Font::boldSystemFontOfSize(17);
  EXPECT_EQ(regular->fontName(), "PackageSans-Regular");
  EXPECT_EQ(regular->pointSize(), 17);
  EXPECT_FALSE(regular->isBold());
  EXPECT_EQ(bold->fontName(), "PackageSans-Bold");
  EXPECT_TRUE(bold->isBold());
  // The swap never reaches the platform's own fonts.
  EXPECT_EQ(Font::platformSystemFontOfSize(17)->fontName(), Font::kSystemFontName);
  EXPECT_NE(Font::fontWithName_size("STHeitiSC-Light", 20), nullptr);
  // The names are shared by the whole process, so they are reset to keep the swap out of tests
  // that run later.
  Font::setSystemFontNames("", "");
  EXPECT_EQ(Font::systemFontOfSize(17)->fontName(), Font::kSystemFontName);
}

// Once memory has run out the font library can wait for ever for a match
// that failed: where the program ends on the libraries' fatal errors, a use
// of them that does not end is such an end, told with its reason.
void layOutThenHang() {
  // _exit doesn't flush stdio, so the handler flushes the message itself before it ends the
  // program with code 70, which the test looks for.
  endOnFatalLibraryErrors([](const char* message) {
    std::fprintf(stderr, "ended: %s\n", message);
    std::fflush(stderr);
    ::_exit(70);
  });
  // The first layout reads the faces, which takes its time on a busy machine.
  const TextLayout laidOut("text", TextStyle{}, {200, 100});
  std::fprintf(stderr, "laid out %d\n", laidOut.lineCount());
  // Shortened only after the first layout, so that the slow reading of the faces can't run into
  // the half second. The use below stays open until the function ends, which is what overruns the
  // limit.
  text::setLongestTextUseForTesting(0.5);
  text::TextUse use;
  std::mutex m;
  std::condition_variable never;
  std::unique_lock lock(m);
  // The predicate is false and nobody notifies, so this waits the full 30 seconds. If nothing ends
  // the program by then, the exit code 0 fails the test instead of leaving it hanging.
  never.wait_for(lock, std::chrono::seconds(30), [] { return false; });
  ::_exit(0);
}

TEST(TextUse, AUseOfTheTextLibrariesThatNeverEndsEndsTheProgramWithItsReason) {
  // In this style googletest runs the test program afresh for the child instead of going on from a
  // plain fork, so threads already running in the parent do no harm.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The "laid out" line must come first, which shows that the program ended in the hanging use and
  // not in the layout before it.
  EXPECT_EXIT(layOutThenHang(), testing::ExitedWithCode(70),
              "laid out 1\nended: the text libraries did not answer in 0\\.5 s");
}

}  // namespace
}  // namespace ui
