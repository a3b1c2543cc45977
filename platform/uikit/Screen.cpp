#include "platform/uikit/Screen.h"

#include <algorithm>

#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/Application.h"

namespace ui {

Screen& Screen::mainScreen() {
  static Screen screen;
  return screen;
}

Rect Screen::bounds() const {
  const auto& s = ns::DeviceSettings::current();
  const InterfaceOrientation o = Application::sharedApplication().statusBarOrientation();
  const bool landscape = o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
  // The settings give the screen as the device starts; turned the other way
  // its sides swap.
  if (landscape != (s.screenWidth > s.screenHeight)) return {{0, 0}, {s.screenHeight, s.screenWidth}};
  return {{0, 0}, {s.screenWidth, s.screenHeight}};
}

double Screen::scale() const { return ns::DeviceSettings::current().screenScale; }

void Screen::setBrightness(double b) { brightness_ = std::clamp(b, 0.0, 1.0); }

}  // namespace ui
