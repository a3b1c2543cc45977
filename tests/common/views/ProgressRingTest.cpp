// The circular transfer progress: a grey track, a blue arc whose end follows
// the progress (at once, or over one second while an earlier change still
// runs), and a hidden picture over the whole view.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/views/MyDefineProgressView.h"
#include "platform/foundation/Clock.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Render.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double kRingMarkerLife = ui::kDefaultAnimationDuration;

bool ringColorNear(const ui::Color& a, const ui::Color& b, double tolerance = 0.06) {
  return std::abs(a.red() - b.red()) < tolerance && std::abs(a.green() - b.green()) < tolerance &&
         std::abs(a.blue() - b.blue()) < tolerance && a.alpha() > 0.95;
}
const ui::Color kRingBlue(43 / 255.0, 123 / 255.0, 240 / 255.0, 1);

class ProgressRingTest : public testing::Test {
 protected:
  void TearDown() override { ns::Clock::advance(2); }  // no animation outlives a test
  std::shared_ptr<MyDefineProgressView> ring_ = MyDefineProgressView::initWithFrame(ui::RectMake(5, 7, 36, 36));
  double shown() const { return ring_->shapeLayer()->presentationStrokeEnd(); }
  bool marked() const { return ring_->shapeLayer()->animationForKey("animation") != nullptr; }
};

TEST_F(ProgressRingTest, ANewRingShowsNoArcAndAHiddenPictureOverTheWholeView) {
  EXPECT_EQ(ring_->progress(), 0);
  EXPECT_EQ(ring_->backgroundColor(), ui::Color::whiteColor());
  auto layer = ring_->shapeLayer();
  ASSERT_EQ(ring_->layer().sublayers.size(), 1u);
  EXPECT_EQ(ring_->layer().sublayers.front(), layer);
  EXPECT_EQ(layer->frame(), ui::RectMake(0, 0, 36, 36));
  EXPECT_FALSE(layer->fillColor());
  ASSERT_TRUE(layer->strokeColor());
  EXPECT_TRUE(ringColorNear(*layer->strokeColor(), kRingBlue, 1e-9));
  EXPECT_FALSE(layer->path());
  EXPECT_TRUE(layer->animationKeys().empty());
  auto picture = ring_->imageView();
  EXPECT_EQ(picture->frame(), ui::RectMake(0, 0, 36, 36));
  EXPECT_TRUE(picture->isHidden());
  ASSERT_EQ(ring_->subviews().size(), 1u);
  EXPECT_EQ(ring_->subviews().front(), picture);
}

TEST_F(ProgressRingTest, TheFirstProgressShowsAtOnceAndTheNextGlidesThereOverOneSecond) {
  ring_->setProgress_animated(0.3f, true);
  EXPECT_FLOAT_EQ(ring_->progress(), 0.3f);
  EXPECT_NEAR(shown(), 0.3, 1e-6);
  EXPECT_TRUE(marked());
  EXPECT_EQ(ring_->shapeLayer()->lineWidth(), 2);
  ASSERT_TRUE(ring_->shapeLayer()->path());

  // While the first one's marker is there, an animated value moves from what is on screen.
  ns::Clock::advance(kRingMarkerLife / 2);
  ring_->setProgress_animated(0.7f, true);
  EXPECT_NEAR(shown(), 0.3, 1e-6);
  EXPECT_NEAR(ring_->shapeLayer()->strokeEnd(), 0.7, 1e-6);
  ns::Clock::advance(0.5);
  EXPECT_NEAR(shown(), 0.5, 1e-6);
  // Half way, a further value continues from 0.5 for one more second.
  ring_->setProgress_animated(0.9f, true);
  ns::Clock::advance(0.5);
  EXPECT_NEAR(shown(), 0.7, 1e-6);
  ns::Clock::advance(0.5);
  EXPECT_NEAR(shown(), 0.9, 1e-6);
  EXPECT_FALSE(marked());

  // Nothing runs any more: the next value, animated or not, is shown at once.
  ring_->setProgress_animated(0.4f, true);
  EXPECT_NEAR(shown(), 0.4, 1e-6);
}

