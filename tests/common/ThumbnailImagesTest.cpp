// Thumbnails: the centred square stored for a received picture, the
// orientation-aware crop and the downscale of pictures from local copies.
#include <gtest/gtest.h>

#include <cmath>

#include "common/store/ThumbnailImages.h"

namespace {

using ThumbnailImages::ImageOrientation;

// A picture in three bands along its longer side: red, green, blue; the
// middle band is the centred square.
ui::ImagePtr banded(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  const int side = std::min(w, h), edge = (std::max(w, h) - side) / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int along = w > h ? x : y;
      std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      const int band = along < edge ? 0 : along < edge + side ? 1 : 2;
      p[0] = band == 0 ? 255 : 0;
      p[1] = band == 1 ? 255 : 0;
      p[2] = band == 2 ? 255 : 0;
      p[3] = 255;
    }
  }
  return std::make_shared<ui::Image>(w, h, 1, std::move(px));
}

TEST(Thumbnail, ThePictureIsStoredAsItsCentredSquareInJPEG) {
  struct Case {
    int w, h;
    ui::Rect square;
  };
  const Case cases[] = {{300, 200, {{50, 0}, {200, 200}}}, {200, 300, {{0, 50}, {200, 200}}},
                        {120, 120, {{0, 0}, {120, 120}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ui::Rect square = ThumbnailImages::centredSquare({double(c.w), double(c.h)});
    EXPECT_EQ(square.origin.x, c.square.origin.x);
    EXPECT_EQ(square.origin.y, c.square.origin.y);
    EXPECT_EQ(square.size.width, c.square.size.width);
    EXPECT_EQ(square.size.height, c.square.size.height);

    ns::Data stored = ThumbnailImages::thumbnailBytes(banded(c.w, c.h)->PNGRepresentation());
    ASSERT_GE(stored.size(), 3u);
    EXPECT_EQ(stored[0], 0xFF);  // JPEG, not the PNG that came
    EXPECT_EQ(stored[1], 0xD8);
    ui::ImagePtr back = ui::Image::imageWithData(stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), int(c.square.size.width));
    EXPECT_EQ(back->pixelHeight(), int(c.square.size.height));
    // Only the green middle band is left, corners included.
    const int last = back->pixelWidth() - 3;
    for (auto [x, y] : {std::pair{2, 2}, std::pair{last, last}, std::pair{2, last}, std::pair{last / 2, last / 2}}) {
      ui::Color px = back->colorAtPixel(x, y);
      EXPECT_LT(px.red(), 0.15) << x << "," << y;
      EXPECT_GT(px.green(), 0.85) << x << "," << y;
      EXPECT_LT(px.blue(), 0.15) << x << "," << y;
    }
  }
}

TEST(Thumbnail, BytesThatAreNoPictureAreStoredAsTheyCame) {
  for (const ns::Data& data : {ns::Data{}, ns::Data{'G', 'I', 'F', '8', '9', 'a'}, ns::Data{0xFF, 0xD8, 0xFF, 0x00}}) {
    EXPECT_EQ(ThumbnailImages::thumbnailBytes(data), data);
  }
}

TEST(Thumbnail, DisplayedRectanglesTurnBackIntoTheBitmap) {
  // Displayed 30 x 20 points; the rectangle (2, 3, 5, 4).
  const ui::Rect r{{2, 3}, {5, 4}};
  struct Case {
    ImageOrientation orientation;
    double scale;
    ui::Rect expected;
  };
  const Case cases[] = {
      {ImageOrientation::Up, 1, {{2, 3}, {5, 4}}},
      {ImageOrientation::Up, 2, {{4, 6}, {10, 8}}},
      {ImageOrientation::Down, 1, {{23, 13}, {5, 4}}},
      {ImageOrientation::Down, 2, {{46, 26}, {10, 8}}},
      {ImageOrientation::Left, 1, {{13, 2}, {4, 5}}},
      {ImageOrientation::Right, 1, {{3, 23}, {4, 5}}},
      {ImageOrientation::Right, 3, {{9, 69}, {12, 15}}},
      {ImageOrientation::UpMirrored, 1, {{2, 3}, {5, 4}}},
      {ImageOrientation::LeftMirrored, 2, {{4, 6}, {10, 8}}},
  };
  for (const Case& c : cases) {
    ui::Rect got = ThumbnailImages::bitmapRectForDisplayedRect(r, c.orientation, {30, 20}, c.scale);
    SCOPED_TRACE(int(c.orientation));
    EXPECT_DOUBLE_EQ(got.origin.x, c.expected.origin.x);
    EXPECT_DOUBLE_EQ(got.origin.y, c.expected.origin.y);
    EXPECT_DOUBLE_EQ(got.size.width, c.expected.size.width);
    EXPECT_DOUBLE_EQ(got.size.height, c.expected.size.height);
  }
}

TEST(Thumbnail, TheCutTakesTheBitmapPartTheDisplayShowsAndHasScaleOne) {
  // A 4 x 2 bitmap at scale 2, white with one red pixel at its bottom right:
  // a half-turned display shows that pixel at its top left.
  std::vector<std::uint8_t> px(4 * 2 * 4, 255);
  std::uint8_t* red = px.data() + (1 * 4 + 3) * 4;
  red[1] = red[2] = 0;
  auto image = std::make_shared<ui::Image>(4, 2, 2, px);
  auto down = ThumbnailImages::cutImage(image, {{0, 0}, {0.5, 0.5}}, ImageOrientation::Down);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->scale(), 1);
  EXPECT_EQ(down->pixelWidth(), 1);
  EXPECT_EQ(down->pixelHeight(), 1);
  EXPECT_EQ(down->colorAtPixel(0, 0).green(), 0);
  auto up = ThumbnailImages::cutImage(image, {{0, 0}, {0.5, 0.5}});
  ASSERT_TRUE(up);
  EXPECT_EQ(up->colorAtPixel(0, 0).green(), 1);
  EXPECT_FALSE(ThumbnailImages::cutImage(image, {{5, 5}, {1, 1}}));
  EXPECT_FALSE(ThumbnailImages::cutImage(nullptr, {{0, 0}, {1, 1}}));
}

