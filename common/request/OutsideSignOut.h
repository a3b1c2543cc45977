// The sign-out at the outside party that signed the user in, as both
// generations send it: a POST without body to the address kept for the
// session, exactly as given (no query added), on the session road.
#pragma once

#include <optional>
#include <string>

#include "common/request/BaseRequestCore.h"

namespace OutsideSignOut {

// Sends and waits (on the main thread at most the 3-second time-out plus
// the wait margin): the parsed JSON of a 200 answer with a body; nothing
// for any other answer (after the request's check), a body that is not
// JSON, or an address that is not a URL (then nothing is sent).
std::optional<ns::Value> sendAndWait(BaseRequestCore& request, const std::string& address);

}  // namespace OutsideSignOut
