/*
 * Draws an arc whose angle and length are computed from the time since startAnimating, with no
 * per-frame state stored. rotation and strokeLength read the same start time and duration, and
 * drawContent combines them into one stroke; while stopped both are 0 and nothing is drawn.
 */
#include "platform/kits/spinner/MaterialSpinner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/Clock.h"
#include "platform/uikit/GraphicsContext.h"

namespace kit {

namespace {
constexpr double kTurn = 2 * std::numbers::pi;
}

MaterialSpinner::MaterialSpinner() { setHidden(true); }

MaterialSpinner::MaterialSpinner(ui::Rect frame) : ui::View(frame) { setHidden(true); }

void MaterialSpinner::setDuration(double seconds) {
  // Zero or less is ignored, since the duration is a divisor in rotation and strokeLength.
  if (seconds > 0) duration_ = seconds;
}

void MaterialSpinner::setHidesWhenStopped(bool on) {
  hidesWhenStopped_ = on;
  if (!animating_) setHidden(on);
}

void MaterialSpinner::startAnimating() {
  // A second start keeps the first start time, so the arc doesn't jump.
  if (animating_) return;
  animating_ = true;
  startedAt_ = ns::Clock::now();
  setHidden(false);
  setNeedsDisplay();
}

void MaterialSpinner::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
  // A spinner that stays visible still needs a redraw to clear its arc.
  setNeedsDisplay();
}

double MaterialSpinner::rotation() const {
  if (!animating_) return 0;
  const double turns = (ns::Clock::now() - startedAt_) / duration_;
  return std::fmod(turns, 1.0) * kTurn;
}

double MaterialSpinner::strokeLength() const {
  if (!animating_) return 0;
  // The arc grows to three quarters and shrinks back once every two turns.
  const double phase = std::fmod((ns::Clock::now() - startedAt_) / (2 * duration_), 1.0);
  // With a duration of 1.5, the length is 0.05 at the start, 0.4 after 0.75 seconds and 0.75 after
  // 1.5, then shrinks until 3 seconds.
  return 0.05 + 0.7 * (phase < 0.5 ? phase * 2 : (1 - phase) * 2);
}

void MaterialSpinner::drawContent(ui::GraphicsContext& context) const {
  if (!animating_) return;
  const ui::Rect b = bounds();
  // Half the line width lies outside the radius, so it is taken off to keep the stroke within the
  // bounds.
  const double radius = (std::min(b.size.width, b.size.height) - lineWidth_) / 2;
  if (radius <= 0) return;
  // Angle zero points right; a quarter turn back starts the arc at the top.
  const double start = rotation() - std::numbers::pi / 2;
  context.saveGState();
  context.setStrokeColor(tint_);
  context.setLineWidth(lineWidth_);
  context.setLineCap(ui::LineCap::Round);
  context.beginPath();
  context.addArc(b.size.width / 2, b.size.height / 2, radius, start, start + strokeLength() * kTurn, true);
  context.strokePath();
  context.restoreGState();
}

std::vector<std::string> MaterialSpinner::automationState() const {
  return {animating_ ? "animating" : "stopped"};
}

}  // namespace kit
