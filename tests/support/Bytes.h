// The bytes of a text, for bodies and secrets written by tests.
#pragma once

#include <string_view>

#include "platform/foundation/Value.h"

inline ns::Data bytes(std::string_view text) { return ns::Data(text.begin(), text.end()); }
