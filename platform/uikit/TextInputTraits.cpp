#include "platform/uikit/TextInputTraits.h"

#include <algorithm>

namespace ui {

Range clampTextRange(const std::string& text, Range range) {
  std::size_t len = ns::utf16Length(text);
  range.location = std::min(range.location, len);
  range.length = std::min(range.length, len - range.location);
  return range;
}

std::string textByReplacing(const std::string& text, Range range, const std::string& replacement) {
  range = clampTextRange(text, range);
  return ns::substringToIndex(text, range.location) + replacement +
         ns::substringFromIndex(text, range.location + range.length);
}

}  // namespace ui
