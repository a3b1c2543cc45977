/*
 * Measures a text by weighted UTF-16 units or by its non-zero encoded bytes.
 */
#include "common/helpers/NSString+KivelaLength.h"

#include <algorithm>

std::uint64_t charactorNumberForChineseSpecial(std::string_view text) {
  std::uint64_t weight = 0;
  // A Latin letter and one common ideograph give 1 + 3 = 4.
  for (char16_t unit : ns::utf8ToUtf16(text)) weight += (unit >= 0x4E00 && unit <= 0x9FA5) ? 3 : 1;
  return weight;
}

std::uint64_t charactorNumberWithEncoding(std::string_view text, ns::Encoding encoding) {
  auto bytes = ns::encodeText(text, encoding);
  if (!bytes) return 0;
  // An ASCII letter in UTF-16 counts once, because its other byte is zero.
  return static_cast<std::uint64_t>(std::count_if(bytes->begin(), bytes->end(), [](std::uint8_t b) { return b != 0; }));
}
