// The query part both generations' request builders put after a path, and
// the body they send.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// "?" and the pairs in the dictionary's order, keys and values
// percent-encoded (so no value can add a key), joined by "&"; the empty
// text without pairs. A pair whose key is skipKey is left out.
std::string requestQueryString(const std::optional<ns::Dictionary>& params, std::string_view skipKey = {});

// Pretty JSON with sorted keys; nothing for nothing (or for a dictionary
// that cannot be written).
std::optional<ns::Data> requestJSONBody(const std::optional<ns::Dictionary>& params);
// The same for a body already held as a value (a dictionary), not copied.
std::optional<ns::Data> requestJSONBodyOf(const ns::Value& params);
