/*
 * Draws an on/off switch of fixed size and reports flips made by a person. Constructors and
 * setFrame take the origin from the caller and discard the size, so drawing can derive the thumb
 * from the bounds.
 */
#include "platform/uikit/Switch.h"

#include "platform/uikit/GraphicsContext.h"

namespace ui {

namespace {
constexpr Size kSwitchSize{51, 31};
}

Switch::Switch() : Control(Rect{{0, 0}, kSwitchSize}) {}

Switch::Switch(Rect frame) : Control(Rect{frame.origin, kSwitchSize}) {}

void Switch::setFrame(Rect frame) { Control::setFrame({frame.origin, kSwitchSize}); }

Size Switch::sizeThatFits(Size size) const {
  (void)size;
  return kSwitchSize;
}

void Switch::toggle() {
  // The new value is in place before the event goes out, so handlers read the flipped state.
  setOn(!on_);
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void Switch::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  double r = b.height() / 2;
  context.saveGState();
  context.setFillColor(on_ ? onTintColor_.value_or(Color(0.3, 0.85, 0.39, 1)) : Color(0.9, 0.9, 0.9, 1));
  context.addRoundedRect(b, r);
  context.fillPath();
  // The thumb keeps a margin of 2 all round: at 51 x 31 it is 27 wide, at x = 2 when off and 51 -
  // 2 - 27 = 22 when on.
  double d = b.height() - 4;
  double x = on_ ? b.maxX() - 2 - d : b.minX() + 2;
  context.setFillColor(thumbTintColor_.value_or(Color::whiteColor()));
  context.fillEllipseInRect({{x, b.minY() + 2}, {d, d}});
  context.restoreGState();
}

std::vector<std::string> Switch::automationState() const {
  auto out = Control::automationState();
  out.insert(out.begin(), on_ ? "on" : "off");
  return out;
}

}  // namespace ui
