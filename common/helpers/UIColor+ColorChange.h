// Colours written as hexadecimal text ("#FF8800", "0xff8800", "FF8800").
#pragma once

#include <string_view>

#include "platform/uikit/Color.h"

// An opaque colour, or the clear colour when the text (trimmed, without one
// "0X" and then one "#" prefix) is not six characters long.
ui::Color colorWithHexString(std::string_view text);
