// Text helpers of the local test server: query strings (decoded leniently,
// "+" as a space, as servers do), JSON to and from ns::Value, and XML text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace corvane::test::text {

// "a=1&b=x%20y" → pairs, percent- and "+"-decoded, in order.
std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view query);
std::string percentDecode(std::string_view s);
// "//auth1" → "/auth1": a client with an empty prefix writes two slashes.
std::string collapseSlashes(std::string_view path);
// Compact JSON, keys sorted. Throws std::invalid_argument for values JSON
// cannot carry (data, dates).
std::string toJSON(const ns::Value& value);
// Nil when the text is empty or not JSON.
ns::Value parseJSON(std::string_view text);
// Text for XML content; in an attribute (in double quotes) quotes too.
std::string xmlEscaped(std::string_view text, bool inAttribute = false);

}  // namespace corvane::test::text
