/*
 * Filters, sorts and counts messages without shared state; filter and count use one listing test,
 * so they agree on which kinds matter.
 */
#include "common/store/UnreadMessages.h"

#include <algorithm>

bool isListedMessage(const ns::Value& message) {
  if (!message.isDictionary()) return false;
  const ns::Value& type = message.dictionary().get("type");
  if (!type.isNumber()) return false;
  const std::int64_t kind = type.integerValue();
  // Zero and negative kinds pass too; 5 to 27 do not.
  return kind < 5 || kind == 28;
}

bool isUnreadMessage(const ns::Value& message) {
  if (!message.isDictionary()) return false;
  const ns::Value& isread = message.dictionary().get("isread");
  return isread.isNumber() && isread.integerValue() == 0;
}

ns::Array listedMessages(const ns::Array& messages) {
  ns::Array listed;
  for (const ns::Value& message : messages)
    if (isListedMessage(message)) listed.push_back(message);
  return listed;
}

ns::Array messagesNewestFirst(ns::Array messages) {
  // An entry that is no dictionary sorts as time 0.
  auto time = [](const ns::Value& m) { return m.isDictionary() ? m.dictionary().get("time").integerValue() : 0; };
  // The strict comparison is needed for a valid ordering: times 5, 9, 5 become 9, 5, 5.
  std::stable_sort(messages.begin(), messages.end(),
                   [&](const ns::Value& a, const ns::Value& b) { return time(a) > time(b); });
  return messages;
}

std::uint64_t unreadMessageCount(const ns::Array& messages) {
  std::uint64_t count = 0;
  for (const ns::Value& message : messages)
    if (isListedMessage(message) && isUnreadMessage(message)) ++count;
  return count;
}
