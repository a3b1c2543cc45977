// ".strings" tables of the package and of a language folder: UTF-8 or
// UTF-16 text, quoted pairs, comments and escapes.
#include <cstdint>
#include <span>

#include "platform/foundation/Bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  ns::Bundle::parseStringsFileData(std::span<const std::uint8_t>(data, size), &why);
  return 0;
}
