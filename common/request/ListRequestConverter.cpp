#include "common/request/ListRequestConverter.h"

#include "common/request/AnswerReading.h"

BaseRequestConverter::Conversion ListRequestConverter::completion() const { return &ListRequestConverter::convert; }

std::optional<ns::Value> ListRequestConverter::convert(const std::optional<ns::Data>& data) {
  // A body that is no listing lists nothing: an error answer or an object
  // without the lists must never read as an empty folder.
  std::optional<ns::Dictionary> answer = RequestAnswer::rowsAnswer(data);
  if (!answer) return std::nullopt;
  ns::Value* dirs = answer->find("dirs");
  ns::Value* files = answer->find("files");
  const auto isList = [](const ns::Value* v) { return v && v->isArray(); };
  if (!isList(dirs) && !isList(files)) return std::nullopt;
  ns::Array entries;
  for (ns::Value* list : {dirs, files}) {
    if (!isList(list)) continue;
    ns::Array kept = RequestAnswer::keptRows(std::move(*list->arrayPtr()), "A folder listing");
    entries.insert(entries.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
  }
  return ns::Value(std::move(entries));
}
