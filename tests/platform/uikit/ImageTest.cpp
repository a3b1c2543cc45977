// Images: scale-aware lookup by name, PNG and JPEG round trips, cropping,
// scaling, one-colour and tinted images, stretchable caps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/Image.h"
#include "tests/support/TempDir.h"

namespace ui {
namespace {

// Builds small pictures in memory, sends them through files, encoders, crops or a GraphicsContext,
// and checks the result by reading pixels back. The lookup tests write solid-colour PNG files into
// a fixture's directory, so the colour of pixel (0, 0) is enough to tell which file an Image came
// from. The other tests start from a gradient or a few flat areas whose expected values can be
// worked out by hand. Sizes passed to Image and GraphicsContext are in points, while colorAtPixel
// and pixels() work in pixels, so the scale decides how the two relate.
void writeFile(const std::string& path, const ns::Data& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// An image whose pixel (x, y) has a colour made from x and y.
ImagePtr gradient(int w, int h, double scale = 1) {
  // Rows follow one another with four bytes a pixel: red, green, blue, alpha. The cast comes first
  // so that the whole product is computed in std::size_t rather than int.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      // The last column reaches the full 255: with w = 40, x = 39 gives 255 and x = 10 gives 65.
      // std::max keeps a one-pixel side from dividing by zero.
      p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
      p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1));
      p[2] = 128;
      // With full alpha, premultiplied and plain colour values are the same, so tests can compare
      // these bytes directly.
      p[3] = 255;
    }
  }
  return std::make_shared<Image>(w, h, scale, std::move(px));
}

// Uses EXPECT rather than ASSERT, so one call reports every channel that is off, and the caller
// goes on to its next sample.
void expectColor(const Color& actual, const Color& expected, double tolerance, const std::string& where) {
  EXPECT_NEAR(actual.red(), expected.red(), tolerance) << where;
  EXPECT_NEAR(actual.green(), expected.green(), tolerance) << where;
  EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << where;
  EXPECT_NEAR(actual.alpha(), expected.alpha(), tolerance) << where;
}

// Each variant of the fixture has its own colour, so the pixels say which
// file was loaded.
struct Variant {
  // Goes between "icon" and ".png" in the file name. An empty suffix stands for the file without a
  // scale mark, which the tests call "plain".
  const char* suffix;
  Color color;
  int pixels;  // side of the square file in pixels
};
// Any two of these colours must differ by at least 0.02 in red, green or blue, otherwise variantOf
// would report the earlier entry for both.
const std::vector<Variant> kVariants{{"@1x", Color::redColor(), 10},
                                     {"@2x", Color::greenColor(), 20},
                                     {"@3x", Color::blueColor(), 30},
                                     {"", Color::grayColor(), 10}};

// A missing image gives "none" and an unlisted colour gives "unknown", so a failed lookup and a
// wrong picture read differently in the test output. Alpha is not compared.
std::string variantOf(const ImagePtr& image) {
  if (!image) return "none";
  Color c = image->colorAtPixel(0, 0);
  for (const auto& v : kVariants) {
    if (std::abs(c.red() - v.color.red()) < 0.02 && std::abs(c.green() - v.color.green()) < 0.02 &&
        std::abs(c.blue() - v.color.blue()) < 0.02) {
      return *v.suffix ? v.suffix : "plain";
    }
  }
  return "unknown";
}

class ScaleAwareLookupTest : public ::testing::Test {
 protected:
  // Writes just the variants whose keys are in the set. A key that matches no entry of kVariants
  // is skipped silently, so a misspelt one leaves its file out.
  void makePackage(const std::set<std::string>& present) {
    for (const auto& v : kVariants) {
      std::string key = *v.suffix ? v.suffix : "plain";
      if (!present.count(key)) continue;
      // At scale 1 points equal pixels, so the "@2x" file really is 20 x 20 pixels. The scale is
      // carried by the file name alone.
      auto image = Image::imageWithColor(v.color, {double(v.pixels), double(v.pixels)}, 1);
      writeFile(dir.file(std::string("icon") + v.suffix + ".png"), image->PNGRepresentation());
    }
  }
  corvane::test::TempDir dir;
};

