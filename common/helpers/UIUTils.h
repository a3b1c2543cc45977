// Window sizes, the blank-text test and a one-line bottom notice.
#pragma once

#include <optional>
#include <string>

class UIUTils {
 public:
  // As CommonMethod::isBlankString.
  static bool isBlankString(const std::optional<std::string>& text);
  // Size of the application's first window; 0 when there is none.
  static double getWindowWidth();
  static double getWindowHeight();
  // CommonMethod's toast, sized from the first window, always one line high,
  // fading over 2 seconds.
  static void creatTipsView(const std::string& text);
};
