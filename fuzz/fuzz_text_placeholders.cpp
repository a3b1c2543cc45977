// A looked-up text's own placeholders filled with texts from outside: the
// first line is the text, each further line one argument.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors/TextPlaceholders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto firstLine = input.find('\n');
  const std::string_view text = input.substr(0, firstLine);
  std::vector<std::string> arguments;
  if (firstLine != std::string_view::npos) {
    std::string_view rest = input.substr(firstLine + 1);
    for (;;) {
      const auto end = rest.find('\n');
      arguments.emplace_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  fillTextPlaceholders(text, arguments);
  return 0;
}
