// Small helpers the new generation's screens share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ns {
class Dictionary;
}
namespace ui {
class Color;
}

namespace pxdscreen {

// The store's text for a key in the user's language; the key when none.
std::string localized(std::string_view key);

// An opaque colour from 0–255 components.
ui::Color rgb(double r, double g, double b);

// The text under key; nothing when it is missing or null.
std::optional<std::string> textOf(const ns::Dictionary& dic, std::string_view key);

// A transfer's byte count: "<n> B" below 1,024, else the platform's
// 1024-based byte-count text.
std::string transferSizeText(std::int64_t bytes);

}  // namespace pxdscreen
