// Reading binary property lists ("bplist00") without the property-list
// library: its reader ends the process on some malformed files (a key holding
// U+0000) and follows shared objects without bound. Internal to
// PropertyList.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/foundation/Value.h"

namespace ns::detail {

// The value of a whole, well-formed binary list; nothing for anything else.
// Every text read must be one the writer could write again (valid UTF-8, no
// U+0000); nulls and fills, unknown kinds, references out of range, cycles,
// nesting deeper than 512 and lists that share objects so much that reading
// them would take far more than the file's own size are malformed.
std::optional<Value> readBinaryPropertyList(std::span<const std::uint8_t> bytes);

}  // namespace ns::detail
