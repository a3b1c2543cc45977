// Shape layers over a view's own drawing, their keyed animations on the
// virtual clock, and transactions that switch implicit actions off.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/Clock.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/ShapeLayer.h"
#include "platform/uikit/View.h"

namespace ui {
namespace {

// The timing tests set or animate a layer's stroke end, move the clock by hand and compare the
// stored value (strokeEnd) with the one on screen (presentationStrokeEnd). The drawing tests put a
// layer into a view, render it at scale 1 and count the pixels of a colour inside a rectangle. Two
// helpers serve them: this one builds an explicit animation, where an absent start value means
// continuing from what is shown, and stillLayer sets a value that shows at once.
std::shared_ptr<BasicAnimation> strokeEndAnimation(std::optional<double> from, std::optional<double> to,
                                                   double duration) {
  auto a = BasicAnimation::animationWithKeyPath("strokeEnd");
  a->setFromValue(from);
  a->setToValue(to);
  a->setDuration(duration);
  return a;
}

// A layer whose stroke end is set without an implicit action.
std::shared_ptr<ShapeLayer> stillLayer(double strokeEnd) {
  auto layer = ShapeLayer::layer();
  // Without the transaction the change would start an implicit animation, and the shown value
  // would lag behind the stored one.
  Transaction::begin();
  Transaction::setDisableActions(true);
  layer->setStrokeEnd(strokeEnd);
  Transaction::commit();
  return layer;
}

TEST(ShapeLayerTest, AnAnimationMovesTheShownValueOverItsDurationAndIsGoneAfterwards) {
  auto layer = stillLayer(0.8);
  layer->addAnimation_forKey(*strokeEndAnimation(0.2, 0.8, 1), "move");
  struct Step {
    double advance;
    double shown;
    bool running;
  };
  // Advances add up, so the checks fall at 0, 0.25, 0.75, 0.99 and 1 s. The course is linear: at
  // 0.75 s it shows 0.2 + 0.6 * 0.75 = 0.65. At 1 s the animation is gone and the stored 0.8
  // shows.
  const Step steps[] = {{0, 0.2, true}, {0.25, 0.35, true}, {0.5, 0.65, true}, {0.24, 0.794, true}, {0.01, 0.8, false}};
  for (const Step& s : steps) {
    ns::Clock::advance(s.advance);
    SCOPED_TRACE(s.shown);
    EXPECT_NEAR(layer->presentationStrokeEnd(), s.shown, 1e-9);
    EXPECT_EQ(layer->animationForKey("move") != nullptr, s.running);
  }
  EXPECT_TRUE(layer->animationKeys().empty());
  EXPECT_DOUBLE_EQ(layer->strokeEnd(), 0.8);
}

TEST(ShapeLayerTest, ADurationOfZeroLastsTheDefaultDuration) {
  auto layer = stillLayer(0.5);
  // Start and end equal the stored value, so this animation changes nothing on screen and serves
  // as a timer.
  layer->addAnimation_forKey(*strokeEndAnimation(0.5, 0.5, 0), "marker");
  ns::Clock::advance(kDefaultAnimationDuration - 0.01);
  // An assertion that stops the test, because the next line dereferences the result.
  ASSERT_TRUE(layer->animationForKey("marker"));
  EXPECT_EQ(layer->animationForKey("marker")->keyPath(), "strokeEnd");
  ns::Clock::advance(0.01);
  EXPECT_FALSE(layer->animationForKey("marker"));
}

TEST(ShapeLayerTest, AReplacementWithoutStartValueContinuesFromWhatIsOnScreen) {
  auto layer = stillLayer(1);
  layer->addAnimation_forKey(*strokeEndAnimation(0, 1, 1), "animation");
  ns::Clock::advance(0.4);
  // Replaced halfway: from 0.4 (on screen) down to 0.2 in 2 s.
  layer->addAnimation_forKey(*strokeEndAnimation(std::nullopt, 0.2, 2), "animation");
  // Adding under a key already in use replaces that animation, so one key remains.
  EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"animation"});
  EXPECT_NEAR(layer->presentationStrokeEnd(), 0.4, 1e-9);
  // Half of the 2 s has run: 0.4 - 0.2 * 0.5 = 0.3.
  ns::Clock::advance(1);
  EXPECT_NEAR(layer->presentationStrokeEnd(), 0.3, 1e-9);
  // Removed: the stored value shows at once.
  layer->removeAnimationForKey("animation");
  EXPECT_DOUBLE_EQ(layer->presentationStrokeEnd(), 1);
}

