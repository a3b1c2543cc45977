#include "platform/uikit/Screen.h"

#include <algorithm>

#include "platform/foundation/DeviceSettings.h"

namespace ui {

Screen& Screen::mainScreen() {
  static Screen screen;
  return screen;
}

Rect Screen::bounds() const {
  const auto& s = ns::DeviceSettings::current();
  return {{0, 0}, {s.screenWidth, s.screenHeight}};
}

double Screen::scale() const { return ns::DeviceSettings::current().screenScale; }

void Screen::setBrightness(double b) { brightness_ = std::clamp(b, 0.0, 1.0); }

}  // namespace ui
