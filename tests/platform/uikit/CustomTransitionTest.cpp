// Custom modal transitions: the delegate's animator runs in a container over
// the window with the two screens, and the transition (callbacks, completion,
// the presenter's view) ends only when the animator completes it; layer
// transforms are the view's transform; a shape layer turns without end on the
// virtual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/ShapeLayer.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/ViewControllerTransitioning.h"
#include "platform/uikit/Window.h"

namespace {

using Log = std::vector<std::string>;

// The screens of a test write to one log, so it shows the order of callbacks across them and not
// just within each.
class TransitionScreen : public ui::ViewController {
 public:
  TransitionScreen(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(std::move(log)) {}
  void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }

 private:
  std::string name_;
  std::shared_ptr<Log> log_;
};

// Puts the "to" screen's view into the container and waits to be told to end.
class HoldingAnimator : public ui::ViewControllerAnimatedTransitioning {
 public:
  // Nothing ends by itself after this time: the tests let 30 seconds pass and the transition still
  // waits for finish().
  double transitionDuration(const ui::ViewControllerContextTransitioning*) override { return 0.5; }
  void animateTransition(const std::shared_ptr<ui::ViewControllerContextTransitioning>& context) override {
    // Held weakly, so the animator does not keep a transition alive. Once the context is gone,
    // finish() does nothing.
    context_ = context;
    ++runs;
    auto to = context->viewControllerForKey(ui::TransitionContextToViewControllerKey);
    // In a dismissal the "to" screen is the presenter, whose view is thus taken into the container
    // and has to be back in the window at the end.
    context->containerView()->addSubview(to->view());
  }
  void finish() {
    if (auto context = context_.lock()) context->completeTransition(true);
  }
  std::weak_ptr<ui::ViewControllerContextTransitioning> context_;
  int runs = 0;
};

class HoldingDelegate : public ui::ViewControllerTransitioningDelegate {
 public:
  std::shared_ptr<ui::ViewControllerAnimatedTransitioning>
  animationControllerForPresentedController_presentingController_sourceController(
      const std::shared_ptr<ui::ViewController>& presented, const std::shared_ptr<ui::ViewController>& presenting,
      const std::shared_ptr<ui::ViewController>&) override {
    // The digits tell whether each controller was given: "present 11" means that both the
    // presented and the presenting one were.
    asked.push_back("present " + std::to_string(presented != nullptr) + std::to_string(presenting != nullptr));
    // Each direction has its own animator, so the two contexts can be read apart. A test may set
    // the pointers to null to decline a custom transition.
    return presenter;
  }
  std::shared_ptr<ui::ViewControllerAnimatedTransitioning> animationControllerForDismissedController(
      const std::shared_ptr<ui::ViewController>&) override {
    asked.push_back("dismiss");
    return dismisser;
  }
  std::shared_ptr<HoldingAnimator> presenter = std::make_shared<HoldingAnimator>();
  std::shared_ptr<HoldingAnimator> dismisser = std::make_shared<HoldingAnimator>();
  Log asked;
};

class CustomTransitionTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<ui::Window>();
    a = std::make_shared<TransitionScreen>("A", log);
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    // A's own appearance finishes here and the log is cleared at the end, so tests see only what
    // they cause. The delegate is set on B alone and serves B's dismissal as well.
    ns::RunLoop::main().drain();
    b = std::make_shared<TransitionScreen>("B", log);
    b->setTransitioningDelegate(delegate);
    log->clear();
  }
  static void pass(double seconds) {
    // Time moves first, then the run loop carries out what has come due; the other way round, it
    // would find nothing new to do.
    ns::Clock::advance(seconds);
    ns::RunLoop::main().drain();
  }
  Log take() {
    Log out = *log;
    log->clear();
    return out;
  }

  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<TransitionScreen> a, b;
  std::shared_ptr<HoldingDelegate> delegate = std::make_shared<HoldingDelegate>();
};