TEST(Thumbnail, TheDownscaleFollowsTheDocumentsSizeAndKind) {
  constexpr std::int64_t KiB = 1024, MiB = 1024 * KiB;
  struct Case {
    double base;
    std::int64_t size;
    const char* type;
    double scale;
  };
  const Case cases[] = {
      // The examples the screens meet.
      {0.05, 20 * MiB, "isDownload", 0.03},
      {0.1, 15000, "isPreview", 0.8},
      {0.1, 0, "isDownload", 0.3},
      // The factor table at its bounds (a base of 2 keeps every result above 0.3).
      {2, 0, "isPreview", 16},          {2, 0, "isDownload", 2},
      {2, -7, "isDownload", 16},        {2, 1, "isDownload", 16},
      {2, 20 * KiB, "isPreview", 16},   {2, 20 * KiB + 1, "isPreview", 10},
      {2, 50 * KiB, "isDownload", 10},  {2, 50 * KiB + 1, "isDownload", 6},
      {2, 100 * KiB, "isDownload", 6},  {2, 100 * KiB + 1, "isDownload", 2},
      {2, 1 * MiB, "isDownload", 2},    {2, 1 * MiB + 1, "isDownload", 1.2},
      {2, 1 * MiB + 1, "isPreview", 2}, {2, 5 * MiB, "isDownload", 1.2},
      {2, 5 * MiB + 1, "isDownload", 0.8}, {2, 10 * MiB, "isDownload", 0.8},
      {2, 10 * MiB + 1, "isDownload", 0.4}, {2, 10 * MiB + 1, "isPreview", 2},
      // Only the exact text selects the preview column.
      {2, 10 * MiB + 1, "IsPreview", 0.4},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ThumbnailImages::normalizedScale(c.base, c.size, c.type), c.scale, 1e-12)
        << c.base << " " << c.size << " " << c.type;
  }
}

TEST(Thumbnail, TheRedrawnPictureKeepsItsPointSize) {
  auto picture = banded(300, 200);
  auto small = ThumbnailImages::normalizedImage(picture, 0.1, 15000, "isPreview");
  ASSERT_TRUE(small);
  EXPECT_DOUBLE_EQ(small->scale(), 0.8);
  EXPECT_EQ(small->pixelWidth(), 240);
  EXPECT_EQ(small->pixelHeight(), 160);
  EXPECT_DOUBLE_EQ(small->size().width, 300);
  EXPECT_DOUBLE_EQ(small->size().height, 200);
  EXPECT_GT(small->colorAtPixel(120, 80).green(), 0.9);
  EXPECT_FALSE(ThumbnailImages::normalizedImage(nullptr, 0.1, 1, "isPreview"));
}

}  // namespace
