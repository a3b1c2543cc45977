/*
 * Fills a text's placeholders in one pass from left to right, copying ordinary characters and
 * asking conversionLength how long the conversion after a "%" is. Arguments are appended
 * unscanned, so a "%" inside one stays plain text.
 */
#include "common/errors/TextPlaceholders.h"

#include <cstddef>

namespace {

// Length of the conversion after "%" (and after a position), 0 when none.
std::size_t conversionLength(std::string_view rest) {
  static constexpr std::string_view kConversions[] = {"@", "lld", "llu", "ld", "lu", "d", "i", "u"};
  for (std::string_view c : kConversions) {
    if (rest.substr(0, c.size()) == c) return c.size();
  }
  return 0;
}

}  // namespace

std::string fillTextPlaceholders(std::string_view text, const std::vector<std::string>& arguments) {
  std::string out;
  out.reserve(text.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    std::string_view rest = text.substr(i + 1);
    if (!rest.empty() && rest[0] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    // "%n$" names the argument by position.
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    std::size_t position = 0;
    bool positional = digits > 0 && digits < rest.size() && rest[digits] == '$';
    if (positional) {
      for (std::size_t d = 0; d < digits; ++d) position = position * 10 + static_cast<std::size_t>(rest[d] - '0');
      rest = rest.substr(digits + 1);
    }
    std::size_t length = conversionLength(rest);
    std::size_t index = positional ? position - 1 : next;
    // Only the "%" is written and stepped over; the loop then copies the rest as ordinary
    // characters, and next keeps its place.
    if (length == 0 || (positional && position == 0) || index >= arguments.size()) {
      out += '%';
      ++i;
      continue;
    }
    out += arguments[index];
    // Positions leave the running order alone: "%2$@ %@" with a and b gives "b a".
    if (!positional) ++next;
    // "%2$@" moves i by 1 + 2 + 1 = 4.
    i += 1 + (positional ? digits + 1 : 0) + length;
  }
  return out;
}