TEST(ShapeLayerTest, TheNewestRunningAnimationOfAKeyPathIsShown) {
  auto layer = stillLayer(0);
  // Each animation holds one constant value, so the shown number tells which of the two is in
  // effect.
  layer->addAnimation_forKey(*strokeEndAnimation(0.1, 0.1, 1), "older");
  layer->addAnimation_forKey(*strokeEndAnimation(0.6, 0.6, 0.5), "newer");
  EXPECT_DOUBLE_EQ(layer->presentationStrokeEnd(), 0.6);
  // The newer one ends here. The older has half a second left and shows again.
  ns::Clock::advance(0.5);
  EXPECT_DOUBLE_EQ(layer->presentationStrokeEnd(), 0.1);
  layer->removeAllAnimations();
  EXPECT_DOUBLE_EQ(layer->presentationStrokeEnd(), 0);
}

TEST(ShapeLayerTest, StrokeEndIsKeptBetweenZeroAndOne) {
  const struct {
    double set;
    double kept;
  } cases[] = {{0.3, 0.3}, {1.7, 1}, {-0.3, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    auto layer = stillLayer(c.set);
    EXPECT_DOUBLE_EQ(layer->strokeEnd(), c.kept);
    // The animation's own values are held to the same range, not just the stored one.
    layer->addAnimation_forKey(*strokeEndAnimation(c.set, c.set, 1), "a");
    EXPECT_DOUBLE_EQ(layer->presentationStrokeEnd(), c.kept);
  }
}

TEST(ShapeLayerTest, ChangesAnimateImplicitlyUnlessATransactionDisablesActions) {
  auto layer = ShapeLayer::layer();
  EXPECT_DOUBLE_EQ(layer->strokeEnd(), 1);
  // Outside a transaction: from 1 to 0.5 over the default duration.
  layer->setStrokeEnd(0.5);
  // An implicit animation is filed under the name of its key path.
  EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"strokeEnd"});
  EXPECT_DOUBLE_EQ(layer->presentationStrokeEnd(), 1);
  ns::Clock::advance(kDefaultAnimationDuration / 2);
  // Halfway from 1 to 0.5 gives 0.75.
  EXPECT_NEAR(layer->presentationStrokeEnd(), 0.75, 1e-9);
  ns::Clock::advance(kDefaultAnimationDuration / 2);
  EXPECT_DOUBLE_EQ(layer->presentationStrokeEnd(), 0.5);

  // Disabled, also in a nested transaction that does not say otherwise.
  Transaction::begin();
  Transaction::setDisableActions(true);
  Transaction::begin();
  EXPECT_TRUE(Transaction::disableActions());
  layer->setStrokeEnd(0.2);
  Transaction::commit();
  Transaction::commit();
  // The setting ends with the outer transaction that made it.
  EXPECT_FALSE(Transaction::disableActions());
  EXPECT_TRUE(layer->animationKeys().empty());
  EXPECT_DOUBLE_EQ(layer->presentationStrokeEnd(), 0.2);

  // An open transaction that leaves actions on animates as well.
  Transaction::begin();
  layer->setStrokeEnd(0.4);
  Transaction::commit();
  EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"strokeEnd"});
  ns::Clock::advance(kDefaultAnimationDuration);
}

// ---------------------------------------------------------------- drawing

int shapePixels(const Image& image, Rect points, bool (*test)(const Color&)) {
  double s = image.scale();
  int n = 0;
  // Points become pixels by the image's scale. The right and bottom edges are excluded, so a 20 by
  // 20 rectangle at scale 1 covers 400 pixels. Nothing is clipped to the image, so callers must
  // stay inside it.
  for (int y = int(points.minY() * s); y < int(points.maxY() * s); ++y)
    for (int x = int(points.minX() * s); x < int(points.maxX() * s); ++x) n += test(image.colorAtPixel(x, y));
  return n;
}
// The three colour tests leave room for blended edges but exclude each other, and a pixel at most
// half opaque matches none of them.
bool isShapeRed(const Color& c) { return c.alpha() > 0.5 && c.red() > 0.8 && c.green() < 0.3 && c.blue() < 0.3; }
bool isShapeGreen(const Color& c) { return c.alpha() > 0.5 && c.green() > 0.4 && c.red() < 0.3 && c.blue() < 0.3; }
bool isShapeBlack(const Color& c) { return c.alpha() > 0.5 && c.red() + c.green() + c.blue() < 0.3; }

