// A slider: a value between a minimum and a maximum (kept within).
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "platform/uikit/Control.h"
#include "platform/uikit/Image.h"

namespace ui {

// The value is kept in the slider's own units; its position along the track is worked out at
// drawing time and not stored.
class Slider : public Control {
 public:
  Slider();
  explicit Slider(Rect frame);
  static std::shared_ptr<Slider> create(Rect frame = {}) { return std::make_shared<Slider>(frame); }

  float value() const { return value_; }
  // From code: no event.
  virtual void setValue(float v);
  // Takes effect at once whether animated or not, and goes through the virtual setValue, so an
  // override sees this call too.
  void setValue_animated(float v, bool animated) { (void)animated; setValue(v); }
  float minimumValue() const { return min_; }
  void setMinimumValue(float v);
  float maximumValue() const { return max_; }
  void setMaximumValue(float v);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool v) { continuous_ = v; }
  std::optional<Color> minimumTrackTintColor() const { return minTrack_; }
  void setMinimumTrackTintColor(std::optional<Color> c) { minTrack_ = c; }
  std::optional<Color> maximumTrackTintColor() const { return maxTrack_; }
  void setMaximumTrackTintColor(std::optional<Color> c) { maxTrack_ = c; }
  std::optional<Color> thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(std::optional<Color> c) { thumbTint_ = c; }
  // A null image still makes an entry, so that state then yields null and does not fall back to
  // Normal's image.
  void setThumbImage_forState(ImagePtr image, ControlState state) { thumbImages_[raw(state)] = std::move(image); }
  ImagePtr thumbImageForState(ControlState state) const;
  // Looked up on each call with the control's state at that moment; drawContent relies on this.
  ImagePtr currentThumbImage() const { return thumbImageForState(state()); }
  void setMinimumTrackImage_forState(ImagePtr image, ControlState state) { minTrackImages_[raw(state)] = std::move(image); }
  void setMaximumTrackImage_forState(ImagePtr image, ControlState state) { maxTrackImages_[raw(state)] = std::move(image); }

  // A person's drag to `v`: TouchDown, the value (ValueChanged while
  // moving when continuous, else once at the end), then TouchUpInside.
  void slideTo(float v);

  // Keeps a positive proposed width, else the present one; the height is 31 whatever is proposed.
  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationState() const override;

 private:
  // Once a setter returns, min_ <= value_ <= max_ holds for ordinary numbers.
  float value_ = 0, min_ = 0, max_ = 1;
  bool continuous_ = true;
  // Empty means a default chosen when drawing: the control's tint, a light grey and white, in that
  // order.
  std::optional<Color> minTrack_, maxTrack_, thumbTint_;
  // Keyed by the raw bits of the exact state.
  std::map<unsigned, ImagePtr> thumbImages_, minTrackImages_, maxTrackImages_;
};

}  // namespace ui
