// An on/off switch; a person's toggle sends ValueChanged.
#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/Control.h"

namespace ui {

class Switch : public Control {
 public:
  Switch();
  explicit Switch(Rect frame);  // the platform's switch keeps its own size (51 x 31)
  static std::shared_ptr<Switch> create(Rect frame = {}) { return std::make_shared<Switch>(frame); }

  bool isOn() const { return on_; }
  // From code: no event.
  void setOn(bool on) { on_ = on; setNeedsDisplay(); }
  void setOn_animated(bool on, bool animated) { (void)animated; setOn(on); }
  std::optional<Color> onTintColor() const { return onTintColor_; }
  void setOnTintColor(std::optional<Color> c) { onTintColor_ = c; }
  std::optional<Color> thumbTintColor() const { return thumbTintColor_; }
  void setThumbTintColor(std::optional<Color> c) { thumbTintColor_ = c; }
  // What a person's flick does: flips and sends ValueChanged.
  void toggle();

  void setFrame(Rect frame) override;
  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationState() const override;

 private:
  bool on_ = false;
  std::optional<Color> onTintColor_;
  std::optional<Color> thumbTintColor_;
};

}  // namespace ui
