// The parts of a file name (a name, a path or a URL text).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text after the last "."; nothing when the text has no "." at all
// ("name." gives "", ".profile" gives "profile"). Case is kept.
std::optional<std::string> extensionName(std::string_view text);
// The text without its last "." and what follows; the text itself when it
// has no ".".
std::string mainName(std::string_view text);
