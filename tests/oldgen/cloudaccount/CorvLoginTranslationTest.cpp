// The cloud-account transition on the virtual clock, offered by the sign-in
// screen as the transitioning delegate of a screen it presents: the circle
// that closes onto the 325 x 50 sign-in button of a 375 x 667 phone and its
// timings, and the dismissal that waits with a turning arc until the screen
// finishes it.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

#include "oldgen/screens/cloudaccount/CorvLoginTranslation.h"
#include "oldgen/screens/cloudaccount/CorvLoginViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Window.h"
#include "tests/common/views/ViewFixture.h"

namespace {

// Presentations and dismissals run on a clock the tests advance by hand, with views, layers and
// completion counters sampled just before and just after a deadline. The fixture makes the sign-in
// screen the transitioning delegate of next_, so presenting or dismissing next_ uses the one
// translation object of login_, whose reverse flag tells the direction. Frames read right after a
// start already show end values, while completions wait for the clock. A dismissal starts from a
// finished presentation and completes only after finishTransition().
constexpr double kM = 667;  // the larger side of the screen

class CorvLoginTranslationTest : public testing::Test {
 protected:
  void SetUp() override {
    // Screen size and resource path are set before the controller is made, since its layout and
    // images depend on them.
    viewtest::usePhone(375, 667);
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    login_ = CorvLoginViewController::init();
    window_ = ui::Window::create();
    window_->setRootViewController(login_);
    window_->makeKeyAndVisible();
    ui::Automation::settle();
    button_ = login_->loginBtn();
    // A distinct colour shows that the circle takes over the button's colour and not a default.
    button_->setBackgroundColor(kColour);
    next_ = std::make_shared<ui::ViewController>();
    next_->setTransitioningDelegate(login_);
  }
  void TearDown() override {
    // A dismissal still waiting for finishTransition() would never end by itself, so its context
    // is completed by hand before anything is taken down.
    if (auto context = login_->translation()->context(); context && !context->isCompleted())
      context->completeTransition(true);
    ns::RunLoop::main().drain();
    if (login_->presentedViewController()) login_->dismissViewControllerAnimated_completion(false, nullptr);
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
    if (window_) window_->setHidden(true);
    ns::Bundle::setMainBundlePath("");
  }
  static void pass(double seconds) {
    // Moving the clock only makes completions due; the drain runs them, so an assertion after
    // pass() sees their effects.
    ns::Clock::advance(seconds);
    ns::RunLoop::main().drain();
  }
  void present() {
    // Counted rather than flagged, so that a completion called twice would be noticed.
    login_->presentViewController_animated_completion(next_, true, [this] { ++presented_; });
    ns::RunLoop::main().drain();
  }
  // The running transition's context is told it completed, and the platform
  // lets it go then.
  bool completed() const {
    auto context = login_->translation()->context();
    // No context also counts as completed, so the answer means something only once a transition
    // has begun.
    return !context || context->isCompleted();
  }

