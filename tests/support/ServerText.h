// Text helpers of the local test server: query strings, JSON to and from
// ns::Value, basic credentials.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace corvane::test::text {

bool equalsIgnoringCase(std::string_view a, std::string_view b);
// "a=1&b=x%20y" → pairs, percent- and "+"-decoded, in order.
std::vector<std::pair<std::string, std::string>> parseQuery(std::string_view query);
std::string percentDecode(std::string_view s);
// Everything but unreserved characters is encoded.
std::string percentEncode(std::string_view s);
// "//auth1" → "/auth1": a client with an empty prefix writes two slashes.
std::string collapseSlashes(std::string_view path);
// Compact JSON; collections keep their order. Throws std::invalid_argument
// for data and date values, which JSON cannot carry.
std::string toJSON(const ns::Value& value);
// Nil when the text is empty or not JSON.
ns::Value parseJSON(std::string_view text);
std::string base64(std::string_view bytes);

}  // namespace corvane::test::text