TEST_F(ScaleAwareLookupTest, FirstExistingFileInTheScalesOrderWins) {
  struct Case {
    std::set<std::string> present;
    double scale;
    std::string expected;
  };
  // Together the rows pin down the search order. Scale 3 goes @3x, @2x, @1x, plain; scale 2 goes
  // @2x, @3x, @1x, plain; scale 1 goes @1x, @2x, @3x, plain. So a larger picture is preferred to a
  // smaller one when the exact scale is absent, and the unmarked file comes last.
  const std::vector<Case> cases{
      {{"@1x", "@2x", "@3x", "plain"}, 3, "@3x"},
      {{"@1x", "@2x", "@3x", "plain"}, 2, "@2x"},
      {{"@1x", "@2x", "@3x", "plain"}, 1, "@1x"},
      {{"@1x", "@2x", "plain"}, 3, "@2x"},
      {{"@1x", "@3x", "plain"}, 2, "@3x"},
      {{"@2x", "@3x", "plain"}, 1, "@2x"},
      {{"@1x", "plain"}, 3, "@1x"},
      {{"@1x", "plain"}, 2, "@1x"},
      {{"@3x", "plain"}, 1, "@3x"},
      {{"plain"}, 1, "plain"},
      {{"plain"}, 2, "plain"},
      {{"plain"}, 3, "plain"},
      {{}, 2, "none"},
  };
  for (const auto& c : cases) {
    // All cases run inside one test and share its directory. A file left by an earlier case would
    // be found by the next one and change the winner.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry.path());
    makePackage(c.present);
    std::string trace = "scale " + std::to_string(c.scale) + " files:";
    for (const auto& p : c.present) trace += " " + p;
    SCOPED_TRACE(trace);

    EXPECT_EQ(variantOf(Image::imageNamedInFolder("icon", dir.path(), c.scale)), c.expected);
    // A name that already carries its extension must lead to the same marked files, not just to
    // "icon.png".
    EXPECT_EQ(variantOf(Image::imageNamedInFolder("icon.png", dir.path(), c.scale)), c.expected);

    // The same through the application package at the device's scale.
    ns::Bundle::setMainBundlePath(dir.path());
    // Starts from the current settings so that only the screen scale changes.
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.screenScale = c.scale;
    ns::DeviceSettings::set(settings);
    ImagePtr image = Image::imageNamed("icon");
    EXPECT_EQ(variantOf(image), c.expected);
    // The case with no files expects "none", where there is no image to ask for its scale or size.
    if (image) {
      // The file name says the scale; the size in points follows.
      double fileScale = c.expected == "@2x" ? 2 : c.expected == "@3x" ? 3 : 1;
      EXPECT_EQ(image->scale(), fileScale);
      // For example, the "@3x" file has 30 pixels and gives 30 / 3 = 10 points; "@2x" gives 20 / 2
      // = 10 as well.
      EXPECT_EQ(image->size().width, image->pixelWidth() / fileScale);
      EXPECT_EQ(image->name(), "icon");
    }
  }
  // The path is set for the whole process and would otherwise still name this test's directory
  // when later tests run.
  ns::Bundle::setMainBundlePath("");
}