TEST_F(ProgressRingTest, WhichChangesAreShownAtOnce) {
  // (first value, delay before the second, second value, animated) -> shown
  // right after the second and one second later. A first value leaves a
  // still marker for the platform's default duration; an animated value
  // glides only while it is there.
  struct Case {
    float first;
    double delay;
    float second;
    bool animated;
    double shownAtOnce;
    double shownAfterOneSecond;
  };
  const Case cases[] = {
      {0.2f, kRingMarkerLife, 0.6f, false, 0.6, 0.6},       // not animated
      {0.2f, 0.1, 0.6f, true, 0.2, 0.6},                    // glides
      {0.2f, kRingMarkerLife, 0.6f, true, 0.6, 0.6},        // the first one's marker is gone
      {0.2f, 0.1, 0.0f, true, 0.0, 0.0},                    // zero clears at once
      {0.2f, 0.1, -0.5f, true, 0.0, 0.0},                   // so does a negative value
      {0.2f, kRingMarkerLife, 1.5f, false, 1.0, 1.0},       // above 1: the full circle
      {0.2f, 0.1, 3.0f, true, 0.2, 1.0},                    // glides to the full circle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second << (c.animated ? " animated" : ""));
    auto ring = MyDefineProgressView::initWithFrame(ui::RectMake(0, 0, 36, 36));
    ring->setProgress_animated(c.first, true);
    ns::Clock::advance(c.delay);
    ring->setProgress_animated(c.second, c.animated);
    EXPECT_FLOAT_EQ(ring->progress(), c.second);
    EXPECT_NEAR(ring->shapeLayer()->presentationStrokeEnd(), c.shownAtOnce, 1e-6);
    ns::Clock::advance(1);
    EXPECT_NEAR(ring->shapeLayer()->presentationStrokeEnd(), c.shownAfterOneSecond, 1e-6);
    EXPECT_EQ(ring->shapeLayer()->lineWidth(), 2);
    ns::Clock::advance(1);
  }
}

TEST_F(ProgressRingTest, AfterZeroTheNextProgressIsShownAtOnce) {
  ring_->setProgress_animated(0.5f, true);
  ns::Clock::advance(0.1);
  ring_->setProgress_animated(0.8f, true);  // gliding
  ns::Clock::advance(0.3);
  ring_->setProgress_animated(0, true);
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(ring_->shapeLayer()->strokeEnd(), 0);
  ns::Clock::advance(kRingMarkerLife);
  ring_->setProgress_animated(0.6f, true);
  EXPECT_NEAR(shown(), 0.6, 1e-6);

  // setZeroProgress alone: the arc is emptied at once, the stored progress stays.
  ns::Clock::advance(kRingMarkerLife);
  ring_->setZeroProgress();
  EXPECT_EQ(shown(), 0);
  EXPECT_FLOAT_EQ(ring_->progress(), 0.6f);
  // The plain setter only stores.
  ring_->setProgress(0.9f);
  EXPECT_FLOAT_EQ(ring_->progress(), 0.9f);
  EXPECT_EQ(shown(), 0);
}

TEST_F(ProgressRingTest, SettingAProgressLeavesThePictureAsItsOwnerSetIt) {
  ring_->setProgress_animated(0.5f, false);
  EXPECT_TRUE(ring_->imageView()->isHidden());
  ring_->imageView()->setHidden(false);
  ring_->setProgress_animated(0, false);
  ring_->setZeroProgress();
  ring_->setProgress_animated(1, true);
  EXPECT_FALSE(ring_->imageView()->isHidden());
}

