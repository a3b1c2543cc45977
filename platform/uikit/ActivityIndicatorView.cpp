/*
 * Draws the spinner as a ring of twelve strokes and ties its visibility to whether it is
 * animating. The style decides the size and, unless a colour was set, the colour. Starting,
 * stopping and the hides-when-stopped setting all work through the view's hidden flag.
 */
#include "platform/uikit/ActivityIndicatorView.h"

#include <cmath>

#include "platform/uikit/GraphicsContext.h"

namespace ui {

namespace {
Size sizeForStyle(ActivityIndicatorViewStyle s) {
  return s == ActivityIndicatorViewStyle::WhiteLarge || s == ActivityIndicatorViewStyle::Large ? Size{37, 37}
                                                                                                : Size{20, 20};
}
}  // namespace

// Starts hidden to match the initial state: not animating, and hiding when stopped.
ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect{{0, 0}, sizeForStyle(style)}), style_(style) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  setHidden(true);
}

ActivityIndicatorView::ActivityIndicatorView(Rect frame) : View(frame), style_(ActivityIndicatorViewStyle::White) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  setHidden(true);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle s) {
  style_ = s;
  Rect f = frame();
  Size size = sizeForStyle(s);
  // Resizes about the centre. A 20-point spinner at (10, 10) has its centre at (20, 20), so at 37
  // points its origin becomes (1.5, 1.5).
  setFrame({{f.midX() - size.width / 2, f.midY() - size.height / 2}, size});
}

Color ActivityIndicatorView::color() const {
  if (color_) return *color_;
  return style_ == ActivityIndicatorViewStyle::Gray || style_ == ActivityIndicatorViewStyle::Medium ||
                 style_ == ActivityIndicatorViewStyle::Large
             ? Color::grayColor()
             : Color::whiteColor();
}

void ActivityIndicatorView::setHidesWhenStopped(bool v) {
  hidesWhenStopped_ = v;
  // Takes effect at once only when stopped: passing false reveals a stopped spinner, while an
  // animating one stays visible.
  if (!animating_) setHidden(v);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size size) const {
  (void)size;
  return sizeForStyle(style_);
}

void ActivityIndicatorView::drawContent(GraphicsContext& context) const {
  Rect b = bounds();
  // The shorter side sets the radius, so the ring stays round in an oblong frame. At 20 points r
  // is 10, the line width 2, and each stroke runs from 5 to 9 points off the centre.
  double r = std::min(b.width(), b.height()) / 2;
  context.saveGState();
  context.setStrokeColor(color());
  context.setLineWidth(std::max(2.0, r / 5));
  context.setLineCap(LineCap::Round);
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    // Opacity rises evenly from 0.25 on the first stroke to 1 on the twelfth.
    context.setAlpha(0.25 + 0.75 * i / 11.0);
    context.moveToPoint(b.midX() + std::cos(a) * r * 0.5, b.midY() + std::sin(a) * r * 0.5);
    context.addLineToPoint(b.midX() + std::cos(a) * r * 0.9, b.midY() + std::sin(a) * r * 0.9);
    context.strokePath();
  }
  context.restoreGState();
}

std::vector<std::string> ActivityIndicatorView::automationState() const {
  return {animating_ ? "animating" : "stopped"};
}

}  // namespace ui
