#include "oldgen/screens/cloudaccount/CorvLoginTranslation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/Log.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"

namespace {

ui::Point centreOfFrame(const ui::Rect& r) { return {r.midX(), r.midY()}; }

}  // namespace

std::shared_ptr<CorvLoginTranslation> CorvLoginTranslation::initWithView(const std::shared_ptr<ui::View>& view) {
  auto translation = std::make_shared<CorvLoginTranslation>();
  translation->btnView_ = view;
  if (view) translation->originRect_ = view->frame();
  return translation;
}

double CorvLoginTranslation::transitionDuration(const ui::ViewControllerContextTransitioning*) { return kDuration; }

void CorvLoginTranslation::animateTransition(const std::shared_ptr<ui::ViewControllerContextTransitioning>& context) {
  context_ = context;
  containerView_ = context ? context->containerView() : nullptr;
  if (!context || !containerView_ || !btnView_) {
    // Nothing to animate with: the transition ends at once rather than never.
    if (context) context->completeTransition(true);
    return;
  }
  if (reverse_)
    dismiss();
  else
    present();
}

void CorvLoginTranslation::present() {
  const double D = transitionDuration(context().get());
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  const double M = std::max(screen.width(), screen.height());
  const ui::Rect button = btnView_->frame();
  const ui::Transform3D target = ui::Transform3D::makeScale(button.width() / (1.2 * M) * 1.4,
                                                            button.height() / (1.2 * M) * 1.4, 1);
  auto toView = context()->viewControllerForKey(ui::TransitionContextToViewControllerKey)->view();
  toView->setFrame(screen);
  toView->setAlpha(0);

  animationView_ = std::make_shared<ui::View>(ui::RectMake(0, 0, 1.8 * M, 1.8 * M));
  animationView_->setCenter(centreOfFrame(button));
  animationView_->layer().cornerRadius = 0.9 * M;
  animationView_->layer().masksToBounds = true;
  animationView_->setBackgroundColor(std::nullopt);
  containerView_->addSubview(toView);
  containerView_->addSubview(animationView_);

  auto self = shared_from_this();
  const std::optional<ui::Color> colour = btnView_->backgroundColor();
  ui::View::animateWithDuration_delay_options_animations_completion(
      0.6 * D, 0, ui::ViewAnimationOptions::CurveLinear,
      [self, toView, colour, target] {
        toView->setAlpha(1);
        self->animationView_->setBackgroundColor(colour);
        self->animationView_->layer().transform = target;
      },
      [self](bool) { self->animationView_->layer().cornerRadius = 0; });
  ui::View::animateWithDuration_delay_options_animations_completion(
      0.3 * D, 0.6 * D, ui::ViewAnimationOptions::CurveEaseOut,
      [self] { self->animationView_->setFrame(self->originRect_); },
      [self, toView](bool) {
        self->btnView_->setHidden(false);
        self->animationView_->removeFromSuperview();
        self->containerView_->addSubview(toView);
        if (auto context = self->context()) context->completeTransition(true);
      });
}

void CorvLoginTranslation::dismiss() {
  const double D = transitionDuration(context().get());
  const ui::Rect button = btnView_->frame();
  animationView_ = std::make_shared<ui::View>(button);
  animationView_->layer().cornerRadius = 4;
  animationView_->layer().masksToBounds = true;
  animationView_->setBackgroundColor(btnView_->backgroundColor());
  btnView_->setHidden(true);
  containerView_->addSubview(animationView_);
  radius_ = std::min(button.width(), button.height());
  const ui::Point centre = btnView_->center();

  auto self = shared_from_this();
  ui::View::animateWithDuration_delay_options_animations_completion(
      0.5 * D, 0, ui::ViewAnimationOptions::CurveEaseOut,
      [self, centre] {
        self->animationView_->setFrame(ui::RectMake(0, 0, self->radius_, self->radius_));
        self->animationView_->setCenter(centre);
        self->animationView_->layer().cornerRadius = self->radius_ / 2;
        self->animationView_->layer().masksToBounds = true;
      },
      [self](bool) { self->startWaiting(); });
}

void CorvLoginTranslation::startWaiting() {
  const double r = radius_;
  auto path = std::make_shared<ui::BezierPath>(ui::BezierPath::bezierPathWithArcCenter_radius_startAngle_endAngle_clockwise(
      ui::PointMake(r / 2, r / 2), r / 2 - 5, 0, M_PI, true));
  shapeLayer_ = ui::ShapeLayer::layer();
  shapeLayer_->setLineWidth(1);
  shapeLayer_->setStrokeColor(ui::Color::whiteColor());
  shapeLayer_->setFillColor(btnView_->backgroundColor());
  shapeLayer_->setFrame(ui::RectMake(0, 0, r, r));
  shapeLayer_->setPath(path);
  animationView_->layer().addSublayer(shapeLayer_);
  // The arc is the only thing of the circle that shows a turn, so the turn
  // is the arc layer's.
  auto turn = ui::BasicAnimation::animationWithKeyPath("transform.rotation");
  turn->setFromValue(0.0);
  turn->setToValue(2 * M_PI);
  turn->setDuration(kTurnDuration);
  turn->setRepeatCount(std::numeric_limits<float>::max());
  shapeLayer_->addAnimation_forKey(*turn, kRotationKey);
}

void CorvLoginTranslation::stopAnimation() {
  auto context = this->context();
  if (!context || !animationView_ || context->isCompleted()) {
    ns::Log("CorvLoginTranslation: no dismissal waits");
    return;
  }
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  auto toView = context->viewControllerForKey(ui::TransitionContextToViewControllerKey)->view();
  toView->setFrame(ui::RectMake(0, 0, screen.width(), screen.height()));
  containerView_->insertSubview_aboveSubview(toView, animationView_);
  toView->setAlpha(0);

  animationView_->layer().transform = ui::Transform3D::identity();
  if (shapeLayer_) {
    shapeLayer_->removeAllAnimations();
    animationView_->layer().removeSublayer(shapeLayer_);
  }
  const double S = 1.6 * std::max(toView->frame().width(), toView->frame().height());
  const ui::Transform3D target = ui::Transform3D::makeScale(S / radius_, S / radius_, 1);

  auto self = shared_from_this();
  ui::View::animateWithDuration_animations_completion(
      kStopDuration,
      [self, toView, target] {
        self->animationView_->layer().transform = target;
        toView->setAlpha(1);
      },
      [self](bool) {
        self->animationView_->removeFromSuperview();
        if (auto context = self->context()) context->completeTransition(true);
      });
}
