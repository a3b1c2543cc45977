// The weighted length of a text: what it takes in a file-system path.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/foundation/Text.h"

// 3 for each UTF-16 unit in U+4E00...U+9FA5 (the common ideographs, 3 bytes
// in UTF-8), 1 for every other unit (each half of a surrogate pair counts).
std::uint64_t charactorNumberForChineseSpecial(std::string_view text);
inline std::uint64_t charactorNumber(std::string_view text) { return charactorNumberForChineseSpecial(text); }
// The non-zero bytes of the text in the encoding; 0 when it cannot be
// represented there.
std::uint64_t charactorNumberWithEncoding(std::string_view text, ns::Encoding encoding);
