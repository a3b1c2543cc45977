#include "common/request/ListRequestConverter.h"

#include "common/request/AnswerReading.h"

BaseRequestConverter::Conversion ListRequestConverter::completion() const { return &ListRequestConverter::convert; }

std::optional<ns::Value> ListRequestConverter::convert(const std::optional<ns::Data>& data) {
  // A body that is no listing lists nothing: it must never read as an empty
  // folder.
  std::optional<ns::Dictionary> answer = RequestAnswer::dictionary(data);
  if (!answer) return std::nullopt;
  ns::Array entries;
  for (const char* group : {"dirs", "files"}) {
    const ns::Value& list = answer->get(group);
    if (list.isArray()) entries.insert(entries.end(), list.array().begin(), list.array().end());
  }
  return ns::Value(std::move(entries));
}
