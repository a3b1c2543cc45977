// The settings both background transfer sessions (downloads, uploads) are
// made with; they differ only in identifier and request time-out.
#pragma once

#include <string>

#include "platform/foundation/URLSession.h"

namespace TransferSession {

ns::URLSessionConfiguration backgroundConfiguration(const std::string& identifier, double requestTimeout);

}  // namespace TransferSession
