// What a JSON text is, told by its first character without reading it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"

namespace RequestAnswer {

// The first character of a body past a byte-order mark and blanks ('\0'
// without one).
inline char firstCharacter(const std::optional<ns::Data>& data) {
  if (!data) return '\0';
  std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first == std::string_view::npos ? '\0' : text[first];
}

}  // namespace RequestAnswer