TEST_F(CustomTransitionTest, APresentationEndsOnlyWhenTheAnimatorCompletesIt) {
  int completions = 0;
  a->presentViewController_animated_completion(b, true, [&] { ++completions; });
  // Checked with no run loop pass in between: the delegate is asked, and the animator started,
  // within the present call itself.
  ASSERT_EQ(delegate->asked, (Log{"present 11"}));
  // This strong reference keeps the context usable after the transition ends, for isCompleted()
  // and the second completion below.
  auto context = delegate->presenter->context_.lock();
  ASSERT_TRUE(context);
  EXPECT_EQ(context->viewControllerForKey(ui::TransitionContextFromViewControllerKey), a);
  EXPECT_EQ(context->viewControllerForKey(ui::TransitionContextToViewControllerKey), b);
  EXPECT_EQ(context->viewControllerForKey("other"), nullptr);
  EXPECT_TRUE(context->isAnimated());
  auto container = context->containerView();
  EXPECT_EQ(container->superview(), window);
  EXPECT_EQ(container->frame(), window->bounds());
  EXPECT_EQ(b->view()->superview(), container);

  // However long it takes, the screens stay in their transition.
  pass(30);
  // 30 seconds is sixty times the animator's duration, yet only the "will" half of the callbacks
  // has come and the presenter's view is still in the window.
  EXPECT_EQ(take(), (Log{"A.willDisappear", "B.willAppear"}));
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(b->isBeingPresented());
  EXPECT_EQ(a->view()->window(), window);

  delegate->presenter->finish();
  ns::RunLoop::main().drain();
  // The arriving screen reports before the leaving one, and both wait for the animator's word.
  EXPECT_EQ(take(), (Log{"B.didAppear", "A.didDisappear"}));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(b->isBeingPresented());
  EXPECT_TRUE(context->isCompleted());
  EXPECT_EQ(a->view()->window(), nullptr) << "a full-screen presentation takes the presenter off screen";
  EXPECT_EQ(b->view()->window(), window);
  // A second completion changes nothing.
  context->completeTransition(true);
  ns::RunLoop::main().drain();
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(take().empty());
}

TEST_F(CustomTransitionTest, ADismissalRunsTheDismissingAnimatorAndPutsThePresenterBack) {
  a->presentViewController_animated_completion(b, true, nullptr);
  delegate->presenter->finish();
  ns::RunLoop::main().drain();
  // Kept for comparison: the dismissal must use this same container, which must have left the
  // window by the end.
  auto presentedIn = b->view()->superview();
  take();

  int dismissed = 0;
  b->dismissViewControllerAnimated_completion(true, [&] { ++dismissed; });
  ASSERT_EQ(delegate->asked, (Log{"present 11", "dismiss"}));
  auto context = delegate->dismisser->context_.lock();
  ASSERT_TRUE(context);
  EXPECT_EQ(context->viewControllerForKey(ui::TransitionContextFromViewControllerKey), b);
  EXPECT_EQ(context->viewControllerForKey(ui::TransitionContextToViewControllerKey), a);
  EXPECT_EQ(context->containerView(), presentedIn) << "the presentation's container serves its dismissal";
  // The animator took the presenter's view into the container.
  EXPECT_EQ(a->view()->superview(), context->containerView());
  pass(30);
  EXPECT_EQ(take(), (Log{"B.willDisappear", "A.willAppear"}));
  EXPECT_EQ(dismissed, 0);
  // The link between the screens lasts until the animator is done, so a look during the dismissal
  // still finds B presented.
  EXPECT_EQ(a->presentedViewController(), b);

  delegate->dismisser->finish();
  ns::RunLoop::main().drain();
  EXPECT_EQ(take(), (Log{"A.didAppear", "B.didDisappear"}));
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(b->presentingViewController(), nullptr);
  EXPECT_EQ(a->view()->superview(), window) << "the presenter's view is back in its place";
  EXPECT_EQ(a->view()->frame(), window->bounds());
  EXPECT_EQ(presentedIn->superview(), nullptr);
  EXPECT_EQ(b->view()->window(), nullptr);
  EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<ui::View>>{a->view()}));
}

