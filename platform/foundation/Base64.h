// Base64 as the platform writes and reads it (RFC 4648 standard alphabet).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ns {

// Encoding options, combinable as the platform's bit values. Without a line
// length there are no line breaks whatever the line-end bits say; with one,
// lines end in "\r\n" unless exactly one of the line-end bits is given.
enum Base64EncodingOptions : unsigned {
  Base64Encoding64CharacterLineLength = 1u << 0,
  Base64Encoding76CharacterLineLength = 1u << 1,
  Base64EncodingEndLineWithCarriageReturn = 1u << 4,
  Base64EncodingEndLineWithLineFeed = 1u << 5,
};

enum Base64DecodingOptions : unsigned {
  // Skip every character outside the alphabet (line breaks, spaces, stray
  // marks) and accept a missing final padding.
  Base64DecodingIgnoreUnknownCharacters = 1u << 0,
};

std::string base64EncodedString(const Data& data, unsigned options = 0);
// Nothing when the text is not Base64. Strict by default: only the alphabet,
// padded to a multiple of four, "=" only at the end.
std::optional<Data> base64DecodedData(std::string_view text, unsigned options = 0);

}  // namespace ns
