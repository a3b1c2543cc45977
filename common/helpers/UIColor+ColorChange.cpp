/*
 * Reads six hexadecimal digits as an opaque colour. The text is trimmed and uppercased, loses its
 * prefixes, and is then split into three pairs that each become a component from 0 to 1: "#FF8800"
 * gives 1, 136/255 and 0.
 */
#include "common/helpers/UIColor+ColorChange.h"

#include <string>

#include "platform/foundation/Text.h"

namespace {

// The leading hexadecimal digits of a pair; 0 when it starts with none.
unsigned leadingHex(std::string_view pair) {
  unsigned value = 0;
  for (char c : pair) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    // Stops at the first other character: "1G" reads as 1, "G1" as 0.
    if (digit < 0) break;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

}  // namespace

ui::Color colorWithHexString(std::string_view text) {
  std::string s = ns::uppercaseString(ns::stringByTrimmingWhitespaceAndNewlines(text));
  if (ns::utf16Length(s) < 6) return ui::Color::clearColor();
  if (s.starts_with("0X")) s = s.substr(2);
  if (s.starts_with("#")) s = s.substr(1);
  std::u16string units = ns::utf8ToUtf16(s);
  // Counted again after the prefixes: "0xFF88" passes the first test but keeps four digits, too
  // few for pair(4).
  if (units.size() != 6) return ui::Color::clearColor();
  auto pair = [&](std::size_t at) {
    // A character outside ASCII reads as a non-hexadecimal one.
    std::string ascii;
    for (std::size_t i = at; i < at + 2; ++i) ascii += units[i] < 0x80 ? static_cast<char>(units[i]) : 'G';
    return static_cast<float>(leadingHex(ascii)) / 255.0f;
  };
  return ui::Color(pair(0), pair(2), pair(4), 1.0);
}
