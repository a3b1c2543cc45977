// The messages both generations list and count: the kinds that are listed
// (below 5, or 28), newest first, and the unread count the me tab shows.
#pragma once

#include <cstdint>

#include "platform/foundation/Value.h"

// An entry the message centre lists: its numeric "type" is below 5 or 28.
bool isListedMessage(const ns::Value& message);
// An entry that says it is unread: a numeric "isread" of 0.
bool isUnreadMessage(const ns::Value& message);
// The listed entries, in their order.
ns::Array listedMessages(const ns::Array& messages);
// Newest "time" first; entries of equal time keep their order.
ns::Array messagesNewestFirst(ns::Array messages);
// Listed entries that say they are unread.
std::uint64_t unreadMessageCount(const ns::Array& messages);
