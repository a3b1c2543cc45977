/*
 * Fills and strokes one path, with the stroke cut short at a fraction of its length and the whole
 * turned about the layer's centre. Two layers of state meet here: the stored stroke end, and the
 * running animations that override it while they last. Setters write the stored value and may
 * start an animation; renderInContext reads the presentation values, which ask the animations
 * first. Because rendering changes nothing in the layer, motion comes from rendering again as the
 * animations advance.
 */
#include "platform/uikit/ShapeLayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>


namespace ui {

namespace {

constexpr const char* kStrokeEndKeyPath = "strokeEnd";
constexpr const char* kRotationKeyPath = "transform.rotation";

// The test is negated because comparisons with NaN are false; 1.7 gives 1 and -0.2 gives 0.
double clampedUnit(double v) {
  if (!(v >= 0)) return 0;  // also NaN
  return std::min(v, 1.0);
}

// Adds the first `fraction` of the flattened current path of `cr` (by
// length) as the new current path.
void keepLeadingFraction(cairo_t* cr, double fraction) {
  // Flattening turns curves into short straight lines, so lengths can be summed with hypot.
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  struct Segment {
    double x0, y0, x1, y1;
    bool startsSubpath;
  };
  std::vector<Segment> segments;
  double total = 0;
  double startX = 0, startY = 0, x = 0, y = 0;
  bool pendingMove = false;
  for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
    const cairo_path_data_t& head = flat->data[i];
    switch (head.header.type) {
      case CAIRO_PATH_MOVE_TO:
        x = startX = flat->data[i + 1].point.x;
        y = startY = flat->data[i + 1].point.y;
        pendingMove = true;
        break;
      case CAIRO_PATH_LINE_TO:
      case CAIRO_PATH_CLOSE_PATH: {
        // A close is treated as a line back to the subpath's start, so the closing edge counts
        // towards the length and can itself be cut short.
        double nx = head.header.type == CAIRO_PATH_LINE_TO ? flat->data[i + 1].point.x : startX;
        double ny = head.header.type == CAIRO_PATH_LINE_TO ? flat->data[i + 1].point.y : startY;
        segments.push_back({x, y, nx, ny, pendingMove});
        total += std::hypot(nx - x, ny - y);
        pendingMove = false;
        x = nx;
        y = ny;
        break;
      }
      case CAIRO_PATH_CURVE_TO: break;  // a flat path has none
    }
  }
  cairo_path_destroy(flat);
  cairo_new_path(cr);
  // Lengths are spent across subpaths in drawing order. With lines of 30 and 10 and a fraction of
  // 0.5, 20 is left: the first line is drawn to t = 20/30, left becomes -10 and the loop stops
  // before the second.
  double left = total * fraction;
  bool open = false;
  for (const Segment& s : segments) {
    if (left <= 0) break;
    double length = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
    if (s.startsSubpath || !open) {
      cairo_move_to(cr, s.x0, s.y0);
      open = true;
    }
    // A zero-length segment takes the 1.0 branch, so the division never sees a zero length.
    double t = length <= left ? 1.0 : left / length;
    cairo_line_to(cr, s.x0 + (s.x1 - s.x0) * t, s.y0 + (s.y1 - s.y0) * t);
    left -= length;
  }
}

}  // namespace

// ---------------------------------------------------------------- layer

std::optional<double> ShapeLayer::animatedValue(const std::string& keyPath) const { return running_.value(keyPath); }

double ShapeLayer::presentationStrokeEnd() const {
  return clampedUnit(animatedValue(kStrokeEndKeyPath).value_or(strokeEnd_));
}

// No turn is stored in the layer, so without a running animation the angle is 0.
double ShapeLayer::presentationRotation() const { return animatedValue(kRotationKeyPath).value_or(0); }

void ShapeLayer::setStrokeEnd(double v) {
  double value = clampedUnit(v);
  // Setting the stored value again starts no animation and leaves a running one alone.
  if (value == strokeEnd_) return;
  if (!Transaction::disableActions()) {
    // The implicit action: from what is on screen to the new value, under
    // the key path's own name.
    auto implicit = BasicAnimation::animationWithKeyPath(kStrokeEndKeyPath);
    // Must be read before strokeEnd_ changes; otherwise, with nothing running, the animation would
    // start at its own end. Going from 0.2 to 0.8 stores 0.8 at once, and that is what shows when
    // the animation is gone.
    implicit->setFromValue(presentationStrokeEnd());
    implicit->setToValue(value);
    strokeEnd_ = value;
    addAnimation_forKey(*implicit, kStrokeEndKeyPath);
    return;
  }
  strokeEnd_ = value;
}

void ShapeLayer::addAnimation_forKey(const BasicAnimation& animation, const std::string& key) {
  // Start and end are taken before the old one under this key goes, so a
  // replacement with no start value continues from what is on screen.
  // The stroke's end stays within 0..1; a turn is any angle.
  const bool stroke = animation.keyPath() != kRotationKeyPath;
  const double stored = stroke ? strokeEnd_ : 0;
  const double current = animatedValue(animation.keyPath()).value_or(stored);
  auto limited = [stroke](double v) { return stroke ? clampedUnit(v) : v; };
  // A missing end value means the stored one. With 1 stored and 0.4 on screen, an animation with
  // neither end given runs from 0.4 to 1.
  running_.add(animation, key, limited(animation.fromValue().value_or(current)),
               limited(animation.toValue().value_or(stored)));
}

std::shared_ptr<const BasicAnimation> ShapeLayer::animationForKey(const std::string& key) const {
  return running_.forKey(key);
}

// The stored stroke end is untouched, so drawing falls back to it, or to another running animation
// of that key path.
void ShapeLayer::removeAnimationForKey(const std::string& key) { running_.remove(key); }

void ShapeLayer::removeAllAnimations() { running_.clear(); }

std::vector<std::string> ShapeLayer::animationKeys() const { return running_.keys(); }

void ShapeLayer::renderInContext(GraphicsContext& context) const {
  if (!path_ || path_->isEmpty()) return;
  context.saveGState();
  // The origin is moved to the centre, turned and moved back. Only the frame's size matters, since
  // the context already starts at the layer's origin.
  if (const double turn = presentationRotation(); turn != 0) {
    const double cx = frame_.width() / 2, cy = frame_.height() / 2;
    context.translateCTM(cx, cy);
    context.rotateCTM(turn);
    context.translateCTM(-cx, -cy);
  }
  if (fillColor_ && fillColor_->alpha() > 0) {
    context.setFillColor(*fillColor_);
    context.beginPath();
    context.addPath(*path_);
    if (path_->usesEvenOddFillRule) {
      context.eoFillPath();
    } else {
      context.fillPath();
    }
  }
  // The fill above covers the whole path whatever the stroke end is; only the stroke is shortened.
  double end = presentationStrokeEnd();
  if (strokeColor_ && strokeColor_->alpha() > 0 && lineWidth_ > 0 && end > 0) {
    context.setStrokeColor(*strokeColor_);
    context.setLineWidth(lineWidth_);
    context.setLineDash(0, {});
    context.beginPath();
    context.addPath(*path_);
    // At 1 the path is stroked as it is, with its curves and closed corners intact.
    if (end < 1) keepLeadingFraction(context.cairo(), end);
    context.strokePath();
  }
  context.restoreGState();
}

}  // namespace ui
