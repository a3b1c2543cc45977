// Percent escapes for a text placed inside a URL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Text.h"

// Every byte of the text in the encoding becomes "%XX" except letters,
// digits and "-", ".", "_", "~" (so "!*'\"();:@&=+$,/?%#[] " and all that a
// URL never allows are escaped). Nothing when the text has no form in the
// encoding.
std::optional<std::string> URLEncodeUsingEncoding(std::string_view text, ns::Encoding encoding);
inline std::optional<std::string> URLEncode(std::string_view text) {
  return URLEncodeUsingEncoding(text, ns::Encoding::UTF8);
}
// Every escape replaced by what it encodes in the encoding; "+" stays "+".
// Nothing when an escape is malformed or the bytes do not decode.
std::optional<std::string> URLDecodeUsingEncoding(std::string_view text, ns::Encoding encoding);
inline std::optional<std::string> URLDecode(std::string_view text) {
  return URLDecodeUsingEncoding(text, ns::Encoding::UTF8);
}
