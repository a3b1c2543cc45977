// The unread-message count both data stores show on the me tab: messages of
// the kinds that count (below 5, or 28) that say they are unread.
#pragma once

#include <cstdint>

#include "platform/foundation/Value.h"

// Entries without a numeric "type" or "isread" do not count.
std::uint64_t unreadMessageCount(const ns::Array& messages);
