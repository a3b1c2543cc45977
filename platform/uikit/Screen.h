// The device's screen, answered from ns::DeviceSettings; its bounds follow
// the interface's orientation (Application).
#pragma once

#include "platform/uikit/Geometry.h"

namespace ui {

class Screen {
 public:
  static Screen& mainScreen();
  Rect bounds() const;
  double scale() const;
  double nativeScale() const { return scale(); }
  // 0...1 (kept within); starts at 0.5.
  double brightness() const { return brightness_; }
  void setBrightness(double b);

 private:
  double brightness_ = 0.5;
};

}  // namespace ui
