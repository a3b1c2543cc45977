// The sign-out at the outside party that signed the user in, as both
// generations send it: a POST without body to the address kept for the
// session, exactly as given (no query added), on the session road.
#pragma once

#include <optional>
#include <string>

#include "common/request/BaseRequestCore.h"

namespace TransferAnswers {
struct Row;
}

namespace OutsideSignOut {

// Sends and waits (on the main thread at most the 3-second time-out plus
// the wait margin), the answer read by its row
// (TransferAnswers::kOutsideSignOut): the object of a 200 answer, an error
// object too; nothing for any other answer (after the request's check), a
// 200 that is no object, or an address that is not a URL (then nothing is
// sent).
std::optional<ns::Value> sendAndWait(BaseRequestCore& request, const TransferAnswers::Row& row,
                                     const std::string& address);

}  // namespace OutsideSignOut
