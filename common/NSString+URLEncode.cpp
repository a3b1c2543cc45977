#include "common/NSString+URLEncode.h"

#include "platform/foundation/URL.h"

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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
    auto decoded = ns::decodeText(run, encoding);
    run.clear();
    if (!decoded) return false;
    out += *decoded;
    return true;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      if (!flush()) return std::nullopt;
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexValue(text[i + 1]);
    int lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    run.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    i += 2;
  }
  if (!flush()) return std::nullopt;
  return out;
}