// The ring as a person sees it: at 0.25 a blue quarter from twelve to three
// o'clock on a grey circle of radius 15 in a 36-point view.
TEST_F(ProgressRingTest, AQuarterIsDrawnFromTwelveToThreeOClockOverTheGreyTrack) {
  ring_->setProgress_animated(0.25f, false);
  ui::ImagePtr rendered = ui::renderView(*ring_, 2);
  ASSERT_TRUE(rendered);
  corvane::test::TempDir dir;
  const std::string path = dir.file("ring.png");
  ASSERT_TRUE(ui::savePNG(rendered, path));
  ui::ImagePtr back = ui::Image::imageWithContentsOfFile(path);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->pixelWidth(), 72);
  auto at = [&](double degrees, double radius) {
    const double a = degrees * std::numbers::pi / 180;  // clockwise from three o'clock
    return back->colorAtPixel(int(std::floor((18 + radius * std::cos(a)) * 2)),
                              int(std::floor((18 + radius * std::sin(a)) * 2)));
  };
  const ui::Color grey = ui::Color::lightGrayColor();
  const ui::Color white = ui::Color::whiteColor();
  struct Probe {
    double degrees;
    double radius;
    ui::Color expected;
  };
  const Probe probes[] = {
      {-85, 15, kRingBlue}, {-45, 15, kRingBlue}, {-5, 15, kRingBlue},   // the quarter
      {10, 15, grey},       {90, 15, grey},       {180, 15, grey},       // the rest of the track
      {-95, 15, grey},      {-135, 15, grey},                            // before twelve o'clock
      {-45, 12, white},     {-45, 17.5, white},   {0, 0, white},         // off the circle
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.degrees << " degrees at radius " << p.radius);
    const ui::Color c = at(p.degrees, p.radius);
    EXPECT_TRUE(ringColorNear(c, p.expected)) << c.red() << " " << c.green() << " " << c.blue() << " " << c.alpha();
  }

  // Above 1 the blue closes the circle; at 0 only the grey track is left.
  ns::Clock::advance(kRingMarkerLife);
  ring_->setProgress_animated(1.4f, false);
  back = ui::renderView(*ring_, 2);
  EXPECT_TRUE(ringColorNear(at(90, 15), kRingBlue));
  EXPECT_TRUE(ringColorNear(at(-95, 15), kRingBlue));
  ring_->setProgress_animated(0, false);
  back = ui::renderView(*ring_, 2);
  EXPECT_TRUE(ringColorNear(at(-45, 15), grey));
  EXPECT_TRUE(ringColorNear(at(90, 15), grey));
}

TEST_F(ProgressRingTest, TheArcFollowsTheViewsSize) {
  auto big = MyDefineProgressView::initWithFrame(ui::RectMake(0, 0, 60, 60));
  big->setProgress_animated(0.5f, false);
  ui::ImagePtr image = ui::renderView(*big, 1);
  ASSERT_TRUE(image);
  // Radius 27 around (30, 30): blue at three and six o'clock, grey at nine.
  EXPECT_TRUE(ringColorNear(image->colorAtPixel(57, 30), kRingBlue));
  EXPECT_TRUE(ringColorNear(image->colorAtPixel(30, 57), kRingBlue));
  EXPECT_TRUE(ringColorNear(image->colorAtPixel(2, 30), ui::Color::lightGrayColor()));
}

// The border helper strokes, into the current context, an arc of the given
// colour from twelve o'clock round to the angle, on the ring's circle; the
// view's own drawing does not use it, and without a context it draws nothing.
TEST_F(ProgressRingTest, TheBorderHelperStrokesFromTwelveOClockToTheAngle) {
  const ui::Color red(1, 0, 0, 1);
  ring_->drawBorderWithColor_endAngle(red, std::numbers::pi);  // no context: nothing happens
  ui::GraphicsBeginImageContextWithOptions(ui::Size{36, 36}, false, 2);
  ring_->drawBorderWithColor_endAngle(red, std::numbers::pi / 2);  // to six o'clock
  ui::ImagePtr drawn = ui::GraphicsGetImageFromCurrentImageContext();
  ui::GraphicsEndImageContext();
  ASSERT_TRUE(drawn);
  // On the circle of radius 15, clockwise from three o'clock.
  auto on = [](const ui::ImagePtr& image, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    return image->colorAtPixel(int(std::floor((18 + 15 * std::cos(a)) * 2)), int(std::floor((18 + 15 * std::sin(a)) * 2)));
  };
  struct Probe {
    double degrees;
    bool red;
  };
  const Probe probes[] = {{-80, true}, {0, true}, {80, true}, {100, false}, {180, false}, {-100, false}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.degrees);
    const ui::Color c = on(drawn, p.degrees);
    if (p.red)
      EXPECT_TRUE(ringColorNear(c, red)) << c.red() << " " << c.green() << " " << c.blue() << " " << c.alpha();
    else
      EXPECT_LT(c.alpha(), 0.05);
  }
  // Drawing the view itself never strokes the helper's colour.
  ui::ImagePtr own = ui::renderView(*ring_, 2);
  for (const Probe& p : probes) EXPECT_FALSE(ringColorNear(on(own, p.degrees), red)) << p.degrees;
}

}  // namespace