  const ui::Color kColour = ui::Color::colorWithRed_green_blue_alpha(0.2, 0.4, 0.6, 1);
  std::shared_ptr<CorvLoginViewController> login_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::Button> button_;
  std::shared_ptr<ui::ViewController> next_;
  int presented_ = 0;
};

// Asking for an animator is what sets the direction: both delegate calls return the same object,
// with reverse true for a dismissal and false for a presentation.
TEST_F(CorvLoginTranslationTest, TheScreenHandsOutOneTranslationMadeFromItsSignInButton) {
  auto translation = login_->translation();
  EXPECT_EQ(login_->translation(), translation);
  EXPECT_EQ(translation->btnView(), button_);
  EXPECT_EQ(translation->originRect(), ui::RectMake(25, 355, 325, 50));
  // The announced 0.6 s is longer than the 0.54 s after which a presentation completes, so passing
  // 0.6 leads safely beyond its end.
  EXPECT_EQ(translation->transitionDuration(nullptr), 0.6);
  EXPECT_EQ(login_->animationControllerForDismissedController(next_), translation);
  EXPECT_TRUE(translation->reverse());
  EXPECT_EQ(login_->animationControllerForPresentedController_presentingController_sourceController(next_, login_,
                                                                                                    login_),
            translation);
  EXPECT_FALSE(translation->reverse());
}

TEST_F(CorvLoginTranslationTest, APresentationClosesAScreenWideCircleOntoTheButtonIn054Seconds) {
  // Hidden beforehand, so that the end of the presentation has something to undo.
  button_->setHidden(true);
  present();
  auto translation = login_->translation();
  auto circle = translation->animationView();
  ASSERT_TRUE(circle);
  auto container = translation->containerView();
  ASSERT_TRUE(container);
  // The order counts: the new screen lies below and the circle covers it.
  EXPECT_EQ(container->subviews(), (std::vector<std::shared_ptr<ui::View>>{next_->view(), circle}));
  // The side is 1.8 x 667 = 1200.6, and a corner radius of half that, 600.3, makes it round. The
  // centre is the button's: 25 + 325 / 2 = 187.5 and 355 + 50 / 2 = 380.
  EXPECT_EQ(circle->bounds().size, ui::SizeMake(1.8 * kM, 1.8 * kM));
  EXPECT_EQ(circle->center(), ui::PointMake(187.5, 380));
  EXPECT_DOUBLE_EQ(circle->layer().cornerRadius, 0.9 * kM);
  EXPECT_TRUE(circle->clipsToBounds());
  // What the circle closes to: 2.1 times the button each way, in its colour.
  const ui::Rect shown = circle->frame();
  // The bounds keep the full size, while the frame includes the scaling: 2.1 x 325 = 682.5 and 2.1
  // x 50 = 105. Scaling rounds, hence the tolerance.
  EXPECT_NEAR(shown.width(), 682.5, 1e-9);
  EXPECT_NEAR(shown.height(), 105, 1e-9);
  EXPECT_NEAR(shown.midX(), 187.5, 1e-9);
  EXPECT_NEAR(shown.midY(), 380, 1e-9);
  EXPECT_EQ(circle->backgroundColor(), kColour);
  EXPECT_EQ(next_->view()->frame(), ui::RectMake(0, 0, 375, 667));
  EXPECT_EQ(next_->view()->alpha(), 1);

  // The steps add up to 0.359, 0.361, 0.539 and 0.541 s, one millisecond on either side of the two
  // deadlines at 0.36 and 0.54.
  pass(0.359);
  EXPECT_DOUBLE_EQ(circle->layer().cornerRadius, 0.9 * kM) << "still round";
  pass(0.002);
  EXPECT_EQ(circle->layer().cornerRadius, 0) << "square once the first part is over at 0.36 s";
  pass(0.178);
  EXPECT_FALSE(completed());
  EXPECT_EQ(presented_, 0);
  EXPECT_TRUE(circle->superview());
  pass(0.002);
  EXPECT_TRUE(completed());
  EXPECT_EQ(presented_, 1);
  EXPECT_EQ(circle->superview(), nullptr);
  EXPECT_EQ(container->subviews().back(), next_->view());
  EXPECT_FALSE(button_->isHidden()) << "the button shows again";
  EXPECT_EQ(login_->presentedViewController(), next_);
}

// A dismissal has three phases: 0.3 s of shrinking, a wait of any length with the arc turning, and
// 0.5 s of growing after finishTransition().
TEST_F(CorvLoginTranslationTest, ADismissalWaitsWithATurningArcUntilTheScreenFinishesIt) {
  present();
  // Past the 0.54 s of the presentation, so that the dismissal does not start on a running one.
  pass(0.6);
  ASSERT_EQ(presented_, 1);
  int dismissed = 0;
  next_->dismissViewControllerAnimated_completion(true, [&] { ++dismissed; });
  auto translation = login_->translation();
  EXPECT_TRUE(translation->reverse());
  auto circle = translation->animationView();
  ASSERT_TRUE(circle);
  EXPECT_TRUE(button_->isHidden());
  EXPECT_EQ(circle->superview(), translation->containerView());
  EXPECT_EQ(circle->backgroundColor(), kColour);
  // The value serves as the circle's full side, 50, the button's smaller side; the corner radius
  // is half of it, 25. The left edge is 187.5 - 25 = 162.5.
  EXPECT_EQ(translation->radius(), 50);
  // Shrunk into a 50-point circle at the button's centre.
  EXPECT_EQ(circle->frame(), ui::RectMake(162.5, 355, 50, 50));
  EXPECT_EQ(circle->layer().cornerRadius, 25);

  pass(0.299);
  EXPECT_FALSE(translation->shapeLayer()) << "no arc before the shrinking is over";
  pass(0.002);
  auto arc = translation->shapeLayer();
  ASSERT_TRUE(arc);
  ASSERT_EQ(circle->layer().sublayers, (std::vector<std::shared_ptr<ui::ShapeLayer>>{arc}));
  EXPECT_EQ(arc->frame(), ui::RectMake(0, 0, 50, 50));
  EXPECT_EQ(arc->strokeColor(), ui::Color::whiteColor());
  EXPECT_EQ(arc->fillColor(), kColour);
  EXPECT_EQ(arc->lineWidth(), 1);
  // A half circle of radius 20 about the circle's centre.
  ASSERT_TRUE(arc->path());
  ASSERT_EQ(arc->path()->elements().size(), 1u);
  const ui::BezierPath::Element& half = arc->path()->elements()[0];
  EXPECT_EQ(half.kind, ui::BezierPath::Element::Arc);
  EXPECT_EQ((std::vector<double>(half.v, half.v + 6)), (std::vector<double>{25, 25, 20, 0, M_PI, 1}));
  // One turn every 0.4 s, for as long as it waits.
  const double start = arc->presentationRotation();
  pass(0.1);
  // At 0.4 s per turn, 0.1 s is a quarter turn, or pi / 2. std::remainder folds the difference
  // into -pi to pi, so passing a full turn does not matter.
  EXPECT_NEAR(std::remainder(arc->presentationRotation() - start, 2 * M_PI), M_PI / 2, 1e-6);
  // Ten minutes without finishTransition() change nothing, which shows that no time limit ends the
  // wait.
  pass(600);
  EXPECT_TRUE(arc->animationForKey(CorvLoginTranslation::kRotationKey));
  EXPECT_FALSE(completed());
  EXPECT_EQ(dismissed, 0);
  EXPECT_EQ(login_->presentedViewController(), next_);

  login_->finishTransition();
  auto back = login_->view();
  EXPECT_EQ(back->superview(), translation->containerView());
  auto order = translation->containerView()->subviews();
  // Later subviews are drawn on top, so a distance of exactly 1 puts the screen directly in front
  // of the circle with nothing between.
  EXPECT_EQ(std::find(order.begin(), order.end(), back) - std::find(order.begin(), order.end(), circle), 1)
      << "the sign-in screen comes in just in front of the circle";
  EXPECT_TRUE(circle->layer().sublayers.empty());
  EXPECT_FALSE(arc->animationForKey(CorvLoginTranslation::kRotationKey));
  // The circle grows to 1.6 times the screen's larger side.
  EXPECT_NEAR(circle->frame().width(), 1.6 * kM, 1e-9);
  EXPECT_EQ(back->alpha(), 1);
  // One millisecond on either side of the 0.5 s that the growing takes.
  pass(0.499);
  EXPECT_FALSE(completed());
  pass(0.002);
  EXPECT_TRUE(completed());
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(circle->superview(), nullptr);
  EXPECT_EQ(login_->presentedViewController(), nullptr);
  // On completion the view leaves the transition's container and goes back to the window.
  EXPECT_EQ(back->superview(), window_);
  EXPECT_TRUE(button_->isHidden()) << "the button stays hidden after a dismissal";
}

TEST_F(CorvLoginTranslationTest, AButtonHigherThanWideShrinksToItsWidth) {
  present();
  pass(0.6);
  // Changed after the presentation, so the dismissal has to go by the button's frame at that
  // moment. The smaller side is 40 and the centre is (120, 245), which puts the circle at 100,
  // 225.
  button_->setFrame(ui::RectMake(100, 200, 40, 90));
  next_->dismissViewControllerAnimated_completion(true, nullptr);
  auto translation = login_->translation();
  EXPECT_EQ(translation->radius(), 40);
  EXPECT_EQ(translation->animationView()->frame(), ui::RectMake(100, 225, 40, 40));
  // 0.31 s gets past the shrinking, so the arc is already waiting when the end is asked for; 0.51
  // s then covers the growing.
  pass(0.31);
  login_->finishTransition();
  pass(0.51);
  EXPECT_TRUE(completed());
}

}  // namespace