TEST_F(ScaleAwareLookupTest, FileIsReadEachTimeAndUnreadableFileGivesNoImage) {
  makePackage({"@2x"});
  EXPECT_EQ(variantOf(Image::imageNamedInFolder("icon", dir.path(), 2)), "@2x");
  // Replaced on disk: the next lookup sees the new file (no cache).
  writeFile(dir.file("icon@2x.png"), Image::imageWithColor(Color::blueColor(), {4, 4})->PNGRepresentation());
  ImagePtr replaced = Image::imageNamedInFolder("icon", dir.path(), 2);
  ASSERT_NE(replaced, nullptr);
  // Compares the colour directly because blue belongs to the "@3x" entry of kVariants: variantOf
  // would answer "@3x" for this "@2x" file.
  expectColor(replaced->colorAtPixel(0, 0), Color::blueColor(), 0.02, "replaced file");
  writeFile(dir.file("icon@2x.png"), ns::Data{'n', 'o', 't', ' ', 'p', 'n', 'g'});
  EXPECT_EQ(Image::imageNamedInFolder("icon", dir.path(), 2), nullptr);
  EXPECT_EQ(Image::imageNamedInFolder("", dir.path(), 2), nullptr);
  // No file called "a" was written, so the list depends on the name and scale alone, not on what
  // exists.
  EXPECT_EQ(Image::scaleAwareCandidates("a", 3),
            (std::vector<std::string>{"a@3x.png", "a@2x.png", "a@1x.png", "a.png"}));
}

// A package picture is decoded when first drawn: its size and pixels are the
// file's, its copies share them; a picture whose header reads but whose data
// is cut shows as transparent, while a file read as a document's is refused.
TEST_F(ScaleAwareLookupTest, PackagePicturesDecodeWhenReadAndACutOneIsTransparent) {
  ImagePtr source = gradient(40, 30, 2);
  const ns::Data bytes = source->PNGRepresentation();
  writeFile(dir.file("icon@2x.png"), bytes);
  ImagePtr picture = Image::imageNamedInFolder("icon", dir.path(), 2);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixelWidth(), 40);
  EXPECT_EQ(picture->pixelHeight(), 30);
  EXPECT_EQ(picture->size().width, 20);
  // Neither image has been asked for its pixels yet, so the address check below covers pixels
  // first read after the copy was made.
  ImagePtr tinted = picture->imageWithRenderingMode(ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(tinted->pixels(), source->pixels());
  EXPECT_EQ(&tinted->pixels(), &picture->pixels()) << "a copy shares the pixels";
  // Stricter than equal pixels: the PNG must match the written file byte for byte.
  EXPECT_EQ(picture->PNGRepresentation(), bytes);

  // The first 100 bytes hold the header and the start of the data only.
  ASSERT_GT(bytes.size(), 100u);
  writeFile(dir.file("icon@2x.png"), ns::Data(bytes.begin(), bytes.begin() + 100));
  ImagePtr cut = Image::imageNamedInFolder("icon", dir.path(), 2);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->pixelWidth(), 40);
  // The buffer still has its full 40 x 30 x 4 = 4800 bytes, all zero, so code that walks it by
  // width and height stays in range.
  EXPECT_EQ(cut->pixels().size(), 40u * 30 * 4);
  EXPECT_FALSE(std::any_of(cut->pixels().begin(), cut->pixels().end(), [](std::uint8_t b) { return b != 0; }));
  EXPECT_EQ(Image::imageWithContentsOfFile(dir.file("icon@2x.png")), nullptr);
}

TEST(ImageTest, PngRoundTripKeepsPixelsAndAlpha) {
  std::vector<std::uint8_t> px;
  const std::vector<Color> colors{{1, 0, 0, 1}, {0, 1, 0, 0.5}, {0, 0, 1, 0}, {0.2, 0.4, 0.6, 0.8}};
  for (const auto& c : colors) {
    // Taking the bytes from one-pixel images gives px the form Image itself stores, with colour
    // already multiplied by alpha.
    auto one = Image::imageWithColor(c, {1, 1});
    px.insert(px.end(), one->pixels().begin(), one->pixels().end());
  }
  Image image(2, 2, 2, px);
  ns::Data png = image.PNGRepresentation();
  ASSERT_FALSE(png.empty());
  ImagePtr back = Image::imageWithData(png, 2);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixelWidth(), 2);
  EXPECT_EQ(back->pixelHeight(), 2);
  EXPECT_EQ(back->size(), (Size{1, 1}));
  for (int i = 0; i < 4; ++i) {
    // Pixel i lies at column i % 2, row i / 2. Blue with alpha 0 is stored as four zero bytes, so
    // its hue is gone before encoding and only a clear colour can come back.
    expectColor(back->colorAtPixel(i % 2, i / 2), colors[i].alpha() == 0 ? Color::clearColor() : colors[i], 0.02,
                "pixel " + std::to_string(i));
  }
  EXPECT_TRUE(back->hasAlpha());
}

