// Binary property lists ("bplist00") without the property-list library: its
// reader ends the process on some malformed files (a key holding U+0000) and
// follows shared objects without bound, and its writer searches each
// dictionary's keys one by one as it builds it, which a table of a thousand
// rows, written at every save, pays for a thousand times. Internal to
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

// The list of a value, which the reader above gives back: nothing where any
// part of it has no form there (nil, null, objects, text that is not
// writable, nesting deeper than the reader goes). Short scalars of equal
// value are written once; longer ones each time, so that reading never costs
// more than the reader allows for the size.
std::optional<Data> writeBinaryPropertyList(const Value& root);

// What the formats can hold and read back: UTF-8 without U+0000 (the
// format would cut the text there).
bool isWritableText(std::string_view s);
// Whether the value has a form in both formats and reads back: the
// writer's rules above, its depth included.
bool hasPropertyListForm(const Value& v);

}  // namespace ns::detail
