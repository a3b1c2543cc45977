/*
 * Turns a colour into readable text, each component clamped and rounded to a whole number: 0.5
 * gives 127.5, printed as 128.
 */
#include "platform/uikit/Color.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ui {

namespace {
int component255(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
}  // namespace

std::string Color::description() const {
  return std::to_string(component255(r_)) + " " + std::to_string(component255(g_)) + " " +
         std::to_string(component255(b_)) + " " + std::to_string(component255(a_));
}

}  // namespace ui