TEST_F(CustomTransitionTest, TheDelegateIsNotAskedWithoutAnimationAndNullKeepsThePlatformsTransition) {
  struct Case {
    const char* name;
    bool animated;
    bool animatorGiven;
  };
  // The order matters: the first case runs with both animators at hand, to show that they are not
  // asked for, and the second takes them from the fixture's delegate for the rest of the test.
  for (const Case& c : {Case{"not animated", false, true}, Case{"no animator", true, false}}) {
    SCOPED_TRACE(c.name);
    delegate->asked.clear();
    if (!c.animatorGiven) delegate->presenter = nullptr, delegate->dismisser = nullptr;
    int presented = 0, dismissed = 0;
    a->presentViewController_animated_completion(b, c.animated, [&] { ++presented; });
    pass(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(b->view()->superview(), window) << "no container";
    b->dismissViewControllerAnimated_completion(c.animated, [&] { ++dismissed; });
    // The same B is presented again in the next case, so its dismissal must be fully over before
    // the loop goes on.
    pass(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(dismissed, 1);
    // When animated, the delegate is asked even though it returns null. Without animation it is
    // not asked in either direction.
    EXPECT_EQ(delegate->asked, c.animated ? (Log{"present 11", "dismiss"}) : Log{});
    EXPECT_EQ(a->view()->superview(), window);
  }
}

TEST_F(CustomTransitionTest, AScreenPresentedPlainlyIsDismissedThroughAContainerOfItsOwn) {
  a->presentViewController_animated_completion(b, false, nullptr);
  ns::RunLoop::main().drain();
  ASSERT_EQ(b->view()->superview(), window);
  // B's view lies in the window itself here, so there is no earlier container to use again. The
  // dismissal has to make one and move B's view into it before the animator is done.
  b->dismissViewControllerAnimated_completion(true, nullptr);
  auto context = delegate->dismisser->context_.lock();
  ASSERT_TRUE(context);
  EXPECT_EQ(context->containerView()->superview(), window);
  EXPECT_EQ(b->view()->superview(), context->containerView());
  delegate->dismisser->finish();
  ns::RunLoop::main().drain();
  EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<ui::View>>{a->view()}));
}

TEST_F(CustomTransitionTest, WhileADismissalWaitsThePresenterStillCountsAsPresenting) {
  a->presentViewController_animated_completion(b, true, nullptr);
  delegate->presenter->finish();
  ns::RunLoop::main().drain();
  b->dismissViewControllerAnimated_completion(true, nullptr);
  auto c = std::make_shared<TransitionScreen>("C", log);
  // C is presented without animation, so a flag that stays false comes from the refusal and not
  // from a transition still running.
  bool shown = false;
  // Refused while B is still presented, as the platform refuses.
  a->presentViewController_animated_completion(c, false, [&] { shown = true; });
  ns::RunLoop::main().drain();
  EXPECT_FALSE(shown);
  delegate->dismisser->finish();
  ns::RunLoop::main().drain();
  a->presentViewController_animated_completion(c, false, [&] { shown = true; });
  ns::RunLoop::main().drain();
  EXPECT_TRUE(shown);
}

// ---------------------------------------------------------------- layer transforms