TEST(ImageTest, JpegRoundTripKeepsSizeAndPixelsCloseAndQualityMatters) {
  ImagePtr image = gradient(64, 48);
  ns::Data high = image->JPEGRepresentation(0.95);
  ns::Data low = image->JPEGRepresentation(0.1);
  ASSERT_FALSE(high.empty());
  ASSERT_FALSE(low.empty());
  EXPECT_LT(low.size(), high.size());
  EXPECT_EQ(ImageJPEGRepresentation(nullptr, 1), ns::Data{});

  ImagePtr back = Image::imageWithData(high);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixelWidth(), 64);
  EXPECT_EQ(back->pixelHeight(), 48);
  double total = 0, worst = 0;
  for (std::size_t i = 0; i < back->pixels().size(); ++i) {
    double d = std::abs(int(back->pixels()[i]) - int(image->pixels()[i]));
    total += d;
    worst = std::max(worst, d);
  }
  // The mean runs over alpha bytes too, which are 255 on both sides. A limit of 3 over four
  // channels therefore allows a mean of about 4 over the three colour channels.
  EXPECT_LT(total / back->pixels().size(), 3.0);
  EXPECT_LT(worst, 40);
  EXPECT_FALSE(back->hasAlpha());

  // Alpha is dropped: a clear image comes back black, not white.
  ImagePtr clear = Image::imageWithData(Image::imageWithColor(Color::clearColor(), {8, 8})->JPEGRepresentation(1));
  ASSERT_NE(clear, nullptr);
  // A clear pixel is stored as zeros, and without its alpha those zeros read as black.
  expectColor(clear->colorAtPixel(3, 3), Color::blackColor(), 0.02, "clear to JPEG");
}

