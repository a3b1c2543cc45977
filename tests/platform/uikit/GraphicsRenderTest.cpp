// Rendering a view tree to a PNG: what a person looking at it would check.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/View.h"
#include "tests/support/TempDir.h"

namespace ui {
namespace {

int renderedPixels(const Image& image, Rect points, const std::function<bool(const Color&)>& test) {
  double s = image.scale();
  int n = 0;
  for (int y = int(points.minY() * s); y < int(points.maxY() * s); ++y) {
    for (int x = int(points.minX() * s); x < int(points.maxX() * s); ++x) {
      if (test(image.colorAtPixel(x, y))) ++n;
    }
  }
  return n;
}

bool isDark(const Color& c) { return c.red() + c.green() + c.blue() < 1.2; }
bool near(const Color& a, const Color& b, double tolerance = 0.03) {
  return std::abs(a.red() - b.red()) < tolerance && std::abs(a.green() - b.green()) < tolerance &&
         std::abs(a.blue() - b.blue()) < tolerance && std::abs(a.alpha() - b.alpha()) < tolerance;
}
Color pixelAt(const Image& image, double x, double y) {
  return image.colorAtPixel(int(x * image.scale()), int(y * image.scale()));
}

class GraphicsRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.screenScale = 2;
    ns::DeviceSettings::set(settings);
  }
  // Renders at the screen's scale, saves a PNG and reads it back as a person's viewer would.
  ImagePtr renderedPNG(const std::vector<ViewPtr>& windows, Size screen) {
    ImagePtr image = renderScreen(windows, screen);
    EXPECT_NE(image, nullptr);
    std::string path = dir.file("screen.png");
    EXPECT_TRUE(savePNG(image, path));
    ImagePtr back = Image::imageWithContentsOfFile(path);
    EXPECT_NE(back, nullptr);
    if (!back) return nullptr;
    return std::make_shared<Image>(back->pixelWidth(), back->pixelHeight(), 2, back->pixels());
  }
  corvane::test::TempDir dir;
};

TEST_F(GraphicsRenderTest, LabelTextShowsWhereItsFrameIsAndHiddenViewsDoNot) {
  auto window = View::create(RectMake(0, 0, 320, 240));
  window->setBackgroundColor(Color::whiteColor());
  auto label = Label::create(RectMake(40, 60, 200, 30));
  label->setText("Hello 你好 Corvane");
  label->setTextColor(Color::blackColor());
  window->addSubview(label);
  // Dark views that must not show: hidden, fully transparent.
  auto hidden = View::create(RectMake(40, 150, 100, 40));
  hidden->setBackgroundColor(Color::blackColor());
  hidden->setHidden(true);
  window->addSubview(hidden);
  auto transparent = View::create(RectMake(180, 150, 100, 40));
  transparent->setBackgroundColor(Color::blackColor());
  transparent->setAlpha(0);
  window->addSubview(transparent);

  ImagePtr image = renderedPNG({window}, {320, 240});
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 640);
  EXPECT_EQ(image->pixelHeight(), 480);
  int inLabel = renderedPixels(*image, label->frame(), isDark);
  int total = renderedPixels(*image, {{0, 0}, {320, 240}}, isDark);
  EXPECT_GT(inLabel, 200);
  EXPECT_EQ(total, inLabel);  // nothing dark anywhere else
  // The text starts at the label's left edge (natural alignment), not centred.
  EXPECT_GT(renderedPixels(*image, RectMake(40, 60, 30, 30), isDark), 20);

  // Moving the label moves its text.
  label->setFrame(RectMake(40, 180, 200, 30));
  ImagePtr moved = renderedPNG({window}, {320, 240});
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(renderedPixels(*moved, RectMake(40, 60, 200, 30), isDark), 0);
  EXPECT_GT(renderedPixels(*moved, label->frame(), isDark), 200);
}

