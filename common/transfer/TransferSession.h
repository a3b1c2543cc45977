// The settings both background transfer sessions (downloads, uploads) are
// made with; they differ only in identifier and request time-out. No cache
// policy is set: a session keeps no answers, so each transfer asks the
// server.
#pragma once

#include <string>

#include "platform/foundation/URLSession.h"

namespace TransferSession {

ns::URLSessionConfiguration backgroundConfiguration(const std::string& identifier, double requestTimeout);

}  // namespace TransferSession
