// What the converter tells of an office document from its bytes alone,
// before and after the office program: whatever a file holds (damaged,
// hostile, huge), each answer reads a bounded part of it in bounded memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ql {

// The first bytes of a compound file: the container of the binary office
// kinds, and of an archive kind saved with a password.
inline constexpr std::string_view kCompoundFileMark{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

// Whether the document's pages would show text, told from what its kind
// keeps there: an archive kind's content parts, a compound file's body text
// (word processing), cells (spreadsheets) or slides (presentations), an RTF
// document's body. False where it holds none, and where that cannot be told
// (a kind not known here, a damaged or encrypted file, one past the bounds).
bool documentHoldsText(const std::string& path);

// Whether a compound file holds a stream `name` at its root.
bool compoundFileNames(const std::string& path, std::u16string_view name);

// What an archive's members inflate to by its central directory (at most
// the largest value), or nothing when it has no directory that can be read.
std::optional<std::uint64_t> archiveInflatedBytes(const std::string& path);

}  // namespace ql
