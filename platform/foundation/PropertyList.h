// Property lists: the settings file, per-user files, the package's
// configuration files and user defaults are stored in this form.
//
// Kinds map one to one onto ns::Value: boolean, integer (signed 64-bit; an
// unsigned value above INT64_MAX read from a file keeps its bits), real,
// string, data, date, array and dictionary (keys in file order). Nil and Null
// have no property-list form: writing a value that holds one fails and writes
// nothing. Texts holding a NUL character are refused for the same reason (the
// file format would cut them). Dates keep their full value in binary files
// and whole seconds in XML ones, as the XML form writes no fraction.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ns {

enum class PropertyListFormat { XML = 100, Binary = 200 };

class PropertyList {
 public:
  // Reads XML or binary (told apart by the first bytes). Nothing when the
  // bytes are not a property list.
  static std::optional<Value> propertyListWithData(std::span<const std::uint8_t> bytes,
                                                   PropertyListFormat* format = nullptr,
                                                   ErrorPtr* error = nullptr);
  static std::optional<Value> propertyListWithData(std::string_view bytes, PropertyListFormat* format = nullptr,
                                                   ErrorPtr* error = nullptr);
  static std::optional<Value> propertyListWithContentsOfFile(const std::string& path,
                                                             PropertyListFormat* format = nullptr,
                                                             ErrorPtr* error = nullptr);

  static std::optional<Data> dataWithPropertyList_format(const Value& root, PropertyListFormat format,
                                                         ErrorPtr* error = nullptr);
  // Replaces the file atomically; on failure the old file stays as it was.
  static bool writePropertyList_toFile_format(const Value& root, const std::string& path,
                                              PropertyListFormat format = PropertyListFormat::XML,
                                              ErrorPtr* error = nullptr);

  // Whether the value (and everything in it) can be written.
  static bool isValidPropertyList(const Value& value);
};

// The root dictionary / array of a property-list file; nothing when the file
// is missing, unreadable, not a property list or its root is the other kind.
std::optional<Dictionary> dictionaryWithContentsOfFile(const std::string& path);
std::optional<Array> arrayWithContentsOfFile(const std::string& path);
// The most a settings file or property list of the program's own may hold.
inline constexpr std::uint64_t kOwnFileLimit = 4u << 20;
// The root dictionary of a file the program keeps in its home, read as
// File::readOwnFile reads (a regular file of at most `limit` bytes, no link
// followed, no wait at the open). Anything else, or what is no dictionary,
// is nothing; an existing file that cannot be taken is logged.
std::optional<Dictionary> dictionaryWithContentsOfOwnFile(const std::string& path, std::uint64_t limit = kOwnFileLimit);
// A text as a property-list value: the text when the format can hold it,
// else its bytes (a text from outside may not be UTF-8 or may hold U+0000);
// and back: the text such a value holds, nothing for another kind.
Value textOrBytesValue(const std::string& text);
std::optional<std::string> textOfTextOrBytes(const Value& value);

// Writes the value as an XML property list. The write is always atomic (a
// temporary file renamed into place), whatever the flag says: a settings file
// is never left half written.
bool writeToFile_atomically(const Value& root, const std::string& path, bool atomically = true);
// The same for a file of the program's own: a new file only its owner may
// read, whatever was in its place.
bool writeToOwnFile_atomically(const Value& root, const std::string& path);

}  // namespace ns
