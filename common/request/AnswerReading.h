// How the request classes read an answer body for their callers.
#pragma once

#include <optional>

#include "platform/foundation/Value.h"

namespace RequestAnswer {

// The body parsed as JSON; nothing without a body or when it does not parse.
std::optional<ns::Value> parse(const std::optional<ns::Data>& data);

// The body as a JSON object; nothing for any other body.
std::optional<ns::Dictionary> dictionary(const std::optional<ns::Data>& data);

// The "errcode" and "errmsg" of an error answer, in a dictionary of their
// own (only those present). Nothing when the answer is not a JSON object.
std::optional<ns::Value> errorPair(const std::optional<ns::Value>& answer);

}  // namespace RequestAnswer
