#include "common/request/ListRequestConverter.h"

#include "common/request/AnswerReading.h"

BaseRequestConverter::Conversion ListRequestConverter::completion() const { return &ListRequestConverter::convert; }

std::optional<ns::Value> ListRequestConverter::convert(const std::optional<ns::Data>& data) {
  // A body that is no listing lists nothing: an error answer or an object
  // without the lists must never read as an empty folder.
  std::optional<ns::Dictionary> answer = RequestAnswer::rowsAnswer(data);
  if (!answer) return std::nullopt;
  const ns::Value& dirs = answer->get("dirs");
  const ns::Value& files = answer->get("files");
  if (!dirs.isArray() && !files.isArray()) return std::nullopt;
  ns::Array entries;
  for (const ns::Value* list : {&dirs, &files}) {
    if (!list->isArray()) continue;
    ns::Array kept = RequestAnswer::keptRows(list->array(), "A folder listing");
    entries.insert(entries.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
  }
  return ns::Value(std::move(entries));
}