TEST(LayerTransformTest, TheLayersTransformIsTheViewsTransformAndShapesItsFrame) {
  auto view = ui::View::create(ui::RectMake(100, 200, 40, 20));
  // The centre is (120, 210). Twice 40 wide and three times 20 high gives 80 by 60 around it, so
  // the frame starts at (120 - 40, 210 - 30) = (80, 180). The bounds stay unscaled.
  view->layer().transform = ui::Transform3D::makeScale(2, 3, 1);
  EXPECT_EQ(view->transform(), ui::AffineTransform::scale(2, 3));
  EXPECT_EQ(view->frame(), ui::RectMake(80, 180, 80, 60)) << "scaled about the centre";
  EXPECT_EQ(view->bounds().size, ui::SizeMake(40, 20));
  // A frame set under a transform moves the centre only.
  view->setFrame(ui::RectMake(0, 0, 10, 10));
  EXPECT_EQ(view->center(), ui::PointMake(5, 5));
  EXPECT_EQ(view->bounds().size, ui::SizeMake(40, 20));

  view->setTransform(ui::AffineTransform::rotation(M_PI / 2));
  EXPECT_NEAR(view->layer().transform.m12, 1, 1e-12);
  EXPECT_NEAR(view->layer().transform.m21, -1, 1e-12);
  view->layer().transform = ui::Transform3D::identity();
  EXPECT_TRUE(view->transform().isIdentity());
  // The centre set earlier, (5, 5), and the untouched 40 by 20 bounds give 5 - 20 = -15 and 5 - 10
  // = -5.
  EXPECT_EQ(view->frame(), ui::RectMake(-15, -5, 40, 20));
}

TEST(LayerTransformTest, TransformsConcatenateInOrder) {
  const ui::Transform3D scaleThenMove =
      ui::Transform3D::makeScale(2, 2, 1).concat(ui::Transform3D::makeTranslation(10, 0, 0));
  const ui::Transform3D moveThenScale =
      ui::Transform3D::makeTranslation(10, 0, 0).concat(ui::Transform3D::makeScale(2, 2, 1));
  // The left operand applies first. A point at x = 1 goes to 1 * 2 + 10 = 12 here and to (1 + 10)
  // * 2 = 22 below, where the offset is doubled to 20.
  EXPECT_EQ(scaleThenMove.affine(), (ui::AffineTransform{2, 0, 0, 2, 10, 0}));
  EXPECT_EQ(moveThenScale.affine(), (ui::AffineTransform{2, 0, 0, 2, 20, 0}));
  const ui::Transform3D quarter = ui::Transform3D::makeZRotation(M_PI / 2);
  const ui::Transform3D half = quarter.concat(quarter);
  EXPECT_NEAR(half.m11, -1, 1e-12);
  EXPECT_NEAR(half.m22, -1, 1e-12);
  EXPECT_TRUE(ui::Transform3D::makeScale(1, 1, 1).isIdentity());
}

TEST(LayerTransformTest, AScaledLayerIsDrawnLarger) {
  auto root = ui::View::create(ui::RectMake(0, 0, 100, 100));
  root->setBackgroundColor(ui::Color::whiteColor());
  auto square = ui::View::create(ui::RectMake(40, 40, 20, 20));
  square->setBackgroundColor(ui::Color::blackColor());
  root->addSubview(square);
  auto dark = [](const ui::ImagePtr& image, int x, int y) { return image->colorAtPixel(x, y).red() < 0.2; };
  auto plain = ui::renderView(*root, 1);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(dark(plain, 25, 50));
  // Scaled by 3 about its centre at 50, the square spans x 20 to 80 but still y 40 to 60. That
  // darkens 25 and 75 and leaves (50, 35) light.
  square->layer().transform = ui::Transform3D::makeScale(3, 1, 1);
  auto wide = ui::renderView(*root, 1);
  EXPECT_TRUE(dark(wide, 25, 50));
  EXPECT_TRUE(dark(wide, 75, 50));
  EXPECT_FALSE(dark(wide, 50, 35));
}

// ---------------------------------------------------------------- a turning shape layer

std::shared_ptr<ui::BasicAnimation> turningAnimation(float repeatCount) {
  auto a = ui::BasicAnimation::animationWithKeyPath("transform.rotation");
  a->setFromValue(0.0);
  a->setToValue(2 * M_PI);
  a->setDuration(0.4);
  // One turn takes 0.4 s. A count of 0 still plays it once, as the first case of the next test
  // expects.
  a->setRepeatCount(repeatCount);
  return a;
}

