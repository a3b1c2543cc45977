/*
 * Shows progress as a ring by moving the stroke end of a full-circle path, while the grey track
 * beneath is drawn by the view. An animation stored under one fixed key tells setProgress_animated
 * whether an earlier step is still running. If it is, an animated change glides for one second;
 * otherwise the ring jumps to the value and a still marker is left for the next call.
 */
#include "common/views/MyDefineProgressView.h"

#include <numbers>

#include "platform/uikit/GraphicsContext.h"

namespace {

// Marker and glide share this key, so adding one replaces the other and a single lookup finds
// either.
constexpr const char* kRingAnimationKey = "animation";
constexpr const char* kRingKeyPath = "strokeEnd";
constexpr double kRingLineWidth = 2;
constexpr double kRingInset = 3;

ui::Color ringArcColor() { return ui::Color(43 / 255.0, 123 / 255.0, 240 / 255.0, 1); }

// A full turn clockwise from twelve o'clock around the middle of `bounds`.
std::shared_ptr<const ui::BezierPath> ringArcPath(ui::Rect bounds) {
  constexpr double pi = std::numbers::pi;
  // A 40-point-wide view gives a radius of 17; with half the 2-point line outside it, the stroke
  // ends 18 points from the centre, inside the view.
  return std::make_shared<const ui::BezierPath>(ui::BezierPath::bezierPathWithArcCenter_radius_startAngle_endAngle_clockwise(
      {bounds.midX(), bounds.midY()}, bounds.width() / 2 - kRingInset, -pi / 2, 3 * pi / 2, true));
}

// A zero-length marker that the next call finds while it runs.
void addStillRingMarker(ui::ShapeLayer& layer, float value) {
  auto still = ui::BasicAnimation::animationWithKeyPath(kRingKeyPath);
  still->setFromValue(value);
  still->setToValue(value);
  still->setDuration(0);
  // The layer's own value is set as well, so the ring stays there once the marker is gone.
  layer.setStrokeEnd(value);
  layer.addAnimation_forKey(*still, kRingAnimationKey);
}

void setRingEndAtOnce(ui::ShapeLayer& layer, float value) {
  // A change of the stroke end outside such a transaction would start the layer's implicit
  // animation, and the ring would slide instead of jump.
  ui::Transaction::begin();
  ui::Transaction::setDisableActions(true);
  layer.setStrokeEnd(value);
  ui::Transaction::commit();
}

}  // namespace

MyDefineProgressView::MyDefineProgressView(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::whiteColor());
  shapeLayer_ = ui::ShapeLayer::layer();
  shapeLayer_->setFrame(bounds());
  // With no fill only the stroke shows, and the middle of the ring stays open.
  shapeLayer_->setFillColor(std::nullopt);
  shapeLayer_->setStrokeColor(ringArcColor());
  imageView_ = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, frame.width(), frame.height()));
  imageView_->setHidden(true);
}

std::shared_ptr<MyDefineProgressView> MyDefineProgressView::initWithFrame(ui::Rect frame) {
  auto view = std::make_shared<MyDefineProgressView>(frame);
  view->attachRingParts();
  return view;
}

void MyDefineProgressView::attachRingParts() {
  // The arc goes in before the image view, so a state picture lies over it.
  layer().addSublayer(shapeLayer_);
  addSubview(imageView_);
}

void MyDefineProgressView::setProgress_animated(float p, bool animated) {
  progress_ = p;
  if (p <= 0) {
    // Drops a running glide first; setZeroProgress then finds no animation and leaves a marker at
    // 0.
    shapeLayer_->removeAnimationForKey(kRingAnimationKey);
    setZeroProgress();
    return;
  }
  // Must be read before the marker is added, or the marker itself would count as a running step.
  bool running = shapeLayer_->animationForKey(kRingAnimationKey) != nullptr;
  if (!running) addStillRingMarker(*shapeLayer_, p);
  shapeLayer_->setLineWidth(kRingLineWidth);
  shapeLayer_->setPath(ringArcPath(bounds()));
  if (running && animated) {
    // No from value is given, so the glide starts from what is on screen. The stroke end is set to
    // p before it is added, which keeps the ring at p after the glide ends.
    auto glide = ui::BasicAnimation::animationWithKeyPath(kRingKeyPath);
    glide->setToValue(p);
    glide->setDuration(1);
    shapeLayer_->setStrokeEnd(p);
    shapeLayer_->addAnimation_forKey(*glide, kRingAnimationKey);
    return;
  }
  setRingEndAtOnce(*shapeLayer_, p);
}

// Leaves progress_ alone, so after a direct call progress() still returns the last stored value.
void MyDefineProgressView::setZeroProgress() {
  if (!shapeLayer_->animationForKey(kRingAnimationKey)) addStillRingMarker(*shapeLayer_, 0);
  shapeLayer_->setLineWidth(kRingLineWidth);
  shapeLayer_->setPath(ringArcPath(bounds()));
  setRingEndAtOnce(*shapeLayer_, 0);
}

void MyDefineProgressView::drawContent(ui::GraphicsContext& context) const {
  constexpr double pi = std::numbers::pi;
  ui::Rect r = bounds();
  context.setLineWidth(kRingLineWidth);
  context.setStrokeColor(ui::Color::lightGrayColor());
  context.beginPath();
  // The radius comes from the height here but from the width in ringArcPath, so track and arc lie
  // on one circle when the view is square.
  context.addArc(r.width() / 2, r.height() / 2, r.height() / 2 - kRingInset, 3 * pi / 2, 7 * pi / 2, true);
  context.strokePath();
}

// An end angle of 0 draws a quarter of the ring, pi / 2 half of it.
void MyDefineProgressView::drawBorderWithColor_endAngle(ui::Color color, double endAngle) const {
  ui::GraphicsContext* context = ui::GraphicsGetCurrentContext();
  if (!context) return;
  const ui::Rect r = bounds();
  context->setStrokeColor(ui::Color(color.red(), color.green(), color.blue(), color.alpha()));
  context->setLineWidth(kRingLineWidth);
  context->beginPath();
  // Angles grow clockwise on screen, from twelve o'clock.
  context->addArc(r.midX(), r.midY(), r.width() / 2 - kRingInset, -std::numbers::pi / 2, endAngle, true);
  context->strokePath();
}