// A label draws only inside its frame: nothing of a zero frame, and a text
// wider or taller than its frame is cut at the frame's edges.
TEST_F(GraphicsRenderTest, ALabelDrawsOnlyInsideItsFrame) {
  struct Row {
    const char* what;
    Rect frame;
    int lines;
    bool drawsSome;
  };
  const std::string text = "到期时间：--- 有效期：永久有效 提醒内容：--- Corvane";
  const std::vector<Row> rows = {
      {"a zero frame", RectMake(0, 0, 0, 0), 1, false},
      {"a zero frame away from the corner", RectMake(60, 80, 0, 0), 0, false},
      {"no width", RectMake(60, 80, 0, 30), 1, false},
      {"no height", RectMake(60, 80, 200, 0), 0, false},
      {"narrower than its text", RectMake(60, 80, 50, 30), 1, true},
      {"lower than its lines", RectMake(60, 80, 80, 8), 0, true},
      {"room for all of it", RectMake(10, 80, 300, 90), 0, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto window = View::create(RectMake(0, 0, 320, 240));
    window->setBackgroundColor(Color::whiteColor());
    auto label = Label::create(row.frame);
    label->setText(text);
    label->setNumberOfLines(row.lines);
    label->setTextColor(Color::blackColor());
    window->addSubview(label);
    ImagePtr image = renderedPNG({window}, {320, 240});
    ASSERT_NE(image, nullptr);
    const int inside = renderedPixels(*image, row.frame, isDark);
    EXPECT_EQ(renderedPixels(*image, {{0, 0}, {320, 240}}, isDark), inside);
    EXPECT_EQ(inside > 0, row.drawsSome);
    EXPECT_EQ(label->displayedText().empty(), !row.drawsSome);
  }
}

TEST_F(GraphicsRenderTest, BackgroundsCornersBordersAlphaAndClipping) {
  auto window = View::create(RectMake(0, 0, 200, 200));
  window->setBackgroundColor(Color::whiteColor());
  auto card = View::create(RectMake(20, 20, 80, 80));
  card->setBackgroundColor(Color::redColor());
  card->layer().cornerRadius = 20;
  card->layer().borderWidth = 4;
  card->layer().borderColor = Color::blueColor();
  window->addSubview(card);
  auto faded = View::create(RectMake(120, 20, 60, 60));
  faded->setBackgroundColor(Color::blueColor());
  faded->setAlpha(0.5);
  window->addSubview(faded);
  // A child that reaches outside its parent: cut off only when the parent clips.
  auto clipping = View::create(RectMake(20, 120, 40, 40));
  clipping->setClipsToBounds(true);
  auto clipped = View::create(RectMake(20, 20, 60, 10));
  clipped->setBackgroundColor(Color::greenColor());
  clipping->addSubview(clipped);
  window->addSubview(clipping);
  auto open = View::create(RectMake(120, 120, 40, 40));
  auto overflowing = View::create(RectMake(20, 20, 60, 10));
  overflowing->setBackgroundColor(Color::greenColor());
  open->addSubview(overflowing);
  window->addSubview(open);

  // Later siblings cover earlier ones unless a z position lifts the earlier one.
  auto under = View::create(RectMake(100, 100, 15, 15));
  under->setBackgroundColor(Color::blackColor());
  under->layer().zPosition = 1;
  window->addSubview(under);
  auto over = View::create(RectMake(100, 100, 15, 15));
  over->setBackgroundColor(Color::yellowColor());
  window->addSubview(over);

  ImagePtr image = renderedPNG({window}, {200, 200});
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(near(pixelAt(*image, 107, 107), Color::blackColor()));
  EXPECT_TRUE(near(pixelAt(*image, 60, 60), Color::redColor()));     // the card's middle
  EXPECT_TRUE(near(pixelAt(*image, 21, 21), Color::whiteColor()));   // cut off by the corner
  EXPECT_TRUE(near(pixelAt(*image, 60, 21), Color::blueColor()));    // border on the top edge
  EXPECT_TRUE(near(pixelAt(*image, 150, 50), {0.5, 0.5, 1, 1}, 0.05));  // half blue over white
  EXPECT_TRUE(near(pixelAt(*image, 50, 145), Color::greenColor()));  // inside the clipping parent
  EXPECT_TRUE(near(pixelAt(*image, 70, 145), Color::whiteColor()));  // outside it: cut
  EXPECT_TRUE(near(pixelAt(*image, 170, 145), Color::greenColor()));  // no clipping: shown
}

TEST_F(GraphicsRenderTest, ViewRendersInItsOwnBoundsAndTransformsApply) {
  auto view = View::create(RectMake(50, 50, 40, 20));
  view->setBackgroundColor(Color::greenColor());
  ImagePtr alone = renderView(*view);
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->size(), (Size{40, 20}));
  EXPECT_EQ(alone->scale(), 2);
  EXPECT_TRUE(near(alone->colorAtPixel(0, 0), Color::greenColor()));

  // A part nothing covers stays see-through, unless the picture is opaque.
  auto holed = View::create(RectMake(0, 0, 40, 20));
  auto cover = View::create(RectMake(0, 0, 20, 20));
  cover->setBackgroundColor(Color::greenColor());
  holed->addSubview(cover);
  EXPECT_TRUE(renderView(*holed)->hasAlpha());
  ImagePtr opaque = renderView(*holed, 1, true);
  EXPECT_FALSE(opaque->hasAlpha());
  EXPECT_EQ(opaque->scale(), 1);
  EXPECT_TRUE(near(opaque->colorAtPixel(30, 10), Color::blackColor()));

  // Turned a quarter about its centre (70, 60): now 20 wide and 40 high.
  auto window = View::create(RectMake(0, 0, 140, 120));
  window->setBackgroundColor(Color::whiteColor());
  window->addSubview(view);
  view->setTransform(AffineTransform::rotation(M_PI / 2));
  ImagePtr turned = renderedPNG({window}, {140, 120});
  ASSERT_NE(turned, nullptr);
  EXPECT_TRUE(near(pixelAt(*turned, 70, 45), Color::greenColor()));
  EXPECT_TRUE(near(pixelAt(*turned, 55, 60), Color::whiteColor()));
}

