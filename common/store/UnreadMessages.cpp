#include "common/store/UnreadMessages.h"

std::uint64_t unreadMessageCount(const ns::Array& messages) {
  std::uint64_t count = 0;
  for (const ns::Value& message : messages) {
    if (!message.isDictionary()) continue;
    const ns::Value& type = message.dictionary().get("type");
    const ns::Value& isread = message.dictionary().get("isread");
    if (!type.isNumber() || !isread.isNumber()) continue;
    const std::int64_t kind = type.integerValue();
    if ((kind < 5 || kind == 28) && isread.integerValue() == 0) ++count;
  }
  return count;
}
