// A view layer's position animations on the virtual clock: where the view is
// drawn while one runs (eased, there and back, repeated), that the view
// itself never moves, and that a picture taken meanwhile shows it moved.
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/uikit/Animation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/View.h"

namespace ui {
namespace {

// From 10 left of (50, 20) to 10 right, 0.08 s each way, eased, 3 times.
std::shared_ptr<BasicAnimation> swing() {
  auto a = BasicAnimation::animationWithKeyPath("position");
  a->setFromValue(Point{40, 20});
  a->setToValue(Point{60, 20});
  a->setDuration(0.08);
  a->setAutoreverses(true);
  a->setRepeatCount(3);
  a->setTimingFunction(MediaTimingFunctionName::EaseInEaseOut);
  return a;
}

TEST(LayerAnimationTest, APositionAnimationSwingsTheDrawingThereAndBackAndEnds) {
  auto view = View::create(RectMake(40, 10, 20, 20));
  ASSERT_EQ(view->layer().position(), (Point{50, 20}));
  view->layer().addAnimation_forKey(*swing(), "swing");
  struct Step {
    double at;  // seconds since it began
    double x;   // where it is drawn
    bool running;
  };
  // The eased curve is slow at both ends: a quarter of the way in time is
  // an eighth of the way in space (0.129).
  const Step steps[] = {{0, 40, true},     {0.02, 42.58, true}, {0.04, 50, true},   {0.08, 60, true},
                        {0.12, 50, true},  {0.16, 40, true},    {0.24, 60, true},   {0.40, 60, true},
                        {0.46, 42.58, true}, {0.49, 50, false}, {0.6, 50, false}};
  double now = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    ns::Clock::advance(s.at - now);
    now = s.at;
    EXPECT_NEAR(view->layer().presentationPosition().x, s.x, 0.02);
    EXPECT_DOUBLE_EQ(view->layer().presentationPosition().y, 20);
    EXPECT_EQ(view->layer().animationForKey("swing") != nullptr, s.running);
    EXPECT_EQ(view->center(), (Point{50, 20})) << "the view stays where it is";
  }
  EXPECT_TRUE(view->layer().animationKeys().empty());
}

TEST(LayerAnimationTest, AKeyReplacesItsAnimationAndNoKeyReplacesNone) {
  auto view = View::create(RectMake(0, 0, 10, 10));
  auto linear = [](double toX) {
    auto a = BasicAnimation::animationWithKeyPath("position");
    a->setToValue(Point{toX, 5});
    a->setDuration(1);
    return a;
  };
  view->layer().addAnimation_forKey(*linear(105), "a");
  view->layer().addAnimation_forKey(*linear(205), "a");
  EXPECT_EQ(view->layer().animationKeys(), std::vector<std::string>{"a"});
  ns::Clock::advance(0.5);
  // No start value: from the point on screen when it was added.
  EXPECT_NEAR(view->layer().presentationPosition().x, 105, 1e-9);

  view->layer().removeAllAnimations();
  view->layer().addAnimation_forKey(*linear(105), "");
  view->layer().addAnimation_forKey(*linear(205), "");
  ns::Clock::advance(0.5);
  // Both run; the newer one shows.
  EXPECT_NEAR(view->layer().presentationPosition().x, 105, 1e-9);
  auto other = BasicAnimation::animationWithKeyPath("opacity");
  other->setDuration(1);
  view->layer().addAnimation_forKey(*other, "fade");
  EXPECT_TRUE(view->layer().animationForKey("fade") == nullptr) << "only the position moves a view";
  ns::Clock::advance(1);
  EXPECT_EQ(view->layer().presentationPosition(), view->center());
}

TEST(LayerAnimationTest, APictureTakenMeanwhileShowsTheViewWhereItIsDrawn) {
  auto stage = View::create(RectMake(0, 0, 100, 40));
  stage->setBackgroundColor(Color::whiteColor());
  auto block = View::create(RectMake(40, 10, 20, 20));
  block->setBackgroundColor(Color::redColor());
  stage->addSubview(block);
  block->layer().addAnimation_forKey(*swing(), "");
  auto redAt = [&](int x) {
    auto picture = renderView(*stage, 1);
    return picture && picture->colorAtPixel(x, 20).red() > 0.9 && picture->colorAtPixel(x, 20).green() < 0.1;
  };
  // At the start: drawn over 30...50.
  EXPECT_TRUE(redAt(32));
  EXPECT_FALSE(redAt(55));
  // At the far end of the first swing: 50...70.
  ns::Clock::advance(0.08);
  EXPECT_TRUE(redAt(67));
  EXPECT_FALSE(redAt(45));
  // Over: back at 40...60. A hair past its end: the clock stands where the
  // earlier tests of the process left it, and its sums are exact only to
  // the last bits of that reading.
  ns::Clock::advance(0.4 + 1e-9);
  EXPECT_TRUE(redAt(42));
  EXPECT_TRUE(redAt(57));
  EXPECT_FALSE(redAt(35));
  EXPECT_FALSE(redAt(65));
}

}  // namespace
}  // namespace ui
