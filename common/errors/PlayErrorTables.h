// The tables of the requests behind online play: the two the new
// generation's play-information and streaming-host requests check with, and
// the rows both generations' play method adds to its base.
#pragma once

#include <memory>

#include "common/errors/ErrorMapping.h"

namespace PlayErrorTables {

// "/file" "playinfo".
std::shared_ptr<const ErrorTable> playInfo();
// "/redirect" "gethostinfo".
std::shared_ptr<const ErrorTable> playPort();
// "/file" "play" on a generation's base: the frozen account (403171) and
// document (403172) as the notices "新建文件夹失败，…".
ErrorTable withPlayFrozenNotices(const ErrorTable& base);

}  // namespace PlayErrorTables
