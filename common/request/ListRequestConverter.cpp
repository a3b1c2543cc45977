#include "common/request/ListRequestConverter.h"

#include "platform/foundation/JSON.h"

BaseRequestConverter::Conversion ListRequestConverter::completion() const { return &ListRequestConverter::convert; }

std::optional<ns::Value> ListRequestConverter::convert(const std::optional<ns::Data>& data) {
  if (!data) return std::nullopt;
  ns::Array entries;
  // A body that does not parse gives no entries.
  std::optional<ns::Value> answer;
  if (!data->empty())
    answer = ns::JSONSerialization::JSONObjectWithData_options_error(
        *data, ns::JSONReadingMutableContainers | ns::JSONReadingMutableLeaves);
  if (answer && answer->isDictionary()) {
    for (const char* group : {"dirs", "files"}) {
      const ns::Value& list = (*answer)[group];
      if (list.isArray()) entries.insert(entries.end(), list.array().begin(), list.array().end());
    }
  }
  return ns::Value(std::move(entries));
}
