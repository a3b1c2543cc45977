// Message digests the system's code asks for: MD5 of sign-in values, SHA-1
// of file contents, SHA-256 of certificates. Each comes as raw bytes and as
// lower-case hex text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace sec {

using ByteView = std::span<const std::uint8_t>;

ns::Data md5(ByteView bytes);
ns::Data md5(std::string_view text);
std::string md5Hex(ByteView bytes);
std::string md5Hex(std::string_view text);

ns::Data sha1(ByteView bytes);
ns::Data sha1(std::string_view text);
std::string sha1Hex(ByteView bytes);
std::string sha1Hex(std::string_view text);

ns::Data sha256(ByteView bytes);
ns::Data sha256(std::string_view text);
std::string sha256Hex(ByteView bytes);
std::string sha256Hex(std::string_view text);

// Lower-case hex, two digits a byte.
std::string hexString(ByteView bytes);

}  // namespace sec
