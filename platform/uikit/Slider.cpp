/*
 * Keeps a float within a range and draws it as a thin track with a thumb. Changes to the value or
 * to either limit go through setValue, which clamps and asks for a redraw, while slideTo wraps it
 * in the control events of a drag. Drawing turns the value's share of the range into the thumb's
 * position.
 */
#include "platform/uikit/Slider.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/uikit/GraphicsContext.h"

namespace ui {

Slider::Slider() : Control(Rect{{0, 0}, {0, 31}}) { setOpaque(false); }

Slider::Slider(Rect frame) : Control(frame) { setOpaque(false); }

void Slider::setValue(float v) {
  // NaN would pass through std::clamp unchanged, so it is replaced by the minimum first.
  if (std::isnan(v)) v = min_;
  value_ = std::clamp(v, min_, std::max(min_, max_));
  setNeedsDisplay();
}

void Slider::setMinimumValue(float v) {
  min_ = v;
  // The limit set last wins: on a 0..1 slider a minimum of 5 moves the maximum to 5, and the value
  // follows to 5.
  if (max_ < min_) max_ = min_;
  setValue(value_);
}

void Slider::setMaximumValue(float v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  setValue(value_);
}

// Looks for the exact state, then Normal's image; null tells drawContent to draw the round thumb.
ImagePtr Slider::thumbImageForState(ControlState state) const {
  auto it = thumbImages_.find(raw(state));
  if (it != thumbImages_.end()) return it->second;
  it = thumbImages_.find(raw(ControlState::Normal));
  return it != thumbImages_.end() ? it->second : nullptr;
}

void Slider::slideTo(float v) {
  sendActionsForControlEvents(ControlEvents::TouchDown);
  setHighlighted(true);
  float before = value_;
  setValue(v);
  // Compared after clamping, so dragging past the maximum when already there sends no
  // ValueChanged.
  if (value_ != before) sendActionsForControlEvents(ControlEvents::ValueChanged);
  setHighlighted(false);
  sendActionsForControlEvents(ControlEvents::TouchUpInside);
}

Size Slider::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : bounds().width(), 31}; }

void Slider::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  double span = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
  double thumb = 28;
  // The thumb's centre stays half a thumb inside both ends. For a width of 128 and a span of 0.25,
  // x = 14 + 100 * 0.25 = 39 from the left edge.
  double x = b.minX() + thumb / 2 + (b.width() - thumb) * span;
  context.saveGState();
  context.setFillColor(maxTrack_.value_or(Color(0.72, 0.72, 0.72, 1)));
  context.fillRect({{b.minX(), b.midY() - 1}, {b.width(), 2}});
  context.setFillColor(minTrack_.value_or(tintColor()));
  context.fillRect({{b.minX(), b.midY() - 1}, {x - b.minX(), 2}});
  if (auto img = currentThumbImage()) {
    Size s = img->size();
    context.drawImage(*img, {{x - s.width / 2, b.midY() - s.height / 2}, s});
  } else {
    context.setFillColor(thumbTint_.value_or(Color::whiteColor()));
    context.fillEllipseInRect({{x - thumb / 2, b.midY() - thumb / 2}, {thumb, thumb}});
  }
  context.restoreGState();
}

std::vector<std::string> Slider::automationState() const {
  auto out = Control::automationState();
  std::ostringstream s;
  s << "value=" << value_;
  out.insert(out.begin(), s.str());
  return out;
}

}  // namespace ui
