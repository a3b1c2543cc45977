// The tables of the two requests behind online play, which both
// generations' play-information and streaming-host requests check with.
#pragma once

#include <memory>

struct ErrorTable;

namespace PlayErrorTables {

// "/file" "playinfo".
std::shared_ptr<const ErrorTable> playInfo();
// "/redirect" "gethostinfo".
std::shared_ptr<const ErrorTable> playPort();

}  // namespace PlayErrorTables