TEST(LayerTransformTest, ARotationRepeatsAsOftenAsAskedAndTheLargestFloatWithoutEnd) {
  struct Case {
    float repeatCount;
    double endsAfter;  // infinity: never
  };
  for (const Case& c : {Case{0, 0.4}, Case{3, 1.2}, Case{std::numeric_limits<float>::max(), INFINITY}}) {
    SCOPED_TRACE(c.repeatCount);
    auto layer = ui::ShapeLayer::layer();
    layer->addAnimation_forKey(*turningAnimation(c.repeatCount), "RotationAnimation");
    ns::Clock::advance(0.1);
    EXPECT_NEAR(layer->presentationRotation(), M_PI / 2, 1e-9) << "a quarter of a 0.4 s turn";
    // Only a repeated animation has a second turn to look at. At 0.5 s it is 0.1 s into that turn,
    // hence the same angle.
    if (c.endsAfter > 0.4) {
      ns::Clock::advance(0.4);
      EXPECT_NEAR(layer->presentationRotation(), M_PI / 2, 1e-9) << "the next turn starts from 0 again";
    }
    const double later = std::isinf(c.endsAfter) ? 1e6 : c.endsAfter + 0.01;
    // The time in later counts from the start, so what has already passed is taken off: 0.5 s
    // after a second look, else 0.1 s. For a count of 3 that is 1.21 - 0.5 = 0.71 s.
    ns::Clock::advance(later - (c.endsAfter > 0.4 ? 0.5 : 0.1));
    // A finished animation leaves the layer by itself and the rotation falls back to 0, while the
    // endless one is still there after a million seconds.
    EXPECT_EQ(layer->animationForKey("RotationAnimation") != nullptr, std::isinf(c.endsAfter));
    if (!std::isinf(c.endsAfter)) {
      EXPECT_EQ(layer->presentationRotation(), 0);
    }
    layer->removeAllAnimations();
    EXPECT_EQ(layer->presentationRotation(), 0);
  }
}

TEST(LayerTransformTest, ATurningArcIsDrawnWhereTheTurnHasTakenIt) {
  auto view = ui::View::create(ui::RectMake(0, 0, 40, 40));
  view->setBackgroundColor(ui::Color::whiteColor());
  auto layer = ui::ShapeLayer::layer();
  // The layer's centre is also the arc's centre, (20, 20), so turning moves the arc along its own
  // circle.
  layer->setFrame(ui::RectMake(0, 0, 40, 40));
  // The lower half circle (y grows downwards).
  layer->setPath(std::make_shared<ui::BezierPath>(
      ui::BezierPath::bezierPathWithArcCenter_radius_startAngle_endAngle_clockwise({20, 20}, 15, 0, M_PI, true)));
  layer->setFillColor(std::nullopt);
  layer->setStrokeColor(ui::Color::blackColor());
  layer->setLineWidth(3);
  view->layer().addSublayer(layer);
  auto dark = [](const ui::ImagePtr& image, int x, int y) { return image->colorAtPixel(x, y).red() < 0.5; };
  layer->addAnimation_forKey(*turningAnimation(std::numeric_limits<float>::max()), "RotationAnimation");
  auto start = ui::renderView(*view, 1);
  // Radius 15 puts the arc's lowest point at y 35, while its mirror point at y 5 is still light.
  EXPECT_TRUE(dark(start, 20, 35));
  EXPECT_FALSE(dark(start, 20, 5));
  // 0.2 s of a 0.4 s turn is half a circle, so the arc now passes through (20, 5) instead.
  ns::Clock::advance(0.2);
  auto half = ui::renderView(*view, 1);
  EXPECT_FALSE(dark(half, 20, 35));
  EXPECT_TRUE(dark(half, 20, 5));
  // Strokes still reach only their end; turning does not clamp.
  EXPECT_DOUBLE_EQ(layer->presentationStrokeEnd(), 1);
  layer->removeAllAnimations();
}

}  // namespace