// Paints its green in drawContent rather than as a background colour, so the test can see that a
// sublayer lies over the view's own drawing.
class GreenBackdropView : public View {
 public:
  using View::View;
  void drawContent(GraphicsContext& context) const override {
    context.setFillColor(Color::greenColor());
    context.fillRect(bounds());
  }
};

TEST(ShapeLayerTest, TheRendererStrokesTheLeadingPartOfThePathOverTheViewsDrawingAndUnderItsSubviews) {
  auto view = std::make_shared<GreenBackdropView>(RectMake(0, 0, 100, 40));
  auto layer = stillLayer(0.5);
  layer->setFrame(RectMake(0, 10, 100, 20));
  auto line = std::make_shared<BezierPath>();
  line->moveToPoint({0, 10});
  line->addLineToPoint({100, 10});
  layer->setPath(line);
  layer->setFillColor(std::nullopt);
  layer->setStrokeColor(Color::redColor());
  layer->setLineWidth(4);
  view->layer().addSublayer(layer);
  // Covers x 30 to 40, across the stroked half of the line, which runs from x 0 to 50.
  auto cover = View::create(RectMake(30, 0, 10, 40));
  cover->setBackgroundColor(Color::blackColor());
  view->addSubview(cover);

  ImagePtr image = renderView(*view, 1);
  ASSERT_TRUE(image);
  // The line lies at y 20 of the view (the layer's frame moves it down).
  EXPECT_GT(shapePixels(*image, RectMake(0, 18, 30, 4), isShapeRed), 100);
  // A width of 4 around y 20 fills rows 18 to 21, so this area holds 9 * 4 = 36 pixels. It stops
  // at x 49 and the next check starts at 51, which leaves the stroke's end at 50 out of both
  // counts.
  EXPECT_GT(shapePixels(*image, RectMake(40, 18, 9, 4), isShapeRed), 30);
  EXPECT_EQ(shapePixels(*image, RectMake(51, 0, 49, 40), isShapeRed), 0);
  // Red in these rows would mean that the layer's frame had not moved the path down.
  EXPECT_EQ(shapePixels(*image, RectMake(0, 0, 100, 16), isShapeRed), 0);
  EXPECT_EQ(shapePixels(*image, RectMake(30, 0, 10, 40), isShapeRed), 0);  // the subview is on top
  EXPECT_GT(shapePixels(*image, RectMake(51, 0, 49, 40), isShapeGreen), 1500);

  // Stroke end 0 and no path draw nothing.
  Transaction::begin();
  // With actions on, the shown stroke end would still be 0.5 right after the change.
  Transaction::setDisableActions(true);
  layer->setStrokeEnd(0);
  Transaction::commit();
  image = renderView(*view, 1);
  EXPECT_EQ(shapePixels(*image, RectMake(0, 0, 100, 40), isShapeRed), 0);
  layer->setStrokeEnd(1);
  layer->setPath(nullptr);
  image = renderView(*view, 1);
  EXPECT_EQ(shapePixels(*image, RectMake(0, 0, 100, 40), isShapeRed), 0);
  // Runs out the implicit animation that setting the stroke end to 1 started.
  ns::Clock::advance(kDefaultAnimationDuration);
}

TEST(ShapeLayerTest, ALayerFillsWithBlackUnlessItsFillIsCleared) {
  auto view = View::create(RectMake(0, 0, 40, 40));
  view->setBackgroundColor(Color::whiteColor());
  auto layer = ShapeLayer::layer();
  layer->setFrame(view->bounds());
  layer->setPath(std::make_shared<BezierPath>(BezierPath::bezierPathWithRect(RectMake(10, 10, 20, 20))));
  view->layer().addSublayer(layer);
  ImagePtr filled = renderView(*view, 1);
  // The square's edges fall on whole pixels, so the count is exactly 20 * 20.
  EXPECT_EQ(shapePixels(*filled, RectMake(10, 10, 20, 20), isShapeBlack), 400);
  layer->setFillColor(std::nullopt);
  ImagePtr empty = renderView(*view, 1);
  // Counting the whole view also shows that no black outline is stroked when no stroke colour has
  // been set.
  EXPECT_EQ(shapePixels(*empty, RectMake(0, 0, 40, 40), isShapeBlack), 0);
}

}  // namespace
}  // namespace ui
