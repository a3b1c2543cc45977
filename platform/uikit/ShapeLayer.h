// Shape layers: what a view needs to stroke a path over its own drawing,
// move the stroke's end over time and turn the layer about its centre
// ("transform.rotation", which may repeat), with the animations of
// platform/uikit/Animation.h. Setting an animatable value outside a
// transaction that disables actions animates it implicitly over the default
// duration, as the platform does for free-standing layers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Animation.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/GraphicsContext.h"

namespace ui {

class ShapeLayer {
 public:
  static std::shared_ptr<ShapeLayer> layer() { return std::make_shared<ShapeLayer>(); }

  // In the owning view's coordinates.
  Rect frame() const { return frame_; }
  void setFrame(Rect frame) { frame_ = frame; }
  // Null: nothing is drawn.
  const std::shared_ptr<const BezierPath>& path() const { return path_; }
  void setPath(std::shared_ptr<const BezierPath> path) { path_ = std::move(path); }
  // Null: no fill (the platform's default is opaque black) / no stroke.
  const std::optional<Color>& fillColor() const { return fillColor_; }
  void setFillColor(std::optional<Color> c) { fillColor_ = c; }
  const std::optional<Color>& strokeColor() const { return strokeColor_; }
  void setStrokeColor(std::optional<Color> c) { strokeColor_ = c; }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double w) { lineWidth_ = w; }

  // The stored value, 0..1 (values outside are clamped).
  double strokeEnd() const { return strokeEnd_; }
  void setStrokeEnd(double v);
  // What is on screen now: the newest running animation's value, else the
  // stored one.
  double presentationStrokeEnd() const;
  // The turn on screen, in radians: a running "transform.rotation"
  // animation's, else none. The layer is drawn turned about its centre.
  double presentationRotation() const;

  // Adds a copy of the animation, replacing the one under the same key; it
  // starts now.
  void addAnimation_forKey(const BasicAnimation& animation, const std::string& key);
  // The running animation under the key, or null (a finished one is gone).
  std::shared_ptr<const BasicAnimation> animationForKey(const std::string& key) const;
  void removeAnimationForKey(const std::string& key);
  void removeAllAnimations();
  std::vector<std::string> animationKeys() const;

  // Strokes (and fills) the path in `context`, whose origin is the layer's.
  void renderInContext(GraphicsContext& context) const;

 private:
  std::optional<double> animatedValue(const std::string& keyPath) const;

  Rect frame_{};
  std::shared_ptr<const BezierPath> path_;
  std::optional<Color> fillColor_{Color(0, 0, 0, 1)};
  std::optional<Color> strokeColor_;
  double lineWidth_ = 1;
  double strokeEnd_ = 1;
  RunningAnimations<double> running_;
};

}  // namespace ui