TEST(ImageTest, DamagedOrForeignBytesGiveNoImage) {
  ns::Data png = gradient(16, 16)->PNGRepresentation();
  ns::Data jpeg = gradient(16, 16)->JPEGRepresentation(0.8);
  const std::vector<ns::Data> bad{
      {},
      ns::Data{'G', 'I', 'F', '8', '9', 'a'},
      ns::Data(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
      ns::Data(jpeg.begin(), jpeg.begin() + 20),
  };
  // The halved PNG is refused here, unlike a cut picture found by name in a folder, which loads as
  // transparent. The index in the message tells which entry failed.
  for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_EQ(Image::imageWithData(bad[i]), nullptr) << i;
  EXPECT_EQ(Image::imageWithContentsOfFile("/nonexistent/x.png"), nullptr);
}

// A strip of three equal squares, red, green and blue, along the long side.
ImagePtr threeSquares(bool wide) {
  // Scale 1 makes each square exactly 30 x 30 pixels.
  GraphicsContext ctx(wide ? Size{90, 30} : Size{30, 90}, false, 1);
  const Color colors[3] = {Color::redColor(), Color::greenColor(), Color::blueColor()};
  for (int i = 0; i < 3; ++i) {
    ctx.setFillColor(colors[i]);
    ctx.fillRect(wide ? RectMake(30.0 * i, 0, 30, 30) : RectMake(0, 30.0 * i, 30, 30));
  }
  return ctx.makeImage();
}

TEST(ImageTest, CenterCropKeepsTheMiddleAtTheTargetAspect) {
  for (bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide" : "tall");
    ImagePtr source = threeSquares(wide);
    // The largest centred square in 90 x 30 spans 30 to 60 along the long side, which is exactly
    // the green one. It is then scaled down to 12 x 12.
    ImagePtr square = source->centerCroppedToSize({12, 12});
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->pixelWidth(), 12);
    EXPECT_EQ(square->pixelHeight(), 12);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        Color c = square->colorAtPixel(x, y);
        // The edges are checked as well, since a crop that is off centre would mix in red or blue
        // there. ASSERT stops at the first bad pixel instead of reporting up to 144.
        ASSERT_NEAR(c.green(), 1, 0.02) << x << "," << y;
        ASSERT_NEAR(c.red() + c.blue(), 0, 0.02) << x << "," << y;
      }
    }
  }
  // A crop wider than the middle reaches into both neighbours.
  ImagePtr strip = threeSquares(true)->centerCroppedToSize({60, 30});
  ASSERT_NE(strip, nullptr);
  // The crop takes 15 to 75 of the 90 pixels, so the result is red up to 15, green up to 45 and
  // blue up to 60. The three samples keep clear of those borders.
  expectColor(strip->colorAtPixel(2, 15), Color::redColor(), 0.02, "left");
  expectColor(strip->colorAtPixel(30, 15), Color::greenColor(), 0.02, "middle");
  expectColor(strip->colorAtPixel(57, 15), Color::blueColor(), 0.02, "right");
}

TEST(ImageTest, CropWorksInPointsAndScalingResamples) {
  ImagePtr image = gradient(40, 40, 2);  // 20 x 20 points
  ImagePtr part = image->croppedToRect({{5, 5}, {10, 10}});
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->scale(), 2);
  EXPECT_EQ(part->pixelWidth(), 20);
  // Point (5, 5) at scale 2 is pixel (10, 10), whose red value is 65.
  EXPECT_EQ(part->pixels()[0], image->pixels()[(10 * 40 + 10) * 4]);
  // The image ends at 20 points, so a rectangle starting at 30 has nothing in common with it and
  // gives no image.
  EXPECT_EQ(image->croppedToRect({{30, 30}, {5, 5}}), nullptr);
  ImagePtr edge = image->croppedToRect({{15, 15}, {10, 10}});
  ASSERT_NE(edge, nullptr);
  // The rectangle reaches from 15 to 25 but the image ends at 20, so only the 5 points they share
  // are kept.
  EXPECT_EQ(edge->size(), (Size{5, 5}));

  // The target has another aspect than the square source: scaling fills it exactly and does not
  // crop.
  ImagePtr small = image->scaledToSize({10, 5}, 1);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->pixelWidth(), 10);
  EXPECT_EQ(small->pixelHeight(), 5);
  // The gradient survives: left is darker in red than right.
  EXPECT_LT(small->colorAtPixel(0, 2).red(), small->colorAtPixel(9, 2).red());
}

