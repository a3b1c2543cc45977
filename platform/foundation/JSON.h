// JSON to and from ns::Value, as the system's code reads server answers and
// writes request bodies.
//
// Reading: containers are always mutable values; null becomes Value::null()
// (a key that is absent stays Nil), true/false stay Boolean, whole numbers
// become Integer (one above INT64_MAX becomes Real), other numbers Real;
// object keys keep the order of the text (a repeated key keeps its first
// place and its last value). A top-level string, number, boolean or null is
// accepted only with JSONReadingFragmentsAllowed. More than 512 levels of
// nesting count as malformed.
//
// Writing: keys are always sorted byte-wise, so the same value always gives
// the same bytes. Pretty output indents by two spaces, writes `"key" : value`
// and one element per line; empty containers are `[]` and `{}`. "/" is
// written as "\/", non-ASCII as UTF-8, control characters as \uXXXX (lower
// case hex) or their short forms, reals in the shortest form that reads back
// the same. Nil, Data, Date, a non-finite real or a string that is not UTF-8
// cannot be written: the whole call fails and nothing is produced.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ns {

enum JSONReadingOptions : unsigned {
  JSONReadingMutableContainers = 1u << 0,  // always so; accepted for callers that say it
  JSONReadingMutableLeaves = 1u << 1,      // likewise
  JSONReadingFragmentsAllowed = 1u << 2,
  // Ours: ill-formed UTF-8 in the text reads as U+FFFD instead of failing the
  // whole read.
  JSONReadingReplacingIllFormedUTF8 = 1u << 3,
  // Ours: a number too large for a double (1e400) reads as an infinite Real
  // instead of failing the whole read; its reader decides what it spoils.
  JSONReadingAllowingOutOfRangeNumbers = 1u << 4,
};

enum JSONWritingOptions : unsigned {
  JSONWritingPrettyPrinted = 1u << 0,
  JSONWritingSortedKeys = 1u << 1,  // always so
  JSONWritingFragmentsAllowed = 1u << 2,
};

class JSONSerialization {
 public:
  static std::optional<Value> JSONObjectWithData_options_error(std::span<const std::uint8_t> bytes,
                                                               unsigned options = 0, ErrorPtr* error = nullptr);
  static std::optional<Value> JSONObjectWithData_options_error(std::string_view text, unsigned options = 0,
                                                               ErrorPtr* error = nullptr);

  // Reads as above, but hands the elements of some arrays to `take` one at a
  // time as each is read, never keeping them: the arrays that are the
  // values of the named members of a top-level object (each occurrence of a
  // repeated name), or with no names the top-level array itself. A large
  // answer's rows thus never stand all together in memory. Answers the rest
  // (those arrays left empty). A text that turns out unreadable may have
  // handed elements before its fault was found: a reader that must see
  // nothing of such a text reads topLevelMembers first. `take` answering
  // false stops the read, which then fails. With `giveBackRead`, the pages
  // of the text read so far go back to the system as the read goes on (see
  // discardPages): only for a text its caller drops, unread, after.
  using ElementTaker = std::function<bool(std::string_view member, Value&& element)>;
  static std::optional<Value> JSONObjectWithData_handingOver(std::string_view text, unsigned options,
                                                             const std::vector<std::string>& members,
                                                             const ElementTaker& take, ErrorPtr* error = nullptr,
                                                             bool giveBackRead = false);
  // The members of a text's top-level object in the text's order, repeats
  // too, each with the type of its value (Integer for every number, Null for
  // null), found as the text is read without building it; nothing when it
  // does not read as an object. With `giveBackRead`, the pages of the text
  // read so far go back as the read goes on: only for a text that reads
  // them again from a file (a read-only mapping), under options 0.
  static std::optional<std::vector<std::pair<std::string, Value::Type>>> topLevelMembers(
      std::string_view text, unsigned options = 0, bool giveBackRead = false);

  static std::optional<Data> dataWithJSONObject_options_error(const Value& value, unsigned options = 0,
                                                              ErrorPtr* error = nullptr);
  // The same output as text.
  static std::optional<std::string> stringWithJSONObject_options(const Value& value, unsigned options = 0);

  // A top-level array or dictionary that can be written.
  static bool isValidJSONObject(const Value& value);
  // Whether the bytes read (under the reading options) as an array or a
  // dictionary (only a dictionary, with dictionaryOnly), found without
  // building it.
  static bool isJSONContainerText(std::string_view text, unsigned options = 0, bool dictionaryOnly = false);
};

}  // namespace ns
