// Drawing into image contexts: where fills, strokes, arcs, transforms,
// clips and text land, read back from the pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/GraphicsContext.h"

namespace ui {
namespace {

// Pixels of `image` inside `rect` (pixels) that pass `test`.
int countPixels(const Image& image, Rect rect, const std::function<bool(const Color&)>& test) {
  // The loop bounds cut the edges down to whole pixels and leave out the far edge: {{0, 0}, {10,
  // 2}} visits columns 0 to 9 and rows 0 and 1, 20 pixels, while a right edge at 45.7 stops after
  // column 44. A rect without width or height counts 0.
  int n = 0;
  for (int y = int(rect.minY()); y < int(rect.maxY()); ++y) {
    for (int x = int(rect.minX()); x < int(rect.maxX()); ++x) {
      if (test(image.colorAtPixel(x, y))) ++n;
    }
  }
  return n;
}

// Smoothed edge pixels that are less than half covered count as empty.
bool painted(const Color& c) { return c.alpha() > 0.5; }
// The alpha limit is lower than in painted so that the thin, smoothed edges of glyphs count as
// ink. Pure red, with a sum of 1, would pass too, so this test suits black text and not coloured
// runs.
bool dark(const Color& c) { return c.alpha() > 0.3 && c.red() + c.green() + c.blue() < 1.5; }
// The tolerance is about five levels of 255. Alpha is compared as well, so a clear pixel does not
// pass for black.
bool nearColor(const Color& a, const Color& b) {
  return std::abs(a.red() - b.red()) < 0.02 && std::abs(a.green() - b.green()) < 0.02 &&
         std::abs(a.blue() - b.blue()) < 0.02 && std::abs(a.alpha() - b.alpha()) < 0.02;
}

TEST(GraphicsContextTest, FillLandsInPixelsAtTheContextsScale) {
  for (double scale : {1.0, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    GraphicsContext ctx({20, 10}, false, scale);
    ctx.setFillColor(Color::redColor());
    ctx.fillRect({{5, 2}, {10, 4}});
    ImagePtr image = ctx.makeImage();
    EXPECT_EQ(image->scale(), scale);
    EXPECT_EQ(image->pixelWidth(), int(20 * scale));
    EXPECT_EQ(image->size(), (Size{20, 10}));
    // In pixels: at scale 2 the fill covers columns 10 to 29 and rows 4 to 11, 20 * 8 = 160
    // pixels.
    Rect inside{{5 * scale, 2 * scale}, {10 * scale, 4 * scale}};
    EXPECT_EQ(countPixels(*image, inside, [](const Color& c) { return nearColor(c, Color::redColor()); }),
              int(inside.size.width * inside.size.height));
    // The same count over the whole image shows that nothing was painted outside the rect.
    EXPECT_EQ(countPixels(*image, {{0, 0}, {20 * scale, 10 * scale}}, painted),
              int(inside.size.width * inside.size.height));
  }
  // Scale 0 is the screen's.
  ns::DeviceSettings settings = ns::DeviceSettings::current();
  settings.screenScale = 3;
  ns::DeviceSettings::set(settings);
  // No scale is given here, so 2 points at the 3 set above make the 6 pixels expected. The setting
  // has to be in place first.
  GraphicsContext screen({2, 2});
  EXPECT_EQ(screen.makeImage()->pixelWidth(), 6);
  // A context too large for pixels gives an empty image, not a crash.
  GraphicsContext huge({1e6, 1e6}, false, 1);
  // Drawing without pixels behind the context must be harmless too, so a fill comes before the
  // picture is asked for.
  huge.fillRect({{0, 0}, {10, 10}});
  EXPECT_EQ(huge.makeImage()->pixelWidth(), 0);
  // An opaque context starts black, not clear.
  GraphicsContext opaque({2, 2}, true, 1);
  EXPECT_TRUE(nearColor(opaque.makeImage()->colorAtPixel(0, 0), Color::blackColor()));
}

// Taking the picture hands over the context's own pixels: the same picture
// as a copy, in both kinds of context; the context then has none to draw on.
TEST(GraphicsContextTest, TakingThePictureGivesWhatACopyGives) {
  for (bool opaque : {false, true}) {
    SCOPED_TRACE(opaque);
    GraphicsContext ctx({7, 5}, opaque, 2);
    // Half transparent, so the clear context holds partial alpha while the opaque one blends the
    // colour into its black.
    ctx.setFillColor(Color(0.2, 0.4, 0.8, 0.5));
    ctx.fillRect({{1, 1}, {4, 3}});
    // The copy has to come first, since takeImage leaves the context without pixels.
    ImagePtr copy = ctx.makeImage();
    ImagePtr taken = ctx.takeImage();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->pixelWidth(), 14);
    EXPECT_EQ(taken->pixelHeight(), 10);
    EXPECT_EQ(taken->scale(), 2);
    EXPECT_EQ(taken->pixels(), copy->pixels());
    EXPECT_EQ(taken->hasAlpha(), !opaque);
    // Drawing after the pixels are gone must do nothing, and a further picture is empty.
    ctx.fillRect({{0, 0}, {7, 5}});
    EXPECT_EQ(ctx.makeImage()->pixelWidth(), 0);
    // A picture without transparency is written as it is.
    ImagePtr read = Image::imageWithData(taken->PNGRepresentation());
    ASSERT_TRUE(read);
    if (opaque) {
      EXPECT_EQ(read->pixels(), taken->pixels());
    }
  }
}

TEST(GraphicsContextTest, ClockwiseArcTurnsClockwiseOnScreen) {
  // A progress ring's first quarter from the top: clockwise it goes right,
  // the other way it goes left; the lower half stays empty.
  struct Case {
    bool clockwise;
    double end;
    Rect lit, unlit;
  };
  // The y axis points down, so -M_PI / 2 is the top of the ring at (50, 10), 0 its right end at
  // (90, 50) and M_PI its left end at (10, 50). The unlit rects stay 3 pixels away from x = 50,
  // where the stroke begins.
  const Case cases[] = {
      {true, 0, {{50, 0}, {50, 50}}, {{0, 0}, {47, 50}}},
      {false, M_PI, {{0, 0}, {50, 50}}, {{53, 0}, {47, 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clockwise);
    GraphicsContext ctx({100, 100}, false, 1);
    ctx.setStrokeColor(Color::blueColor());
    ctx.setLineWidth(6);
    ctx.beginPath();
    ctx.addArc(50, 50, 40, -M_PI / 2, c.end, c.clockwise);
    ctx.strokePath();
    ImagePtr image = ctx.makeImage();
    // A quarter of a ring of radius 40 and width 6 covers about 377 pixels, so 200 leaves room for
    // the smoothed edges.
    EXPECT_GT(countPixels(*image, c.lit, painted), 200);
    EXPECT_EQ(countPixels(*image, c.unlit, painted), 0);
    EXPECT_EQ(countPixels(*image, {{0, 55}, {100, 45}}, painted), 0);
  }
}

TEST(GraphicsContextTest, TransformsClipsAndSavedStates) {
  GraphicsContext ctx({40, 40}, false, 1);
  ctx.saveGState();
  // Moving before turning makes (20, 20) the pivot. The rect filled below then lands on columns 18
  // to 21 and rows 20 to 34; without the turn it would cover (30, 20), which is checked to be
  // empty.
  ctx.translateCTM(20, 20);
  ctx.rotateCTM(M_PI / 2);  // +x now points down
  ctx.setFillColor(Color::greenColor());
  ctx.fillRect({{0, -2}, {15, 4}});
  ctx.restoreGState();
  // Restored: black fill, no transform.
  EXPECT_TRUE(nearColor(ctx.fillColor(), Color::blackColor()));
  // The clip is set after the restore, so it still holds for the next fill and cuts its 40 columns
  // to 10: 10 * 2 = 20 black pixels.
  ctx.clipToRect({{0, 0}, {10, 40}});
  ctx.fillRect({{0, 0}, {40, 2}});
  ImagePtr image = ctx.makeImage();
  EXPECT_TRUE(nearColor(image->colorAtPixel(20, 30), Color::greenColor()));  // below the origin
  EXPECT_FALSE(painted(image->colorAtPixel(30, 20)));                        // not to the right
  EXPECT_EQ(countPixels(*image, {{0, 0}, {10, 2}}, [](const Color& c) { return nearColor(c, Color::blackColor()); }),
            20);
  EXPECT_EQ(countPixels(*image, {{10, 0}, {30, 2}}, painted), 0);  // clipped
}

TEST(GraphicsContextTest, DashesLeaveGapsAndAlphaMultiplies) {
  GraphicsContext ctx({40, 10}, false, 1);
  ctx.setStrokeColor(Color::blackColor());
  ctx.setLineWidth(2);
  // From phase 0 the line is drawn over 0 to 5, skipped over 5 to 10 and drawn again over 10 to
  // 15, hence the samples at 2, 7 and 12.
  ctx.setLineDash(0, {5, 5});
  ctx.beginPath();
  ctx.moveToPoint(0, 5);
  ctx.addLineToPoint(40, 5);
  ctx.strokePath();
  ImagePtr image = ctx.makeImage();
  EXPECT_TRUE(painted(image->colorAtPixel(2, 5)));
  EXPECT_FALSE(painted(image->colorAtPixel(7, 5)));
  EXPECT_TRUE(painted(image->colorAtPixel(12, 5)));

  GraphicsContext faded({4, 4}, false, 1);
  faded.setAlpha(0.5);
  faded.setFillColor(Color::whiteColor());
  faded.fillRect({{0, 0}, {4, 4}});
  // The white's own alpha of 1 times 0.5; the margin allows for alpha kept in whole levels.
  EXPECT_NEAR(faded.makeImage()->colorAtPixel(1, 1).alpha(), 0.5, 0.01);
}

TEST(GraphicsContextTest, BezierPathsFillInTheCurrentImageContext) {
  // With no image context begun, both calls give null. Each begin below needs its end, or the same
  // check after the last end would fail.
  EXPECT_EQ(GraphicsGetCurrentContext(), nullptr);
  EXPECT_EQ(GraphicsGetImageFromCurrentImageContext(), nullptr);
  GraphicsBeginImageContextWithOptions({30, 30}, false, 1);
  ASSERT_NE(GraphicsGetCurrentContext(), nullptr);
  GraphicsGetCurrentContext()->setFillColor(Color::redColor());
  BezierPath::bezierPathWithOvalInRect({{0, 0}, {30, 30}}).fill();
  GraphicsBeginImageContextWithOptions({5, 5}, false, 1);  // nested contexts stack
  GraphicsEndImageContext();
  // The inner context has ended, so this is the outer one's picture, 30 wide and not 5. It must be
  // fetched before the outer one ends too.
  ImagePtr image = GraphicsGetImageFromCurrentImageContext();
  GraphicsEndImageContext();
  EXPECT_EQ(GraphicsGetCurrentContext(), nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 30);
  EXPECT_TRUE(nearColor(image->colorAtPixel(15, 15), Color::redColor()));
  EXPECT_FALSE(painted(image->colorAtPixel(1, 1)));  // outside the oval's corner
  EXPECT_TRUE(painted(image->colorAtPixel(15, 1)));

  GraphicsContext ctx({30, 30}, false, 1);
  ctx.setFillColor(Color::blueColor());
  ctx.beginPath();
  // With a radius of 10 the corner pixel lies outside the curve, while the top edge is straight
  // from 10 to 20 and so painted at 15.
  ctx.addPath(BezierPath::bezierPathWithRoundedRect_cornerRadius({{0, 0}, {30, 30}}, 10));
  ctx.fillPath();
  ImagePtr rounded = ctx.makeImage();
  EXPECT_FALSE(painted(rounded->colorAtPixel(0, 0)));
  EXPECT_TRUE(painted(rounded->colorAtPixel(15, 0)));
  EXPECT_TRUE(painted(rounded->colorAtPixel(29, 15)));
}

TEST(GraphicsContextTest, TextIsDrawnWhereItIsMeasuredAndAligned) {
  auto font = Font::systemFontOfSize(20);
  Size measured = sizeWithFont("Hello 中文", font);
  TextStyle style;
  style.font = font;
  for (auto alignment : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
    SCOPED_TRACE(static_cast<int>(alignment));
    style.alignment = alignment;
    GraphicsContext ctx({300, 60}, false, 2);
    Rect rect{{10, 10}, {280, 40}};
    Size drawn = ctx.drawTextInRect("Hello 中文", rect, style, Color::blackColor());
    EXPECT_EQ(drawn, measured);
    ImagePtr image = ctx.makeImage();
    double left = alignment == TextAlignment::Left     ? rect.minX()
                  : alignment == TextAlignment::Center ? rect.midX() - measured.width / 2
                                                       : rect.maxX() - measured.width;
    // Ink lies inside the measured box (pixels are at scale 2), none outside.
    Rect box{{left * 2, rect.minY() * 2}, {measured.width * 2, measured.height * 2}};
    int inside = countPixels(*image, box, dark);
    int all = countPixels(*image, {{0, 0}, {600, 120}}, dark);
    // Guards the next check, which two blank counts would also pass.
    EXPECT_GT(inside, 300);
    EXPECT_EQ(all, inside);
  }
}

TEST(GraphicsContextTest, AttributedRunsDrawInTheirOwnColours) {
  AttributedString text("AAAA");
  // This run sets a colour and no font: the style's font serves both runs, and "AAAA" takes the
  // black passed to the call.
  TextAttributes red;
  red.foregroundColor = Color::redColor();
  text.appendString("BBBB", red);
  GraphicsContext ctx({200, 40}, false, 1);
  TextStyle style;
  style.font = Font::boldSystemFontOfSize(24);
  ctx.drawTextInRect(text, {{0, 0}, {200, 40}}, style, Color::blackColor());
  ImagePtr image = ctx.makeImage();
  // The width of the first run in the same font is where the second begins.
  double split = sizeWithFont("AAAA", style.font).width;
  auto reddish = [](const Color& c) { return c.alpha() > 0.8 && c.red() > 0.8 && c.green() < 0.2; };
  auto blackish = [](const Color& c) { return c.alpha() > 0.8 && c.red() < 0.2; };
  EXPECT_GT(countPixels(*image, {{0, 0}, {split, 40}}, blackish), 20);
  // One pixel beside the split is left out here, and one on its other side below, as a glyph's
  // edge may spill over it.
  EXPECT_EQ(countPixels(*image, {{0, 0}, {split - 1, 40}}, reddish), 0);
  EXPECT_GT(countPixels(*image, {{split, 0}, {200 - split, 40}}, reddish), 20);
  EXPECT_EQ(countPixels(*image, {{split + 1, 0}, {199 - split, 40}}, blackish), 0);
}

}  // namespace
}  // namespace ui