TEST(ImageTest, OneColourAndTintedImages) {
  ImagePtr half = Image::imageWithColor({1, 0, 0, 0.5}, {3, 2}, 2);
  EXPECT_EQ(half->pixelWidth(), 6);
  EXPECT_EQ(half->pixelHeight(), 4);
  EXPECT_EQ(half->size(), (Size{3, 2}));
  // 0.5 x 255 = 127.5, rounded to 128. Red is full but is stored multiplied by alpha, so it has
  // the same byte.
  EXPECT_EQ(half->pixels()[0], 128);  // premultiplied
  EXPECT_EQ(half->pixels()[3], 128);
  // colorAtPixel divides the alpha out again: 128 / 128 gives red 1, and alpha reads as 128 / 255,
  // about 0.502, hence the tolerance.
  expectColor(half->colorAtPixel(5, 3), {1, 0, 0, 0.5}, 0.01, "one colour");

  // The tint takes the shape: opaque parts in the tint, clear parts stay clear.
  GraphicsContext ctx({4, 4}, false, 1);
  ctx.setFillColor(Color::blackColor());
  // Covers columns 0 and 1; columns 2 and 3 are never painted and stay clear.
  ctx.fillRect({{0, 0}, {2, 4}});
  ImagePtr shape = ctx.makeImage()->imageWithRenderingMode(ImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(shape->renderingMode(), ImageRenderingMode::AlwaysTemplate);
  ImagePtr tinted = shape->imageTintedWithColor(Color::orangeColor());
  expectColor(tinted->colorAtPixel(0, 0), Color::orangeColor(), 0.01, "inside");
  expectColor(tinted->colorAtPixel(3, 0), Color::clearColor(), 0.01, "outside");

  // Drawn with a tint, a template image shows the tint; an ordinary one its own colours.
  GraphicsContext out({4, 4}, false, 1);
  out.drawImage(*shape, {{0, 0}, {4, 4}}, Color::blueColor());
  expectColor(out.makeImage()->colorAtPixel(0, 1), Color::blueColor(), 0.01, "template drawn");
  GraphicsContext plain({4, 4}, false, 1);
  // Same picture and same tint as above; only the rendering mode differs, so the black result
  // shows that the mode decides whether the tint applies.
  plain.drawImage(*shape->imageWithRenderingMode(ImageRenderingMode::AlwaysOriginal), {{0, 0}, {4, 4}},
                  Color::blueColor());
  expectColor(plain.makeImage()->colorAtPixel(0, 1), Color::blackColor(), 0.01, "original drawn");
}

TEST(ImageTest, StretchableImageKeepsItsCaps) {
  // 12 x 6: 4-point red caps left and right, green in the middle.
  GraphicsContext ctx({12, 6}, false, 1);
  ctx.setFillColor(Color::redColor());
  ctx.fillRect({{0, 0}, {12, 6}});
  ctx.setFillColor(Color::greenColor());
  ctx.fillRect({{4, 0}, {4, 6}});
  ImagePtr image = ctx.makeImage()->resizableImageWithCapInsets({0, 4, 0, 4});
  EXPECT_TRUE(image->isResizable());
  EXPECT_EQ(image->capInsets(), (EdgeInsets{0, 4, 0, 4}));

  // The middle is one flat colour, so stretching and tiling must give the same pixels and one set
  // of expectations serves both.
  for (auto mode : {ImageResizingMode::Stretch, ImageResizingMode::Tile}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ImagePtr resizable = ctx.makeImage()->resizableImageWithCapInsets({0, 4, 0, 4}, mode);
    GraphicsContext out({60, 6}, false, 1);
    out.drawImage(*resizable, {{0, 0}, {60, 6}});
    ImagePtr drawn = out.makeImage();
    // The caps keep their 4 points, covering 0 to 4 and 56 to 60 of the wider drawing. Columns 3
    // and 56 are the innermost ones of each cap, so a cap that shrank would show here.
    for (int x : {0, 3, 56, 59}) expectColor(drawn->colorAtPixel(x, 3), Color::redColor(), 0.02, std::to_string(x));
    for (int x : {5, 30, 54}) expectColor(drawn->colorAtPixel(x, 3), Color::greenColor(), 0.02, std::to_string(x));
  }
  // Without caps the same image is simply stretched: red reaches the middle third.
  GraphicsContext out({60, 6}, false, 1);
  out.drawImage(*ctx.makeImage(), {{0, 0}, {60, 6}});
  // 12 points become 60, a factor of 5, so the red part grows from 4 to 20 and covers column 15.
  // With caps that column would be green.
  expectColor(out.makeImage()->colorAtPixel(15, 3), Color::redColor(), 0.02, "stretched");
}

}  // namespace
}  // namespace ui