// A button's image stays inside the button: one smaller than its image
// shrinks the image into itself, one laid out with no size draws nothing,
// and one as large as its image draws it whole.
TEST_F(GraphicsRenderTest, AButtonDrawsItsImageOnlyInsideItself) {
  struct Case {
    const char* what;
    Rect frame;
    int inside;  // green pixels inside the frame
  } cases[] = {
      {"as large as its image", RectMake(40, 40, 20, 20), 20 * 20 * 4},
      {"smaller than its image", RectMake(40, 40, 10, 6), 10 * 6 * 4},
      {"no size", RectMake(40, 40, 0, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = View::create(RectMake(0, 0, 100, 100));
    window->setBackgroundColor(Color::whiteColor());
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setImage_forState(Image::imageWithColor(Color::greenColor(), {20, 20}, 2), ControlState::Normal);
    button->setFrame(c.frame);
    window->addSubview(button);
    window->layoutIfNeeded();
    ImagePtr shot = renderedPNG({window}, {100, 100});
    ASSERT_NE(shot, nullptr);
    auto green = [](const Color& px) { return near(px, Color::greenColor(), 0.1); };
    EXPECT_EQ(renderedPixels(*shot, c.frame, green), c.inside);
    EXPECT_EQ(renderedPixels(*shot, RectMake(0, 0, 100, 100), green), c.inside) << "drawn outside the button";
  }
}

// A screen written a band of rows at a time has the whole picture's pixels,
// at every scale: text, a turned view, a faded group, rounded corners and a
// scaled picture that all cross from one band into the next.
TEST_F(GraphicsRenderTest, AScreenWrittenInBandsHasTheWholePicturesPixels) {
  const Size screen{375, 667};
  auto window = View::create(RectMake(0, 0, screen.width, screen.height));
  window->setBackgroundColor(Color::whiteColor());
  for (int i = 0; i < 12; ++i) {
    auto label = Label::create(RectMake(10 + i, 20 + 52.3 * i, 300, 30));
    label->setText("第 " + std::to_string(i) + " 行 Corvane gyp");
    label->setTextColor(Color::blackColor());
    window->addSubview(label);
  }
  auto card = View::create(RectMake(200, 190, 120, 150));
  card->setBackgroundColor(Color::redColor());
  card->layer().cornerRadius = 23.5;
  card->layer().borderWidth = 3;
  card->layer().borderColor = Color::blueColor();
  card->setTransform(AffineTransform::rotation(0.3));
  window->addSubview(card);
  auto faded = View::create(RectMake(30, 420, 250, 200));
  faded->setBackgroundColor(Color::greenColor());
  faded->setAlpha(0.4);
  auto inner = View::create(RectMake(20, 30, 100, 120));
  inner->setBackgroundColor(Color::blackColor());
  faded->addSubview(inner);
  window->addSubview(faded);
  auto picture = ImageView::create(RectMake(180, 420, 170, 230));
  picture->setImage(Image::imageWithColor(Color::blueColor(), {7, 9}, 1));
  window->addSubview(picture);

  for (double scale : {1.0, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    ImagePtr whole = renderScreen({window}, screen, scale);
    ASSERT_NE(whole, nullptr);
    const std::string path = dir.file("bands.png");
    ASSERT_TRUE(saveScreenPNG({window}, screen, scale, path));
    ImagePtr back = Image::imageWithContentsOfFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->pixelWidth(), whole->pixelWidth());
    EXPECT_EQ(back->pixelHeight(), whole->pixelHeight());
    // Every pixel is the same, but for a level or two on the turned card's
    // smoothed edges, where a band cuts it.
    const auto& banded = back->pixels();
    const auto& original = whole->pixels();
    ASSERT_EQ(banded.size(), original.size());
    const Rect turned = card->frame();
    const int width = whole->pixelWidth();
    int largest = 0, outside = 0;
    for (std::size_t i = 0; i < banded.size(); ++i) {
      const int d = std::abs(banded[i] - original[i]);
      if (d == 0) continue;
      largest = std::max(largest, d);
      const double x = double(i / 4 % width) / scale, y = double(i / 4 / width) / scale;
      if (!turned.contains({x, y})) ++outside;
    }
    EXPECT_LE(largest, 2);
    EXPECT_EQ(outside, 0) << "differences away from the turned card";
  }
  EXPECT_FALSE(saveScreenPNG({window}, screen, 2, dir.file("missing/folder/x.png")));
}

}  // namespace
}  // namespace ui
