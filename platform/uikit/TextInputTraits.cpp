/*
 * Keeps the process-wide keyboard mode behind a mutex, and cuts and replaces UTF-16 ranges in
 * strings.
 */
#include "platform/uikit/TextInputTraits.h"

#include <algorithm>
#include <mutex>

namespace ui {

namespace {
std::mutex& modeMutex() {
  static std::mutex m;
  return m;
}
TextInputMode& currentMode() {
  static TextInputMode mode{std::string("zh-Hans")};
  return mode;
}
}  // namespace

TextInputMode TextInputMode::current() {
  std::lock_guard lock(modeMutex());
  // The caller gets a copy made under the lock, so a later setCurrent does not change it.
  return currentMode();
}

void TextInputMode::setCurrent(TextInputMode mode) {
  std::lock_guard lock(modeMutex());
  currentMode() = std::move(mode);
}

Range clampTextRange(const std::string& text, Range range) {
  std::size_t len = ns::utf16Length(text);
  range.location = std::min(range.location, len);
  // Compared with what is left after the location, so no sum can overflow: "hello" with {3, 10}
  // gives {3, 2}.
  range.length = std::min(range.length, len - range.location);
  return range;
}

std::string textByReplacing(const std::string& text, Range range, const std::string& replacement) {
  range = clampTextRange(text, range);
  return ns::substringToIndex(text, range.location) + replacement +
         ns::substringFromIndex(text, range.location + range.length);
}

}  // namespace ui
