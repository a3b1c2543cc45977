/*
 * Writes a text's bytes in a chosen encoding as percent escapes and reads them back. Encoding
 * works byte by byte, whereas decoding collects neighbouring escapes into a run, since one
 * character may be spread over several of them.
 */
#include "common/helpers/NSString+URLEncode.h"

#include <charconv>

#include "platform/foundation/URL.h"

namespace {

// The byte of the two hexadecimal digits at text[at], or nothing.
std::optional<std::uint8_t> escapedByte(std::string_view text, std::size_t at) {
  if (at + 2 > text.size()) return std::nullopt;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
  // Both characters must be digits: for "4G" the parse stops after the 4, and the result is
  // nothing.
  if (ec != std::errc() || end != text.data() + at + 2) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<std::string> URLEncodeUsingEncoding(std::string_view text, ns::Encoding encoding) {
  auto bytes = ns::encodeText(text, encoding);
  if (!bytes) return std::nullopt;
  static const char* digits = "0123456789ABCDEF";
  const auto& allowed = ns::URLCharacterSet::URLUnreservedCharacterSet();
  std::string out;
  out.reserve(bytes->size() * 3);
  for (std::uint8_t b : *bytes) {
    char c = static_cast<char>(b);
    if (b < 0x80 && allowed.contains(c)) {
      out += c;
    } else {
      out += '%';
      // 0xE4 gives "E4": the high four bits, then the low four.
      out += digits[b >> 4];
      out += digits[b & 0x0F];
    }
  }
  return out;
}

std::optional<std::string> URLDecodeUsingEncoding(std::string_view text, ns::Encoding encoding) {
  // Only the escapes are decoded, a run of them at a time: the characters
  // written as they are stay what they are.
  std::string out;
  ns::Data run;
  auto flush = [&]() -> bool {
    if (run.empty()) return true;
    // "%E4%B8%AD" is a single UTF-8 character, and its bytes decode only together.
    auto decoded = ns::decodeText(run, encoding);
    run.clear();
    if (!decoded) return false;
    out += *decoded;
    return true;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      // The pending run goes out first to keep the order of the text.
      if (!flush()) return std::nullopt;
      out += text[i];
      continue;
    }
    auto byte = escapedByte(text, i + 1);
    if (!byte) return std::nullopt;
    run.push_back(*byte);
    // Skips the two digits; the loop's own step passes the "%".
    i += 2;
  }
  if (!flush()) return std::nullopt;
  return out;
}
