#include "common/request/AnswerReading.h"

#include "platform/foundation/JSON.h"

namespace RequestAnswer {

std::optional<ns::Value> parse(const std::optional<ns::Data>& data) {
  if (!data || data->empty()) return std::nullopt;
  return ns::JSONSerialization::JSONObjectWithData_options_error(
      *data, ns::JSONReadingMutableContainers | ns::JSONReadingMutableLeaves);
}

std::optional<ns::Dictionary> dictionary(const std::optional<ns::Data>& data) {
  auto json = parse(data);
  if (!json || !json->isDictionary()) return std::nullopt;
  return json->dictionary();
}

std::optional<ns::Value> errorPair(const std::optional<ns::Value>& answer) {
  if (!answer || !answer->isDictionary()) return std::nullopt;
  ns::Dictionary pair;
  for (const char* key : {"errcode", "errmsg"}) {
    const ns::Value& value = (*answer)[key];
    if (!value.isNil()) pair.set(key, value);
  }
  return ns::Value(pair);
}

}  // namespace RequestAnswer
